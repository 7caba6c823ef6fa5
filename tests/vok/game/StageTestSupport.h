#pragma once
// A world for driving a stage frame by frame: a real GL context with the 2-D renderer, the
// texture slots and the fonts, the logical buttons fed through injected keys, an offline sound
// engine with the shared effects, the debug line list and the frame counter. Scripts, field files
// and sprite sheets are written into the world's working directory.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../../tools/datagen/SoundMaker.h"
#include "platform/CodePage.h"
#include "platform/Dialog.h"
#include "platform/Events.h"
#include "support/DrawWorld.h"
#include "vok/game/GameData.h"
#include "vok/game/Stage.h"
#include "vok/system/Controller.h"
#include "vok/system/DebugWindow.h"
#include "vok/system/DirectAudio.h"
#include "wbt/InputManager.h"

namespace StageTest {

// A sheet cell's colour tells its row (the direction) and column (the frame): red 40 + 60 x row,
// green 40 + 60 x column, blue 0xC0 (no other drawing of the tests uses that blue).
inline uint32_t CellColor(int row, int col) {
    return 0xFF0000C0u | static_cast<uint32_t>(40 + 60 * row) << 16 | static_cast<uint32_t>(40 + 60 * col) << 8;
}
inline bool IsSheetPixel(uint32_t p) { return (p & 0xFFu) == 0xC0u; }
inline int RowOf(uint32_t p) { return (static_cast<int>((p >> 16) & 0xFF) - 40) / 60; }

// A field file of the plan: one string per row of tiles, '#' a wall, anything else walkable.
inline std::string FieldFile(const std::vector<std::string>& rows) {
    std::string s = "local savedata={\r\n\tname=test,\r\n\tHitData={\r\n";
    for (const std::string& row : rows)
        for (char c : row) s += c == '#' ? "\t\t\"0\",\r\n" : "\t\t\"1\",\r\n";
    s += "\t},\r\n\tsize={\r\n\t\tx=" + std::to_string(rows.front().size()) +
         ",\r\n\t\ty=" + std::to_string(rows.size()) + ",\r\n\t},\r\n}\r\n";
    return s;
}

// An open field of w x h tiles.
inline std::vector<std::string> OpenField(int w, int h) { return std::vector<std::string>(h, std::string(w, '.')); }

class StageWorld : public ::testing::Test {
protected:
    void SetUp() override {
        if (!world.gl.Ok()) GTEST_SKIP() << "no GL context";
        Platform::SetDialogsEnabled(false);
        Platform::SetForceActive(true);
        g_pInputMan = new InputManager;
        Vok::Controller::Create(4);
        Vok::DebugWindow::Create();
        ASSERT_EQ(audio.InitOffline(44100), 1);
        // The shared effects 5 to 10, long enough to be still sounding when a test looks.
        for (int id = 5; id <= 10; ++id) LoadTone(id);
        g_pAudio = &audio;
        Vok::GameData::Create();
        // The sprite sheet of every test actor.
        std::vector<uint32_t> sheet(128 * 128);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) sheet[static_cast<size_t>(y) * 128 + x] = CellColor(y / 32, x / 32);
        TestSupport::WriteFile(world.dir.Path() / "image" / "hero.png", TestSupport::EncodePng(sheet, 128, 128));
        TestSupport::WriteFile(world.dir.Path() / "image" / "friend.png", TestSupport::EncodePng(sheet, 128, 128));
    }
    void TearDown() override {
        if (!world.gl.Ok()) return;
        stage.reset();
        Vok::GameData::Destroy();
        g_pAudio = nullptr;
        Vok::DebugWindow::Destroy();
        Vok::Controller::Destroy();
        delete g_pInputMan;
        g_pInputMan = nullptr;
        Platform::SetForceActive(false);
    }

    void LoadTone(int id) {
        const std::string name = "tone" + std::to_string(id) + ".wav";
        TestSupport::WriteFile(
            world.dir.Path() / name,
            SoundMaker::Wave16(std::vector<int16_t>(44100, static_cast<int16_t>(1000 + id)), 1, 44100));
        ASSERT_TRUE(audio.Load(std::wstring(name.begin(), name.end()), id));
    }
    // Stops every sound, so that the next check sees only what plays after it.
    void Silence() { audio.Stop(RESERVED_SOUND_ID); }

    // A script (UTF-8 here, CP932 on disk) as data\<name>.txt.
    void WriteScript(const std::string& name, const std::string& utf8) {
        TestSupport::WriteFile(world.dir.Path() / "data" / (name + ".txt"),
                               Platform::WideToCp932(Platform::Utf8ToWide(utf8)));
    }
    void WriteField(const std::string& name, const std::vector<std::string>& rows) {
        TestSupport::WriteFile(world.dir.Path() / "data" / (name + ".txt"), FieldFile(rows));
    }
    // A new stage running the event (the old one deleted first, as a host restarts it).
    void Start(const std::string& event) {
        stage.reset();
        stage = std::make_unique<Vok::Stage>();
        stage->LoadWorldEvent(std::wstring(event.begin(), event.end()));
    }

    // One frame as a host runs it: the keys of the buttons held (all others up), the logical
    // update, the frame counter, the stage's update.
    void Frame(std::initializer_list<Vok::ButtonId> held = {}) {
        std::fill(std::begin(g_pInputMan->m_aKey), std::end(g_pInputMan->m_aKey), 0);
        for (Vok::ButtonId b : held) g_pInputMan->m_aKey[Vok::Controller::Get()->GetImpl().m_aKeyMap[0][b]] = 1;
        Vok::Controller::Update();
        ++Vok::GameData::Get()->m_FrameCount;
        stage->Proc();
    }
    void Frames(int n, std::initializer_list<Vok::ButtonId> held = {}) {
        for (int i = 0; i < n; ++i) Frame(held);
    }
    // Runs frames (no key held) until the condition holds; false after the limit.
    template <class F>
    bool RunUntil(F cond, int limit = 2000) {
        for (int i = 0; i < limit; ++i) {
            if (cond()) return true;
            Frame();
        }
        return cond();
    }
    std::vector<uint32_t> Draw() {
        return world.Frame([&] { stage->Draw(); });
    }

    TestSupport::DrawWorld world;
    DirectAudio audio;
    std::unique_ptr<Vok::Stage> stage;
};

}  // namespace StageTest
