#include "wbt/InputManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/WinMain.h"
#include "platform/Events.h"
#include "platform/TextFont.h"
#include "support/GlContext.h"
#include "support/TestSupport.h"
#include "vok/system/Controller.h"

namespace {

// Events go through SDL's own queue and the frame loop's pump, as in the program.
class InputManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        m_pWindow = SDL_CreateWindow("test", 0, 0, 640, 480, SDL_WINDOW_HIDDEN);
        ASSERT_NE(m_pWindow, nullptr) << SDL_GetError();
        Platform::SetForceActive(true);
    }
    void TearDown() override {
        m_Input.Release();
        for (int id : m_Virtual) SDL_JoystickDetachVirtual(DeviceIndex(id));
        if (m_pWindow) SDL_DestroyWindow(m_pWindow);
        SDL_Quit();
        Platform::SetForceActive(false);
    }

    void Frame(InputManager& input) {
        Platform::PumpEvents();
        input.Update();
    }
    void Frame() { Frame(m_Input); }

    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }
    static void Key(SDL_Scancode code, bool down, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat ? 1 : 0;
        e.key.keysym.scancode = code;
        Push(e);
    }
    static void Motion(int x, int y, int xrel = 0, int yrel = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.xrel = xrel;
        e.motion.yrel = yrel;
        Push(e);
    }
    static void Wheel(int y, bool flipped = false) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = y;
        e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
        Push(e);
    }
    static void Button(Uint8 button, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = button;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        Push(e);
    }
    static void Window(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        Push(e);
    }

    // A virtual pad with two axes and 32 buttons; returns its instance id.
    int AttachPad() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = 2;
        desc.nbuttons = 32;
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(index, 0) << SDL_GetError();
        const int id = SDL_JoystickGetDeviceInstanceID(index);
        m_Virtual.push_back(id);
        return id;
    }
    static int DeviceIndex(int id) {
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) return i;
        return -1;
    }
    void DetachPad(int id) {
        SDL_JoystickDetachVirtual(DeviceIndex(id));
        std::erase(m_Virtual, id);
    }
    static SDL_Joystick* Pad(int id) { return SDL_JoystickFromInstanceID(id); }

    int KeysDown() const {
        int n = 0;
        for (int i = 0; i < 256; ++i) n += m_Input.m_aKey[i];
        return n;
    }

    SDL_Window* m_pWindow = nullptr;
    InputManager m_Input;
    std::vector<int> m_Virtual;
};

TEST(ScanCodeTable, KeysOfTheDefaultMapsAndTheEditorLandOnTheirScanCodes) {
    const struct {
        SDL_Scancode sdl;
        std::uint8_t dik;
    } cases[] = {
        {SDL_SCANCODE_RETURN, 0x1C}, {SDL_SCANCODE_W, 0x11},      {SDL_SCANCODE_UP, 0xC8},
        {SDL_SCANCODE_DOWN, 0xD0},   {SDL_SCANCODE_LEFT, 0xCB},   {SDL_SCANCODE_RIGHT, 0xCD},
        {SDL_SCANCODE_Z, 0x2C},      {SDL_SCANCODE_X, 0x2D},      {SDL_SCANCODE_S, 0x1F},
        {SDL_SCANCODE_A, 0x1E},      {SDL_SCANCODE_COMMA, 0x33},  {SDL_SCANCODE_PERIOD, 0x34},
        {SDL_SCANCODE_G, 0x22},      {SDL_SCANCODE_N, 0x31},      {SDL_SCANCODE_E, 0x12},
        {SDL_SCANCODE_R, 0x13},      {SDL_SCANCODE_C, 0x2E},      {SDL_SCANCODE_I, 0x17},
        {SDL_SCANCODE_LCTRL, 0x1D},  {SDL_SCANCODE_F6, 0x40},     {SDL_SCANCODE_ESCAPE, 0x01},
        // Japanese keys: ro, katakana/hiragana, yen, henkan, muhenkan, half/full width.
        {SDL_SCANCODE_INTERNATIONAL1, 0x73}, {SDL_SCANCODE_INTERNATIONAL2, 0x70},
        {SDL_SCANCODE_INTERNATIONAL3, 0x7D}, {SDL_SCANCODE_INTERNATIONAL4, 0x79},
        {SDL_SCANCODE_INTERNATIONAL5, 0x7B}, {SDL_SCANCODE_GRAVE, 0x29},
        {SDL_SCANCODE_KP_ENTER, 0x9C}, {SDL_SCANCODE_RCTRL, 0x9D}, {SDL_SCANCODE_RALT, 0xB8},
    };
    for (const auto& c : cases) EXPECT_EQ(Platform::ScanCodeFromSdl(c.sdl), c.dik) << SDL_GetScancodeName(c.sdl);
    EXPECT_EQ(Platform::ScanCodeFromSdl(SDL_SCANCODE_UNKNOWN), 0);
    EXPECT_EQ(Platform::ScanCodeFromSdl(SDL_SCANCODE_APP1), 0);
    EXPECT_EQ(Platform::ScanCodeFromSdl(static_cast<SDL_Scancode>(SDL_NUM_SCANCODES + 5)), 0);

    // Every letter, digit and function key has its own scan code.
    std::vector<int> seen(256, 0);
    for (int s = SDL_SCANCODE_A; s <= SDL_SCANCODE_F12; ++s) {
        if (s == SDL_SCANCODE_NONUSHASH) continue;  // the ISO key at the backslash position
        const std::uint8_t dik = Platform::ScanCodeFromSdl(static_cast<SDL_Scancode>(s));
        EXPECT_NE(dik, 0) << SDL_GetScancodeName(static_cast<SDL_Scancode>(s));
        EXPECT_EQ(seen[dik]++, 0) << SDL_GetScancodeName(static_cast<SDL_Scancode>(s));
    }
}

TEST_F(InputManagerTest, KeysFollowTheirEventsInOrder) {
    ASSERT_EQ(m_Input.Init(nullptr, m_pWindow), 0);
    Key(SDL_SCANCODE_Z, true);
    Key(SDL_SCANCODE_F6, true);
    Frame();
    EXPECT_EQ(m_Input.m_aKey[DIK_Z], 1);
    EXPECT_EQ(m_Input.m_aKey[DIK_F6], 1);
    EXPECT_EQ(KeysDown(), 2);

    // Pressed and released within one frame: the last event wins.
    Key(SDL_SCANCODE_RETURN, true);
    Key(SDL_SCANCODE_RETURN, false);
    Key(SDL_SCANCODE_F6, false);
    Frame();
    EXPECT_EQ(m_Input.m_aKey[DIK_RETURN], 0);
    EXPECT_EQ(KeysDown(), 1);

    // A key without a scan code never writes index 0.
    Key(SDL_SCANCODE_APP1, true);
    Key(SDL_SCANCODE_UNKNOWN, true);
    Frame();
    EXPECT_EQ(m_Input.m_aKey[0], 0);
    EXPECT_EQ(KeysDown(), 1);

    // Focus lost: keys let go meanwhile are not stuck down; a repeat does not bring them back.
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    Frame();
    EXPECT_EQ(KeysDown(), 0);
    Key(SDL_SCANCODE_Z, true, true);
    Frame();
    EXPECT_EQ(KeysDown(), 0);
}

TEST_F(InputManagerTest, NoEventIsDroppedInABusyFrame) {
    ASSERT_EQ(m_Input.Init(nullptr, m_pWindow), 0);
    // Far more events than one frame's buffer holds; the last one of each key decides.
    for (int i = 0; i < 400; ++i) Key((i % 2) ? SDL_SCANCODE_A : SDL_SCANCODE_S, (i / 2) % 2 == 0);
    Key(SDL_SCANCODE_N, true);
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
        {640, 480, 100, 200, 100, 200},
        {1280, 960, 641, 481, 320, 240},  // scaled by 2
        {1400, 960, 50, 10, -5, 5},       // scaled by 2, black bars of 60 pixels left and right
        {1400, 960, 1400, 960, 670, 480},
        {700, 480, 0, 0, -30, 0},
    };
    TestSupport::GlContext gl;
    REQUIRE_GL(gl);
    Platform::SetForceActive(true);
    InputManager input;
    input.Init(nullptr, gl.Window().GetSdlWindow());
    for (const Case& c : cases) {
        SDL_SetWindowSize(gl.Window().GetSdlWindow(), c.windowW, c.windowH);
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = c.x;
        e.motion.y = c.y;
        SDL_PushEvent(&e);
        Platform::PumpEvents();
        input.Update();
        EXPECT_EQ(input.m_MousePos.x, c.logicalX) << c.windowW << " " << c.x;
        EXPECT_EQ(input.m_MousePos.y, c.logicalY) << c.windowH << " " << c.y;
    }
    input.Release();
}

TEST_F(InputManagerTest, MouseMotionWheelAndButtons) {
    ASSERT_EQ(m_Input.Init(nullptr, m_pWindow), 0);
    Motion(10, 10, 3, -1);
    Motion(14, 12, 4, 2);
    Wheel(1);
    Wheel(1);
    Button(SDL_BUTTON_LEFT, true);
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

    Wheel(1, true);
    Button(SDL_BUTTON_LEFT, false);
    Button(SDL_BUTTON_RIGHT, true);
    Button(SDL_BUTTON_MIDDLE, true);
    Button(SDL_BUTTON_X1, true);
    Frame();
    EXPECT_EQ(m_Input.m_MouseWheel, -120);
    const std::uint8_t expected[8] = {0, 1, 1, 1, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(m_Input.m_aMouseButton, expected, 8), 0);
}

TEST_F(InputManagerTest, EveryLiveInstanceSeesEveryEvent) {
    InputManager second;
    ASSERT_EQ(m_Input.Init(nullptr, m_pWindow), 0);
    ASSERT_EQ(second.Init(nullptr, m_pWindow), 0);
    Key(SDL_SCANCODE_Z, true);
    Button(SDL_BUTTON_LEFT, true);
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
    Key(SDL_SCANCODE_Z, false);
    Frame();
    second.Update();
    EXPECT_EQ(m_Input.m_aKey[DIK_Z], 0);
    EXPECT_EQ(second.m_aKey[DIK_Z], 1);
}

TEST_F(InputManagerTest, PadsAxesButtonsAndDirections) {
    const int id = AttachPad();
    ASSERT_EQ(m_Input.Init(nullptr, m_pWindow), 0);
    ASSERT_EQ(m_Input.GetJoyCount(), 1u);
    EXPECT_EQ(m_Input.GetPadData(1), nullptr);

    struct Case {
        Sint16 x, y;
        std::int32_t padX, padY;
        const char* flags;  // up, down, left, right
    };
    const Case cases[] = {
        {-32768, 0, -1000, 0, "0010"}, {32767, 0, 1000, 0, "0001"},   {-32767, 0, -999, 0, "0000"},
        {0, -32768, 0, -1000, "1000"}, {0, 32767, 0, 1000, "0100"},   {16384, -16384, 500, -500, "0000"},
    };
    for (const Case& c : cases) {
        SDL_JoystickSetVirtualAxis(Pad(id), 0, c.x);
        SDL_JoystickSetVirtualAxis(Pad(id), 1, c.y);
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

    SDL_JoystickSetVirtualButton(Pad(id), 0, SDL_PRESSED);
    SDL_JoystickSetVirtualButton(Pad(id), 31, SDL_PRESSED);
    Frame();
    EXPECT_EQ(m_Input.GetPadData(0)->buttons[0], 1);
    EXPECT_EQ(m_Input.GetPadData(0)->buttons[31], 1);
    EXPECT_EQ(m_Input.GetPadData(0)->buttons[1], 0);
    SDL_JoystickSetVirtualButton(Pad(id), 0, SDL_RELEASED);
    Frame();
    EXPECT_EQ(m_Input.GetPadData(0)->buttons[0], 0);
}

TEST_F(InputManagerTest, PadsPluggedInAndOutWhileRunning) {
    ASSERT_EQ(m_Input.Init(nullptr, m_pWindow), 0);
    EXPECT_EQ(m_Input.GetJoyCount(), 0u);
    EXPECT_EQ(m_Input.GetPadData(0), nullptr);
    Frame();

    const int first = AttachPad();
    const int second = AttachPad();
    Frame();
    ASSERT_EQ(m_Input.GetJoyCount(), 2u);
    SDL_JoystickSetVirtualButton(Pad(second), 5, SDL_PRESSED);
    Frame();
    EXPECT_EQ(m_Input.GetPadData(1)->buttons[5], 1);

    // The first one leaves: the second becomes pad 0 and keeps its state.
    DetachPad(first);
    Frame();
    ASSERT_EQ(m_Input.GetJoyCount(), 1u);
    EXPECT_EQ(m_Input.GetPadData(0)->buttons[5], 1);
    EXPECT_EQ(m_Input.GetPadData(1), nullptr);

    // At most 16 pads are read; the 17th is left out.
    for (int i = 0; i < 16; ++i) AttachPad();
    Frame();
    EXPECT_EQ(m_Input.GetJoyCount(), MAX_JOYSTICK);
    DetachPad(second);
    Frame();
    EXPECT_EQ(m_Input.GetJoyCount(), MAX_JOYSTICK);  // the one left out takes the free place
}

TEST_F(InputManagerTest, LogicalButtonsFromKeysAndPads) {
    const int pad0 = AttachPad();
    const int pad1 = AttachPad();
    ASSERT_EQ(m_Input.Init(nullptr, m_pWindow), 0);
    g_pInputMan = &m_Input;
    Vok::Controller::Create(4);
    auto frame = [&] {
        Frame();
        Vok::Controller::Update();
    };
    Vok::Controller& c = *Vok::Controller::Get();

    // Pad 0: key W and button 9 of the first pad are both logical button 1.
    Key(SDL_SCANCODE_W, true);
    frame();
    EXPECT_EQ(c.GetButtonState(Vok::BUTTON_W), Vok::ButtonState::Push);
    Key(SDL_SCANCODE_W, false);
    SDL_JoystickSetVirtualButton(Pad(pad0), 9, SDL_PRESSED);
    frame();
    frame();
    EXPECT_EQ(c.GetButtonState(Vok::BUTTON_W), Vok::ButtonState::Hold);
    EXPECT_EQ(c.GetHoldCount(Vok::BUTTON_W), 2u);

    // Pad 1: no buttons, only the directions of the second pad.
    SDL_JoystickSetVirtualButton(Pad(pad1), 8, SDL_PRESSED);
    SDL_JoystickSetVirtualAxis(Pad(pad1), 1, -32768);
    frame();
    EXPECT_EQ(c.GetButtonState(Vok::BUTTON_UP, 1), Vok::ButtonState::Push);
    EXPECT_EQ(c.GetButtonState(Vok::BUTTON_RETURN, 1), Vok::ButtonState::Off);
    EXPECT_EQ(c.GetButtonState(Vok::BUTTON_UP, 0), Vok::ButtonState::Off);

    // The mouse machine on events: a click inside the window.
    Motion(300, 200);
    Button(SDL_BUTTON_LEFT, true);
    frame();
    EXPECT_TRUE(c.IsLMousePush());
    EXPECT_EQ(c.GetMousePos().x, 300);

    Vok::Controller::Destroy();
    g_pInputMan = nullptr;
}

TEST_F(InputManagerTest, DumpLinesWithoutAndWithAPad) {
    ASSERT_EQ(m_Input.Init(nullptr, m_pWindow), 0);
    Motion(12, 34, 5, -6);
    Wheel(-1);
    Button(SDL_BUTTON_RIGHT, true);
    Key(SDL_SCANCODE_Z, true);
    Key(SDL_SCANCODE_F6, true);
    Frame();
    const std::vector<std::wstring> expected = {
        L"MousePos  X=12 Y=34", L"MouseLPos X=5 Y=-6", L"MouseL Down=0", L"MouseR Down=1",
        L"Mouse Wheel=-120", L"GetJoyCount()=0", L"Pad ←=no pad", L"Pad →=no pad", L"Pad ↑=no pad",
        L"Pad ↓=no pad", L"PadButton= no pad", L"Key Left=0", L"Key Right=0", L"Key Up=0",
        L"Key Down=0", L"Key Z=1", L"Key Enter=0", L"Key F6=1",
    };
    EXPECT_EQ(m_Input.GetDumpLines(), expected);

    const int id = AttachPad();
    Frame();  // the new pad is opened
    SDL_JoystickSetVirtualAxis(Pad(id), 0, -32768);
    SDL_JoystickSetVirtualButton(Pad(id), 0, SDL_PRESSED);
    SDL_JoystickSetVirtualButton(Pad(id), 10, SDL_PRESSED);
    SDL_JoystickSetVirtualButton(Pad(id), 31, SDL_PRESSED);
    Frame();
    const std::vector<std::wstring> lines = m_Input.GetDumpLines();
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_EQ(lines[5], L"GetJoyCount()=1");
    EXPECT_EQ(lines[6], L"Pad ←=1");
    EXPECT_EQ(lines[7], L"Pad →=0");
    EXPECT_EQ(lines[10], L"PadButton=  | 1 0 0 0 0 0 0 0 0 0  | 1 0 0 0 0 0 0 0 0 0  | "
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
