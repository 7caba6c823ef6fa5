// The event interpreter's one link to the debug line list.
#include "vok/game/Event.h"
#include "vok/system/DebugWindow.h"
#include "vok/utile/_Template.h"

namespace Vok {

size_t Event::DebugListSize() { return MAX_LIST; }

void Event::AddToDebugList(const std::wstring& line) {
    DebugWindow& list = DebugWindow::Get();
    if (IsEnableReference(&list)) list.AddList(line);
}

}  // namespace Vok
