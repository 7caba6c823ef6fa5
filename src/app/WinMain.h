#pragma once
// The program's entry: start-up, the framework callbacks, the main loop and the exit code.
#include <string>

namespace Platform {
class TextFont;
}

int HoromekiMain(int argc, char** argv);

// The program's title, "ホロメキ": the window title.
const std::wstring& GetAppTitle();

// The debug and fallback font (the face "id-懐欧体P" or a Japanese stand-in, 16 px). Made when
// the device is made, null before and after.
extern Platform::TextFont* g_pFont;
