#include "wbt/InputManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Events.h"
#include "platform/Input.h"
#include "platform/TextFont.h"
#include "support/GlContext.h"
#include "support/TestSupport.h"
#include "support/AllocationCount.h"
#include "vok/system/Controller.h"
#include "vok/system/SystemOffer.h"

namespace {

// The window's events reach the input manager as the frame loop gives them: keyboard and mouse
// events are handed to every listener here; the pads are virtual pads of the platform, whose
// events the frame's pump brings.
class InputManagerTest : public ::testing::Test {
protected:
    using Type = Platform::InputEvent::Type;

    void SetUp() override {
        ASSERT_TRUE(Platform::StartPads());
        Platform::SetForceActive(true);
    }
    void TearDown() override {
        m_Input.Release();
        for (int id : m_Virtual) Platform::DetachVirtualPad(id);
        Platform::StopPads();
        Platform::SetForceActive(false);
    }

    void Frame(InputManager& input) {
        Platform::PumpEvents();
        input.Update();
    }
    void Frame() { Frame(m_Input); }

    static void Send(Type type, void (*fill)(Platform::InputEvent&) = nullptr) {
        Platform::InputEvent e;
        e.type = type;
        if (fill) fill(e);
        Platform::DispatchEvent(e);
    }
    static void Key(std::uint8_t scanCode, bool down, bool repeat = false) {
        Platform::InputEvent e;
        e.type = down ? Type::KeyDown : Type::KeyUp;
        e.scanCode = scanCode;
        e.repeat = repeat;
        Platform::DispatchEvent(e);
    }
    static void Motion(int x, int y, int dx = 0, int dy = 0) {
        Platform::InputEvent e;
        e.type = Type::MouseMotion;
        e.x = x;
        e.y = y;
        e.dx = dx;
        e.dy = dy;
        Platform::DispatchEvent(e);
    }
    static void Wheel(int notches) {
        Platform::InputEvent e;
        e.type = Type::MouseWheel;
        e.wheel = notches;
        Platform::DispatchEvent(e);
    }
    // 0 left, 1 right, 2 middle, 3.. the side buttons, -1 a button beyond the eighth.
    static void Button(int button, bool down) {
        Platform::InputEvent e;
        e.type = down ? Type::MouseButtonDown : Type::MouseButtonUp;
        e.button = button;
        Platform::DispatchEvent(e);
    }

    // A virtual pad with two axes and 32 buttons; returns its instance id.
    int AttachPad() {
        const int id = Platform::AttachVirtualPad(2, 32);
        EXPECT_GE(id, 0);
        m_Virtual.push_back(id);
        return id;
    }
    void DetachPad(int id) {
        Platform::DetachVirtualPad(id);
        std::erase(m_Virtual, id);
    }

    int KeysDown() const {
        int n = 0;
        for (int i = 0; i < 256; ++i) n += m_Input.m_aKey[i];
        return n;
    }

    InputManager m_Input;
    std::vector<int> m_Virtual;
};

TEST_F(InputManagerTest, KeysFollowTheirEventsInOrder) {
    ASSERT_EQ(m_Input.Init(nullptr), 0);
    Key(DIK_Z, true);
    Key(DIK_F6, true);
    Frame();
    EXPECT_EQ(m_Input.m_aKey[DIK_Z], 1);
    EXPECT_EQ(m_Input.m_aKey[DIK_F6], 1);
    EXPECT_EQ(KeysDown(), 2);

    // Pressed and released within one frame: the last event wins.
    Key(DIK_RETURN, true);
    Key(DIK_RETURN, false);
    Key(DIK_F6, false);
    Frame();
    EXPECT_EQ(m_Input.m_aKey[DIK_RETURN], 0);
    EXPECT_EQ(KeysDown(), 1);

    // A key without a scan code never writes index 0.
    Key(0, true);
    Frame();
    EXPECT_EQ(m_Input.m_aKey[0], 0);
    EXPECT_EQ(KeysDown(), 1);

    // Focus lost: keys let go meanwhile are not stuck down; a repeat does not bring them back.
    Send(Type::FocusLost);
    Frame();
    EXPECT_EQ(KeysDown(), 0);
    Key(DIK_Z, true, true);
    Frame();
    EXPECT_EQ(KeysDown(), 0);
}

TEST_F(InputManagerTest, NoEventIsDroppedInABusyFrame) {
    ASSERT_EQ(m_Input.Init(nullptr), 0);
    // Far more events than one frame's buffer holds; the last one of each key decides.
    for (int i = 0; i < 400; ++i) Key((i % 2) ? DIK_A : DIK_S, (i / 2) % 2 == 0);
    Key(DIK_N, true);
    Frame();
    EXPECT_EQ(m_Input.m_aKey[DIK_A], 0);
    EXPECT_EQ(m_Input.m_aKey[DIK_S], 0);
    EXPECT_EQ(m_Input.m_aKey[DIK_N], 1);
}

TEST(InputManagerWindow, MouseOnTheLogicalScreenOfTheScaledWindow) {
    struct Case {
        int windowW, windowH, x, y, logicalX, logicalY;
    };
    const Case cases[] = {
        {640, 480, 100, 200, 100, 200},   {1280, 960, 641, 481, 320, 240},  // scaled by 2
        {1400, 960, 50, 10, -5, 5},  // scaled by 2, black bars of 60 pixels left and right
        {1400, 960, 1400, 960, 670, 480}, {700, 480, 0, 0, -30, 0},
    };
    TestSupport::GlContext gl;
    REQUIRE_GL(gl);
    Platform::SetForceActive(true);
    InputManager input;
    input.Init(&gl.Window());
    for (const Case& c : cases) {
        gl.Window().SetSize(c.windowW, c.windowH);
        Platform::InputEvent e;
        e.type = Platform::InputEvent::Type::MouseMotion;
        e.x = c.x;
        e.y = c.y;
        Platform::DispatchEvent(e);
        Platform::PumpEvents();
        input.Update();
        EXPECT_EQ(input.m_MousePos.x, c.logicalX) << c.windowW << " " << c.x;
        EXPECT_EQ(input.m_MousePos.y, c.logicalY) << c.windowH << " " << c.y;
    }
    input.Release();
}

TEST_F(InputManagerTest, MouseMotionWheelAndButtons) {
    ASSERT_EQ(m_Input.Init(nullptr), 0);
    Motion(10, 10, 3, -1);
    Motion(14, 12, 4, 2);
    Wheel(1);
    Wheel(1);
    Button(0, true);
    Frame();
    EXPECT_EQ(m_Input.m_MouseMoveX, 7);
    EXPECT_EQ(m_Input.m_MouseMoveY, 1);
    EXPECT_EQ(m_Input.m_MouseWheel, 240);
    EXPECT_EQ(m_Input.m_aMouseButton[0], 1);
    EXPECT_EQ(m_Input.m_aMouseButtonOld[0], 0);

    // A frame without events: no motion, no wheel, the button still down and down before.
    Frame();
    EXPECT_EQ(m_Input.m_MouseMoveX, 0);
    EXPECT_EQ(m_Input.m_MouseWheel, 0);
    EXPECT_EQ(m_Input.m_aMouseButtonOld[0], 1);
    EXPECT_EQ(m_Input.m_MousePos.x, 14);

    Wheel(-1);
    Button(0, false);
    Button(1, true);
    Button(2, true);
    Button(3, true);
    Button(-1, true);  // beyond the eighth: not read
    Frame();
    EXPECT_EQ(m_Input.m_MouseWheel, -120);
    const std::uint8_t expected[8] = {0, 1, 1, 1, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(m_Input.m_aMouseButton, expected, 8), 0);
}

TEST_F(InputManagerTest, EveryLiveInstanceSeesEveryEvent) {
    InputManager second;
    ASSERT_EQ(m_Input.Init(nullptr), 0);
    ASSERT_EQ(second.Init(nullptr), 0);
    Key(DIK_Z, true);
    Button(0, true);
    Platform::PumpEvents();
    m_Input.Update();
    second.UpdateMouse();
    second.UpdateKeyboard();
    second.UpdateJoystick();
    EXPECT_EQ(m_Input.m_aKey[DIK_Z], 1);
    EXPECT_EQ(second.m_aKey[DIK_Z], 1);
    EXPECT_EQ(second.m_aMouseButton[0], 1);

    // A released instance hears nothing more.
    second.Release();
    Key(DIK_Z, false);
    Frame();
    second.Update();
    EXPECT_EQ(m_Input.m_aKey[DIK_Z], 0);
    EXPECT_EQ(second.m_aKey[DIK_Z], 1);
}

// Handing out keyboard, mouse and pad input and reading it allocates nothing, frame after frame.
TEST_F(InputManagerTest, FramesOfInputAllocateNothing) {
    if (!TestSupport::AllocationCount::Available())
        GTEST_SKIP() << "allocations cannot be counted under the address sanitizer";
    const int id = AttachPad();
    ASSERT_EQ(m_Input.Init(nullptr), 0);
    Frame();
    long allocations = 0;
    {
        TestSupport::AllocationCount count;
        for (int frame = 0; frame < 200; ++frame) {
            Key(DIK_Z, frame % 2 == 0);
            Motion(frame, frame, 1, 1);
            Platform::SetVirtualPadButton(id, 3, frame % 4 == 0);
            Platform::SetVirtualPadAxis(id, 0, frame * 100);
            Frame();
        }
        allocations = count.Count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(m_Input.m_aKey[DIK_Z], 0);  // the input did arrive
    EXPECT_EQ(m_Input.GetPadData(0)->x, 19900 * 1000 / 32767);
}

TEST_F(InputManagerTest, PadsAxesButtonsAndDirections) {
    const int id = AttachPad();
    ASSERT_EQ(m_Input.Init(nullptr), 0);
    ASSERT_EQ(m_Input.GetJoyCount(), 1u);
    EXPECT_EQ(m_Input.GetPadData(1), nullptr);

    struct Case {
        int x, y;
        std::int32_t padX, padY;
        const char* flags;  // up, down, left, right
    };
    const Case cases[] = {
        {-32768, 0, -1000, 0, "0010"}, {32767, 0, 1000, 0, "0001"}, {-32767, 0, -999, 0, "0000"},
        {0, -32768, 0, -1000, "1000"}, {0, 32767, 0, 1000, "0100"}, {16384, -16384, 500, -500, "0000"},
    };
    for (const Case& c : cases) {
        Platform::SetVirtualPadAxis(id, 0, c.x);
        Platform::SetVirtualPadAxis(id, 1, c.y);
        Frame();
        const PadData* pad = m_Input.GetPadData(0);
        ASSERT_NE(pad, nullptr);
        EXPECT_EQ(pad->x, c.padX);
        EXPECT_EQ(pad->y, c.padY);
        const char flags[5] = {char('0' + pad->up), char('0' + pad->down), char('0' + pad->left),
                               char('0' + pad->right), 0};
        EXPECT_STREQ(flags, c.flags) << c.x << "," << c.y;
        // Without new events the stick keeps its value and its flags.
        Frame();
        EXPECT_EQ(m_Input.GetPadData(0)->x, c.padX);
        EXPECT_STREQ(flags, c.flags);
    }

    Platform::SetVirtualPadButton(id, 0, true);
    Platform::SetVirtualPadButton(id, 31, true);
    Frame();
    EXPECT_EQ(m_Input.GetPadData(0)->buttons[0], 1);
    EXPECT_EQ(m_Input.GetPadData(0)->buttons[31], 1);
    EXPECT_EQ(m_Input.GetPadData(0)->buttons[1], 0);
    Platform::SetVirtualPadButton(id, 0, false);
    Frame();
    EXPECT_EQ(m_Input.GetPadData(0)->buttons[0], 0);
}

TEST_F(InputManagerTest, PadsPluggedInAndOutWhileRunning) {
    ASSERT_EQ(m_Input.Init(nullptr), 0);
    EXPECT_EQ(m_Input.GetJoyCount(), 0u);
    EXPECT_EQ(m_Input.GetPadData(0), nullptr);
    Frame();

    const int first = AttachPad();
    const int second = AttachPad();
    Frame();
    ASSERT_EQ(m_Input.GetJoyCount(), 2u);
    Platform::SetVirtualPadButton(second, 5, true);
    Frame();
    EXPECT_EQ(m_Input.GetPadData(1)->buttons[5], 1);

    // The first one leaves: the second keeps its place (pad 1) and its state; place 0 reads as
    // released and centred.
    Platform::SetVirtualPadAxis(first, 0, 32767);
    Platform::SetVirtualPadButton(first, 2, true);
    Frame();
    ASSERT_EQ(m_Input.GetPadData(0)->buttons[2], 1);
    DetachPad(first);
    Frame();
    ASSERT_EQ(m_Input.GetJoyCount(), 2u);
    EXPECT_EQ(m_Input.GetPadData(1)->buttons[5], 1);
    const PadData* left = m_Input.GetPadData(0);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->x, 0);
    EXPECT_EQ(left->right, 0);
    EXPECT_EQ(left->buttons[2], 0);

    // A new pad takes the first free place.
    const int third = AttachPad();
    Frame();
    Platform::SetVirtualPadButton(third, 7, true);
    Frame();
    ASSERT_EQ(m_Input.GetJoyCount(), 2u);
    EXPECT_EQ(m_Input.GetPadData(0)->buttons[7], 1);
    EXPECT_EQ(m_Input.GetPadData(1)->buttons[5], 1);

    // At most 16 pads are read; the 17th is left out until a place is free.
    for (int i = 0; i < 15; ++i) AttachPad();
    Frame();
    EXPECT_EQ(m_Input.GetJoyCount(), MAX_JOYSTICK);
    DetachPad(second);
    Frame();
    EXPECT_EQ(m_Input.GetJoyCount(), MAX_JOYSTICK);  // the one left out takes the free place
    EXPECT_EQ(m_Input.GetPadData(1)->buttons[5], 0);
    EXPECT_EQ(m_Input.GetPadData(0)->buttons[7], 1);

    // The last place emptied shortens the count.
    DetachPad(third);
    Frame();
    EXPECT_EQ(m_Input.GetJoyCount(), MAX_JOYSTICK);
}

TEST_F(InputManagerTest, LogicalButtonsFromKeysAndPads) {
    const int pad0 = AttachPad();
    const int pad1 = AttachPad();
    ASSERT_EQ(m_Input.Init(nullptr), 0);
    g_pInputMan = &m_Input;
    Vok::Controller::Create(4);
    auto frame = [&] {
        Frame();
        Vok::Controller::Update();
    };
    Vok::Controller& c = *Vok::Controller::Get();

    // Pad 0: key W and button 9 of the first pad are both logical button 1.
    Key(DIK_W, true);
    frame();
    EXPECT_EQ(c.GetButtonState(Vok::BUTTON_W), Vok::ButtonState::Push);
    Key(DIK_W, false);
    Platform::SetVirtualPadButton(pad0, 9, true);
    frame();
    frame();
    EXPECT_EQ(c.GetButtonState(Vok::BUTTON_W), Vok::ButtonState::Hold);
    EXPECT_EQ(c.GetHoldCount(Vok::BUTTON_W), 2u);

    // Pad 1: no buttons, only the directions of the second pad.
    Platform::SetVirtualPadButton(pad1, 8, true);
    Platform::SetVirtualPadAxis(pad1, 1, -32768);
    frame();
    EXPECT_EQ(c.GetButtonState(Vok::BUTTON_UP, 1), Vok::ButtonState::Push);
    EXPECT_EQ(c.GetButtonState(Vok::BUTTON_RETURN, 1), Vok::ButtonState::Off);
    EXPECT_EQ(c.GetButtonState(Vok::BUTTON_UP, 0), Vok::ButtonState::Off);

    // The mouse machine on events: a click inside the window.
    Motion(300, 200);
    Button(0, true);
    frame();
    EXPECT_TRUE(c.IsLMousePush());
    EXPECT_EQ(c.GetMousePos().x, 300);

    Vok::Controller::Destroy();
    g_pInputMan = nullptr;
}

TEST_F(InputManagerTest, DumpLinesWithoutAndWithAPad) {
    ASSERT_EQ(m_Input.Init(nullptr), 0);
    Motion(12, 34, 5, -6);
    Wheel(-1);
    Button(1, true);
    Key(DIK_Z, true);
    Key(DIK_F6, true);
    Frame();
    const std::vector<std::wstring> expected = {
        L"MousePos  X=12 Y=34", L"MouseLPos X=5 Y=-6", L"MouseL Down=0",     L"MouseR Down=1",
        L"Mouse Wheel=-120",    L"GetJoyCount()=0",    L"Pad ←=no pad",      L"Pad →=no pad",
        L"Pad ↑=no pad",        L"Pad ↓=no pad",       L"PadButton= no pad", L"Key Left=0",
        L"Key Right=0",         L"Key Up=0",           L"Key Down=0",        L"Key Z=1",
        L"Key Enter=0",         L"Key F6=1",
    };
    EXPECT_EQ(m_Input.GetDumpLines(), expected);

    const int id = AttachPad();
    Frame();  // the new pad is opened
    Platform::SetVirtualPadAxis(id, 0, -32768);
    Platform::SetVirtualPadButton(id, 0, true);
    Platform::SetVirtualPadButton(id, 10, true);
    Platform::SetVirtualPadButton(id, 31, true);
    Frame();
    const std::vector<std::wstring> lines = m_Input.GetDumpLines();
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_EQ(lines[5], L"GetJoyCount()=1");
    EXPECT_EQ(lines[6], L"Pad ←=1");
    EXPECT_EQ(lines[7], L"Pad →=0");
    EXPECT_EQ(lines[10],
              L"PadButton=  | 1 0 0 0 0 0 0 0 0 0  | 1 0 0 0 0 0 0 0 0 0  | "
              L"0 0 0 0 0 0 0 0 0 0  | 0 1 ");
}

}  // namespace

namespace {

TEST(InputManagerDeathTest, TestInstanceChecks) {
    EXPECT_FATAL(InputManager::UnitTestProc(), "g_pInputManTest");
    EXPECT_FATAL(InputManager::UnitTestDraw(), "g_pInputManTest");
    EXPECT_FATAL(
        {
            g_pInputManTest = new InputManager();
            InputManager::UnitTestDraw();
        },
        "g_pFont");
    EXPECT_FATAL(
        {
            g_pInputManTest = new InputManager();
            InputManager::UnitTestInit();
        },
        "g_pInputManTest==NULL");
}

}  // namespace

TEST(InputManagerDump, DrawsEighteenLinesTwentyPixelsApart) {
    TestSupport::GlContext gl;
    REQUIRE_GL(gl);
    std::unique_ptr<Platform::TextFont> font = Platform::TextFont::Create(&gl.Device(), L"IPAGothic", 16);
    if (font->GetFilePath().empty()) GTEST_SKIP() << "no system font";
    g_pFont = font.get();
    g_pInputManTest = new InputManager();
    gl.Device().Clear(0xFF000000);
    gl.Device().BeginScene();
    InputManager::UnitTestDraw();
    gl.Device().EndScene();
    const std::vector<uint32_t> pixels = gl.ReadPixels();
    // Each line's band of 20 rows holds text; below the last line nothing is drawn.
    auto lit = [&](int top, int bottom) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < 640; ++x) n += (pixels[y * 640 + x] & 0xFFFFFF) != 0;
        return n;
    };
    for (int line = 0; line < 18; ++line) EXPECT_GT(lit(line * 20, line * 20 + 20), 20) << line;
    EXPECT_EQ(lit(18 * 20 + 4, 480), 0);
    delete g_pInputManTest;
    g_pInputManTest = nullptr;
    g_pFont = nullptr;
}
