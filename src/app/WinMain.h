#pragma once
// The program's entry: start-up, the main loop, and the exit code.
int HoromekiMain(int argc, char** argv);
