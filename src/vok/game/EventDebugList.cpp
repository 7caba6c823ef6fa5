// The event interpreter's one link to the debug line list, kept apart so that builds of the
// interpreter alone (the fuzz target) can put their own in its place.
#include "vok/game/Event.h"

namespace Vok {

void Event::AddToDebugList(const std::wstring& line) { (void)line; }

}  // namespace Vok
