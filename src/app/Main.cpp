// The thin executable: everything the program does lives in the library.
#include "app/WinMain.h"

int main(int argc, char** argv) { return HoromekiMain(argc, argv); }
