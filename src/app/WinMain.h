#pragma once
// The program's entry: start-up, the framework callbacks, the main loop and the exit code.

int HoromekiMain(int argc, char** argv);
