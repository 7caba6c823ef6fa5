// The debug line list of the fuzz build: every line the interpreter hands over is one whole line.
#include <cstdlib>

#include "vok/game/Event.h"

namespace Vok {

void Event::AddToDebugList(const std::wstring& line) {
    if (line.empty() || line.back() != L'\n' || line.find(L'\n') != line.size() - 1) std::abort();
}

}  // namespace Vok
