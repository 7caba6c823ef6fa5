/*
 * Takes the object that Framework::Get returns through Init, window, device, single frames, the
 * loop and Shutdown, and checks what its callbacks saw. The tests share that object, so each one
 * ends with Shutdown, and those that set callbacks put empty ones back, since their lambdas
 * capture locals by reference. Input comes from events pushed into SDL's own queue before MainLoop
 * is entered, which is why the loop ends without a user.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Framework.h"
#include "platform/Input.h"

namespace {

// The log holds one word per callback, so comparing it checks order and count together. It is
// cleared between the stages, which lets start, loop and shutdown each be compared on their own.
TEST(Framework, CallbacksInTheirOrderAndEscEndsTheLoop) {
    // The last argument 0 keeps a driver that is already set in the environment; otherwise SDL
    // renders without a display.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::vector<std::string> log;
    Platform::Framework& fw = Platform::Framework::Get();
    Platform::FrameworkCallbacks& cb = fw.Callbacks();
    cb.deviceCreated = [&](Platform::Device&) {
        log.push_back("created");
        return true;
    };
    cb.deviceReset = [&](Platform::Device&) {
        log.push_back("reset");
        return true;
    };
    cb.deviceLost = [&] { log.push_back("lost"); };
    cb.deviceDestroyed = [&] { log.push_back("destroyed"); };
    cb.frameWait = [&] { log.push_back("wait"); };
    cb.frameMove = [&](Platform::Device&, double, float) { log.push_back("move"); };
    cb.frameRender = [&](Platform::Device&, double, float) { log.push_back("render"); };
    // Only the press of Esc is logged, so other keys or a release would not disturb the
    // comparison.
    cb.keyboard = [&](std::uint8_t key, bool down, bool) {
        if (key == DIK_ESCAPE && down) log.push_back("esc");
    };
    cb.init = [&] { log.push_back("init"); };

    fw.Init(0, nullptr);
    std::string error;
    ASSERT_TRUE(fw.CreateWindow(L"ホロメキ", &error));
    ASSERT_TRUE(fw.CreateDevice(640, 480, &error)) << error;
    ASSERT_NE(fw.GetWindow(), nullptr);
    EXPECT_EQ(fw.GetWindow()->GetTitle(), L"ホロメキ");
    fw.Render3DEnvironment();
    fw.Render3DEnvironment();
    // Two single frames give wait, move, render twice, while init, created and reset appear once,
    // ahead of the first frame.
    EXPECT_EQ(log, (std::vector<std::string>{"init", "created", "reset", "wait", "move", "render", "wait", "move",
                                             "render"}));
    log.clear();

    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    e.key.keysym.sym = SDLK_ESCAPE;
    // SDL copies the event into its queue, so the local may go out of scope; it must be pushed
    // before MainLoop, which would otherwise have nothing to end it.
    SDL_PushEvent(&e);
    EXPECT_EQ(fw.MainLoop(), 0);  // the step that sees Esc runs no update and no draw
    EXPECT_TRUE(fw.Quitting());
    EXPECT_EQ(log, (std::vector<std::string>{"wait", "esc"}));
    log.clear();
    fw.Shutdown();
    EXPECT_EQ(log, (std::vector<std::string>{"lost", "destroyed"}));
    EXPECT_EQ(fw.GetWindow(), nullptr);
    cb = Platform::FrameworkCallbacks();  // they refer to this test's log
}

// The window's close button: SDL turns closing the last window into a quit event.
TEST(Framework, QuitEventEndsTheLoopWithZero) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    int frames = 0;
    Platform::Framework& fw = Platform::Framework::Get();
    fw.Callbacks().frameMove = [&](Platform::Device&, double, float) { ++frames; };
    fw.Init(0, nullptr);
    std::string error;
    ASSERT_TRUE(fw.CreateWindow(L"ホロメキ", &error));
    ASSERT_TRUE(fw.CreateDevice(640, 480, &error)) << error;
    fw.Render3DEnvironment();
    EXPECT_EQ(frames, 1);
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    EXPECT_EQ(fw.MainLoop(), 0);
    EXPECT_EQ(frames, 1);  // the step that sees it runs no update
    fw.Shutdown();
    // The frameMove lambda refers to the local frames, so it must not outlive this test.
    fw.Callbacks() = Platform::FrameworkCallbacks();
}

// The scene the boot scene moves on to: 6 unless --boot-scene names another, for this Init only.
TEST(Framework, BootSceneSwitch) {
    Platform::Framework& fw = Platform::Framework::Get();
    const struct {
        std::vector<std::string> args;
        int scene;
    } cases[] = {
        {{}, 6},
        {{"--boot-scene=4"}, 4},
        {{"--other", "--boot-scene=12"}, 12},
        {{"--boot-scene=4", "--boot-scene=3"}, 3},
        {{"--boot-scene"}, 6},
        {{"--boot-scene=x"}, 0},  // no number: a scene that does not exist
        {{}, 6},                  // nothing kept from the last start
    };
    for (const auto& c : cases) {
        // The first argument stands for the program name, so even a case without switches passes
        // an argument count of 1.
        std::vector<char*> argv{const_cast<char*>("horomeki")};
        // The pointers lead into the strings of c.args, which live in the table and so outlast the
        // Init call.
        for (const std::string& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
        fw.Init(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(fw.GetBootScene(), c.scene) << (c.args.empty() ? "" : c.args.back());
        fw.Shutdown();
    }
}

}  // namespace
