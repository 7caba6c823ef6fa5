// The platform's side of input: SDL's key positions onto keyboard scan codes, and SDL's events
// in the project's form.
#include "platform/Input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/Events.h"
#include "platform/SdlBridge.h"

namespace {

// The numbers are set-1 keyboard scan codes, with 0x80 added for keys of the extended block. Enter
// is 0x1C and keypad Enter 0x1C + 0x80 = 0x9C; left Ctrl 0x1D becomes 0x9D on the right. A lookup
// that dropped the high bit would merge such pairs.
TEST(ScanCodeTable, KeysOfTheDefaultMapsAndTheEditorLandOnTheirScanCodes) {
    const struct {
        SDL_Scancode sdl;
        std::uint8_t dik;
    } cases[] = {
        {SDL_SCANCODE_RETURN, 0x1C},
        {SDL_SCANCODE_W, 0x11},
        {SDL_SCANCODE_UP, 0xC8},
        {SDL_SCANCODE_DOWN, 0xD0},
        {SDL_SCANCODE_LEFT, 0xCB},
        {SDL_SCANCODE_RIGHT, 0xCD},
        {SDL_SCANCODE_Z, 0x2C},
        {SDL_SCANCODE_X, 0x2D},
        {SDL_SCANCODE_S, 0x1F},
        {SDL_SCANCODE_A, 0x1E},
        {SDL_SCANCODE_COMMA, 0x33},
        {SDL_SCANCODE_PERIOD, 0x34},
        {SDL_SCANCODE_G, 0x22},
        {SDL_SCANCODE_N, 0x31},
        {SDL_SCANCODE_E, 0x12},
        {SDL_SCANCODE_R, 0x13},
        {SDL_SCANCODE_C, 0x2E},
        {SDL_SCANCODE_I, 0x17},
        {SDL_SCANCODE_LCTRL, 0x1D},
        {SDL_SCANCODE_F6, 0x40},
        {SDL_SCANCODE_ESCAPE, 0x01},
        // Japanese keys: ro, katakana/hiragana, yen, henkan, muhenkan, half/full width.
        {SDL_SCANCODE_INTERNATIONAL1, 0x73},
        {SDL_SCANCODE_INTERNATIONAL2, 0x70},
        {SDL_SCANCODE_INTERNATIONAL3, 0x7D},
        {SDL_SCANCODE_INTERNATIONAL4, 0x79},
        {SDL_SCANCODE_INTERNATIONAL5, 0x7B},
        {SDL_SCANCODE_GRAVE, 0x29},
        {SDL_SCANCODE_KP_ENTER, 0x9C},
        {SDL_SCANCODE_RCTRL, 0x9D},
        {SDL_SCANCODE_RALT, 0xB8},
    };
    for (const auto& c : cases) EXPECT_EQ(Platform::ScanCodeFromSdl(c.sdl), c.dik) << SDL_GetScancodeName(c.sdl);
    // Zero stands for "no scan code", and three kinds of input must give it: the unknown key, a
    // real SDL key without an entry, and a value past SDL's range.
    EXPECT_EQ(Platform::ScanCodeFromSdl(SDL_SCANCODE_UNKNOWN), 0);
    EXPECT_EQ(Platform::ScanCodeFromSdl(SDL_SCANCODE_APP1), 0);
    // Lies beyond the last SDL scancode, so the lookup has to check its range before indexing.
    EXPECT_EQ(Platform::ScanCodeFromSdl(static_cast<SDL_Scancode>(SDL_NUM_SCANCODES + 5)), 0);

    // Every letter, digit and function key has its own scan code.
    std::vector<int> seen(256, 0);
    // SDL numbers these keys without gaps, so the loop also takes in Return, Escape, Space, Caps
    // Lock and the punctuation between the digits and F1.
    for (int s = SDL_SCANCODE_A; s <= SDL_SCANCODE_F12; ++s) {
        if (s == SDL_SCANCODE_NONUSHASH) continue;  // the ISO key at the backslash position
        const std::uint8_t dik = Platform::ScanCodeFromSdl(static_cast<SDL_Scancode>(s));
        EXPECT_NE(dik, 0) << SDL_GetScancodeName(static_cast<SDL_Scancode>(s));
        // The count is compared before it goes up: the first key on a scan code sees 0, a second
        // one sees 1 and fails under its own name.
        EXPECT_EQ(seen[dik]++, 0) << SDL_GetScancodeName(static_cast<SDL_Scancode>(s));
    }
}

TEST(InputEvents, SdlEventsInTheProjectsForm) {
    using Type = Platform::InputEvent::Type;
    // One result is reused for all the events below, so a failed translation would leave the
    // previous event's values in it; hence the ASSERT on each call.
    Platform::InputEvent out;

    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.repeat = 1;
    e.key.keysym.scancode = SDL_SCANCODE_Z;
    e.key.keysym.mod = KMOD_LALT;
    ASSERT_TRUE(Platform::TranslateEvent(e, &out));
    EXPECT_EQ(out.type, Type::KeyDown);
    EXPECT_EQ(out.scanCode, DIK_Z);
    EXPECT_TRUE(out.repeat);
    EXPECT_TRUE(out.alt);
    e.type = SDL_KEYUP;
    // A key without a scan code is still reported, with 0, rather than dropped.
    e.key.keysym.scancode = SDL_SCANCODE_APP1;  // no scan code
    ASSERT_TRUE(Platform::TranslateEvent(e, &out));
    EXPECT_EQ(out.type, Type::KeyUp);
    EXPECT_EQ(out.scanCode, 0);

    // SDL_Event is a union, so it is zeroed between kinds of event to keep the key fields from
    // being read as motion fields.
    e = SDL_Event{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 12;
    e.motion.y = 34;
    e.motion.xrel = -5;
    e.motion.yrel = 6;
    ASSERT_TRUE(Platform::TranslateEvent(e, &out));
    EXPECT_EQ(out.type, Type::MouseMotion);
    EXPECT_EQ(out.x, 12);
    EXPECT_EQ(out.y, 34);
    EXPECT_EQ(out.dx, -5);
    EXPECT_EQ(out.dy, 6);

    // Mouse buttons in the program's order; a ninth button has none.
    const struct {
        // SDL counts left 1, middle 2, right 3, so right and middle change places (3 to 1, 2 to
        // 2); from 4 on the result is one less, as in 8 to 7.
        Uint8 sdl;
        int button;
    } buttons[] = {{SDL_BUTTON_LEFT, 0},
                   {SDL_BUTTON_RIGHT, 1},
                   {SDL_BUTTON_MIDDLE, 2},
                   {SDL_BUTTON_X1, 3},
                   {SDL_BUTTON_X2, 4},
                   {8, 7},
                   {9, -1}};
    for (const auto& b : buttons) {
        e = SDL_Event{};
        e.type = SDL_MOUSEBUTTONUP;
        e.button.button = b.sdl;
        ASSERT_TRUE(Platform::TranslateEvent(e, &out));
        EXPECT_EQ(out.type, Type::MouseButtonUp);
        // Uint8 would print as a character, so it is widened for the message.
        EXPECT_EQ(out.button, b.button) << int(b.sdl);
    }

    // The wheel in notches away from the user, also when the system flips it.
    e = SDL_Event{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = 2;
    ASSERT_TRUE(Platform::TranslateEvent(e, &out));
    EXPECT_EQ(out.wheel, 2);
    // The event is kept, so y is still 2 and only the direction turns the sign.
    e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    ASSERT_TRUE(Platform::TranslateEvent(e, &out));
    EXPECT_EQ(out.wheel, -2);

    e = SDL_Event{};
    e.type = SDL_JOYAXISMOTION;
    e.jaxis.which = 7;
    e.jaxis.axis = 1;
    // The lowest 16-bit value must come through unscaled.
    e.jaxis.value = -32768;
    ASSERT_TRUE(Platform::TranslateEvent(e, &out));
    EXPECT_EQ(out.type, Type::PadAxis);
    EXPECT_EQ(out.pad, 7);
    EXPECT_EQ(out.axis, 1);
    EXPECT_EQ(out.value, -32768);
    e = SDL_Event{};
    e.type = SDL_JOYBUTTONDOWN;
    e.jbutton.which = 3;
    // Pad buttons keep SDL's number, unlike mouse buttons.
    e.jbutton.button = 31;
    ASSERT_TRUE(Platform::TranslateEvent(e, &out));
    EXPECT_EQ(out.type, Type::PadButtonDown);
    EXPECT_EQ(out.pad, 3);
    EXPECT_EQ(out.button, 31);
    e = SDL_Event{};
    e.type = SDL_JOYDEVICEREMOVED;
    e.jdevice.which = 9;
    ASSERT_TRUE(Platform::TranslateEvent(e, &out));
    EXPECT_EQ(out.type, Type::PadRemoved);
    EXPECT_EQ(out.pad, 9);

    const struct {
        Uint8 sdl;
        Type type;
    } windowEvents[] = {
        {SDL_WINDOWEVENT_FOCUS_GAINED, Type::FocusGained}, {SDL_WINDOWEVENT_FOCUS_LOST, Type::FocusLost},
        {SDL_WINDOWEVENT_MINIMIZED, Type::Minimized},      {SDL_WINDOWEVENT_ENTER, Type::MouseEnter},
        {SDL_WINDOWEVENT_LEAVE, Type::MouseLeave},
    };
    for (const auto& w : windowEvents) {
        e = SDL_Event{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = w.sdl;
        ASSERT_TRUE(Platform::TranslateEvent(e, &out));
        EXPECT_EQ(out.type, w.type) << int(w.sdl);
    }
    // Only the sub-event changes here; false tells the caller that there is nothing to handle.
    e.window.event = SDL_WINDOWEVENT_MOVED;  // not read by the program
    EXPECT_FALSE(Platform::TranslateEvent(e, &out));

    e = SDL_Event{};
    e.type = SDL_QUIT;
    ASSERT_TRUE(Platform::TranslateEvent(e, &out));
    EXPECT_EQ(out.type, Type::Quit);

    // Text entry: the composition with its cursor, and committed text, as wide text.
    e = SDL_Event{};
    e.type = SDL_TEXTEDITING;
    std::snprintf(e.edit.text, sizeof e.edit.text, "%s", "かな");
    // The cursor counts characters, not bytes: 1 lies between the two kana, where a UTF-8 offset
    // would be 3.
    e.edit.start = 1;
    ASSERT_TRUE(Platform::TranslateEvent(e, &out));
    EXPECT_EQ(out.type, Type::TextEditing);
    EXPECT_EQ(out.text, L"かな");
    EXPECT_EQ(out.cursor, 1);
    e = SDL_Event{};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", "漢字");
    ASSERT_TRUE(Platform::TranslateEvent(e, &out));
    EXPECT_EQ(out.type, Type::TextInput);
    EXPECT_EQ(out.text, L"漢字");
}

// Text entry is switched on and off through the platform (it needs the video subsystem).
TEST(InputEvents, TextInputOnAndOff) {
    // The last argument 0 keeps a driver already chosen in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    Platform::SetTextInput(true);
    EXPECT_TRUE(Platform::IsTextInputOn());
    Platform::SetTextInput(false);
    EXPECT_FALSE(Platform::IsTextInputOn());
    // Balances the SDL_InitSubSystem call above, as SDL counts the users of each subsystem.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
