#include "app/WinMain.h"

int HoromekiMain(int, char**) { return 0; }
