#include <gtest/gtest.h>

#include <vector>

#include "platform/Events.h"

namespace {

// The listeners may come and go while an event is handed out: one that removes itself gets no
// more events, one added meanwhile gets the next event, the others go on getting each event once.
TEST(EventListeners, AddedAndRemovedWhileAnEventIsHandedOut) {
    std::vector<int> got;
    int self = 0, added = 0;
    const int first = Platform::AddEventListener([&](const Platform::InputEvent&) { got.push_back(1); });
    self = Platform::AddEventListener([&](const Platform::InputEvent&) {
        got.push_back(2);
        Platform::RemoveEventListener(self);
        if (!added) added = Platform::AddEventListener([&](const Platform::InputEvent&) { got.push_back(3); });
    });
    Platform::InputEvent e;
    e.type = Platform::InputEvent::Type::KeyDown;
    Platform::DispatchEvent(e);
    EXPECT_EQ(got, (std::vector<int>{1, 2}));
    got.clear();
    Platform::DispatchEvent(e);
    EXPECT_EQ(got, (std::vector<int>{1, 3}));
    Platform::RemoveEventListener(first);
    Platform::RemoveEventListener(added);
    got.clear();
    Platform::DispatchEvent(e);
    EXPECT_TRUE(got.empty());
}

}  // namespace
