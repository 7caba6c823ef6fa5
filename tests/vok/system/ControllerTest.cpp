/*
 * Checks the state machine that turns raw key and mouse levels into Off, Push, Hold and Release,
 * together with hold counts and key repeat. The tests write the raw fields of the global input
 * manager, call Update once per frame and compare the resulting states with a trace written as a
 * string. The input manager has to exist before the controller is created, and the fixture
 * destroys the controller first.
 */
#include "vok/system/Controller.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/Events.h"
#include "support/TestSupport.h"
#include "wbt/InputManager.h"

namespace {

using Vok::ButtonState;
using Vok::Controller;

// The logical layer over an input manager whose raw fields the test writes directly.
class ControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The controller clears its state while the application is inactive, so activity is forced
        // for the whole test.
        Platform::SetForceActive(true);
        g_pInputMan = new InputManager;
        // The hold interval is 4: a held key repeats at hold counts 4, 8 and so on.
        Controller::Create(4);
    }
    void TearDown() override {
        Controller::Destroy();
        delete g_pInputMan;
        g_pInputMan = nullptr;
        Platform::SetForceActive(false);
    }
    // One frame: the input manager's mouse step (old buttons), then the new raw state, then the
    // logical update.
    void MouseFrame(bool left, bool inside = true) {
        // The old levels must be saved before the new one is written. In the other order old and
        // new would be equal and a press could not be told from a held button.
        std::memcpy(g_pInputMan->m_aMouseButtonOld, g_pInputMan->m_aMouseButton, 8);
        g_pInputMan->m_aMouseButton[0] = left ? 1 : 0;
        g_pInputMan->m_MousePos = inside ? MousePoint{320, 240} : MousePoint{-10, 240};
        Controller::Update();
    }
    Controller& C() { return *Controller::Get(); }
};

// Depends on the enumerators having the values 0 to 3 in the order Off, Push, Hold, Release.
char Letter(ButtonState s) { return "OPHR"[static_cast<int>(s)]; }

struct Trace {
    const char* name;
    const char* down;                  // per frame: '1' the key or button is down
    const char* states;                // expected state per frame: O off, P push, H hold, R release
    std::vector<unsigned int> counts;  // expected hold count per frame
    const char* repeat;                // expected IsPushOrRepeat per frame (keys) or hold-count / 4 (mouse)
};

// Push is followed by Hold even if the key is already up, so a one-frame tap gives P, H, R.
// Release is followed by Off even if the key is down again: in "1001100" the key returns on the
// fourth frame but Push comes on the fifth. Repeat is true on the push and at hold counts 4 and 8.
TEST_F(ControllerTest, ButtonMachineFollowsTheKeyFrameByFrame) {
    const Trace traces[] = {
        {"held ten frames", "111111111100", "PHHHHHHHHHRO", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0}, "100010001000"},
        {"tapped one frame", "10000", "PHROO", {0, 1, 0, 0, 0}, "10000"},
        {"down again right after the release", "1001100", "PHROPHR", {0, 1, 0, 0, 0, 1, 0}, "1000100"},
    };
    for (const Trace& t : traces) {
        // A new controller starts with the buttons Off, so a trace does not inherit the state the
        // previous one ended in.
        Controller::Destroy();
        Controller::Create(4);
        std::string states, repeat;
        std::vector<unsigned int> counts;
        for (const char* d = t.down; *d; ++d) {
            g_pInputMan->m_aKey[DIK_Z] = (*d == '1') ? 1 : 0;
            Controller::Update();
            states += Letter(C().GetButtonState(Vok::BUTTON_Z));
            counts.push_back(C().GetHoldCount(Vok::BUTTON_Z));
            repeat += C().IsPushOrRepeat(Vok::BUTTON_Z) ? '1' : '0';
        }
        EXPECT_EQ(states, t.states) << t.name;
        EXPECT_EQ(counts, t.counts) << t.name;
        EXPECT_EQ(repeat, t.repeat) << t.name;
    }
}

// The strings down and inside are read with the same frame index, so they must have the same
// length.
struct MouseTrace {
    const char* name;
    const char* down;
    const char* inside;  // per frame: '1' the cursor is inside the window
    const char* states;
    std::vector<unsigned int> counts;
};

// A press counts only if it began inside the window. Leaving gives Off at once, without a Release,
// and coming back with the button still down does not push again. The hold count stays where it
// was, here at 1.
TEST_F(ControllerTest, MouseMachineFollowsTheButtonLevel) {
    const MouseTrace traces[] = {
        {"click held", "11100", "11111", "PHHRO", {0, 1, 2, 0, 0}},
        {"released on the push-to-hold frame", "10000", "11111", "PHROO", {0, 1, 0, 0, 0}},
        {"pressed again on the release frame", "1101100", "1111111", "PHROPHR", {0, 1, 0, 0, 0, 1, 0}},
        {"press that began outside", "11110", "01111", "OOOOO", {0, 0, 0, 0, 0}},
        {"leaving ends the press", "11111", "11011", "PHOOO", {0, 1, 1, 1, 1}},
    };
    for (const MouseTrace& t : traces) {
        Controller::Destroy();
        Controller::Create(4);
        // A trace can end with the button down, and MouseFrame would carry that level into the
        // next trace as the old one.
        std::memset(g_pInputMan->m_aMouseButton, 0, 8);
        std::string states;
        std::vector<unsigned int> counts;
        for (size_t f = 0; t.down[f]; ++f) {
            MouseFrame(t.down[f] == '1', t.inside[f] == '1');
            states += Letter(C().GetLMouseState());
            counts.push_back(C().GetImpl().m_aMouseHoldCount[0]);
            EXPECT_EQ(C().GetRMouseState(), ButtonState::Off) << t.name;
        }
        EXPECT_EQ(states, t.states) << t.name;
        EXPECT_EQ(counts, t.counts) << t.name;
    }
}

TEST_F(ControllerTest, MouseHoldCountsWholeIntervals) {
    // Push, then hold counts 1..12: the editor places a stamp on the push and on every fourth count.
    std::string ticks;
    std::vector<unsigned int> intervals;
    for (int f = 0; f < 13; ++f) {
        MouseFrame(true);
        ticks += (C().IsLMousePush() || C().GetImpl().IsLMouseHold()) ? '1' : '0';
        // This count is the raw hold count divided by the interval: at frame 12 the raw count is
        // 12 and the result 3.
        intervals.push_back(C().GetLMouseHoldCount());
    }
    EXPECT_EQ(ticks, "1000100010001");
    EXPECT_EQ(intervals, (std::vector<unsigned int>{0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3}));
}

// Positions are clamped to 0..640 and 0..480, ends included, but only points strictly between the
// ends count as inside. So {639, 479} is inside and {640, 10} is not, although clamping leaves
// both unchanged.
TEST_F(ControllerTest, MousePositionIsClampedAndTheBorderIsOutside) {
    struct Case {
        MousePoint raw;
        MousePoint clamped;
        bool inClient;
    };
    const Case cases[] = {
        {{-10, 240}, {0, 240}, false},  {{700, 500}, {640, 480}, false}, {{0, 240}, {0, 240}, false},
        {{639, 479}, {639, 479}, true}, {{1, 1}, {1, 1}, true},          {{640, 10}, {640, 10}, false},
    };
    for (const Case& c : cases) {
        g_pInputMan->m_MousePos = c.raw;
        g_pInputMan->m_aMouseButton[0] = 1;
        Controller::Update();
        EXPECT_EQ(C().GetMousePos().x, c.clamped.x);
        EXPECT_EQ(C().GetMousePos().y, c.clamped.y);
        EXPECT_EQ(C().GetImpl().IsMouseInClient(), c.inClient) << c.raw.x << "," << c.raw.y;
    }
}

TEST_F(ControllerTest, InactiveOrDisabledClearsEverything) {
    g_pInputMan->m_aKey[DIK_RETURN] = 1;
    g_pInputMan->m_MousePos = {100, 100};
    // Three updates with the key down give Push, Hold, Hold.
    for (int f = 0; f < 3; ++f) Controller::Update();
    ASSERT_EQ(C().GetButtonState(Vok::BUTTON_RETURN), ButtonState::Hold);

    // The forced activity from SetUp has to be lifted too, so that the inactive state takes
    // effect.
    Platform::SetForceActive(false);
    Platform::SetAppActive(false);
    Controller::Update();
    EXPECT_EQ(C().GetButtonState(Vok::BUTTON_RETURN), ButtonState::Off);
    EXPECT_EQ(C().GetHoldCount(Vok::BUTTON_RETURN), 0u);
    // The raw position is still 100, so the zero comes from the clearing.
    EXPECT_EQ(C().GetMousePos().x, 0);

    // Back in focus with the key still down: Push again on the next update.
    Platform::SetAppActive(true);
    Controller::Update();
    EXPECT_EQ(C().GetButtonState(Vok::BUTTON_RETURN), ButtonState::Push);

    C().SetEnable(false);
    Controller::Update();
    EXPECT_EQ(C().GetButtonState(Vok::BUTTON_RETURN), ButtonState::Off);
    Platform::SetAppActive(false);
}

TEST_F(ControllerTest, DefaultKeysOfPadZeroAndNoneOfPadOne) {
    const std::uint8_t keys[Vok::BUTTON_MAX] = {DIK_RETURN, DIK_W, DIK_UP, DIK_DOWN,  DIK_LEFT,   DIK_RIGHT, DIK_Z,
                                                DIK_X,      DIK_S, DIK_A,  DIK_COMMA, DIK_PERIOD, DIK_G,     DIK_N};
    // One key at a time is held down, and exactly the button with the same index may answer, on
    // pad 0 only.
    for (int k = 0; k < Vok::BUTTON_MAX; ++k) {
        std::memset(g_pInputMan->m_aKey, 0, 256);
        g_pInputMan->m_aKey[keys[k]] = 1;
        for (int j = 0; j < Vok::BUTTON_MAX; ++j) {
            EXPECT_EQ(C().GetImpl().IsDeviceInput(j, 0), j == k) << k << " " << j;
            EXPECT_FALSE(C().GetImpl().IsDeviceInput(j, 1));
        }
    }
}

TEST_F(ControllerTest, CreateTwiceKeepsTheFirstInterval) {
    // The fixture has already created a controller with interval 4. If this call took effect, the
    // repeat on the fifth frame would be missing from the expected "100010".
    Controller::Create(10);
    g_pInputMan->m_aKey[DIK_X] = 1;
    std::string repeat;
    for (int f = 0; f < 6; ++f) {
        Controller::Update();
        repeat += C().IsPushOrRepeat(Vok::BUTTON_X) ? '1' : '0';
    }
    EXPECT_EQ(repeat, "100010");
}

TEST(ControllerDeathTest, ChecksItsPreconditions) {
    // These run without the fixture, so neither the controller nor the input manager exists yet.
    EXPECT_FATAL(Controller::Get(), "g_pInstance");
    EXPECT_FATAL(Controller::Create(4), "g_pInputMan");
    EXPECT_FATAL(
        {
            InputManager input;
            g_pInputMan = &input;
            Controller::Create(4);
            Controller::Get()->SetHoldInterval(0);
            Controller::Get()->IsPushOrRepeat(Vok::BUTTON_Z);
        },
        "m_HoldInterval>0");
}

}  // namespace
