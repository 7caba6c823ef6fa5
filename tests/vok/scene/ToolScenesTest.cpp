/*
 * Runs two tool scenes in a test host and compares the pixels they show and save with expected
 * patterns. Each scene test builds the host, prepares the files in the working folder, and then
 * lets one frame make and draw the scene. A press of Z takes the screenshot, whose result is seen
 * in the file under image_t, in the sound played and, after a failed save, in log.txt. The last
 * test needs no host: it calls the script callback directly on a scene of its own, reached through
 * the shared m_pInstance.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/ImageRead.h"
#include "platform/ImageWrite.h"
#include "support/GlContext.h"
#include "support/SceneHost.h"
#include "support/TestSupport.h"
#include "vok/scene/SceneMakeGraphics.h"
#include "vok/scene/SceneMunmake.h"
#include "vok/system/Audio.h"
#include "vok/system/DirectAudio.h"
#include "vok/system/GameMain.h"

namespace fs = std::filesystem;

namespace {

// The alpha byte is FF in all three, as the tests compare whole 32-bit pixels and not just the
// colour part.
constexpr uint32_t MAGENTA = 0xFFFF00FFu;
constexpr uint32_t WHITE = 0xFFFFFFFFu;
constexpr uint32_t BLACK = 0xFF000000u;

// A failed read is recorded but does not stop the caller, so callers assert the width and height
// before they index the pixels.
Platform::DecodedImage ReadImage(const fs::path& p) {
    Platform::DecodedImage img;
    std::string error;
    EXPECT_TRUE(Platform::ReadImageFile(p, img, &error)) << p << ": " << error;
    return img;
}

// One tile, row by row: W white, . magenta.
const char* const TILE_ROWS[32] = {
    "WWWW....WWWW....WWWW....WWWW....", "W..W....W..W....W..W....W..W....", "W..W....W..W....W..W....W..W....",
    "WWWW....WWWW....WWWW....WWWW....", "................................", "................................",
    "................................", "................................", "WWWW....WWWW....WWWW....WWWW....",
    "W..W....W..W....W..W....W..W....", "W..W....W..W....W..W....W..W....", "WWWW....WWWW....WWWW....WWWW....",
    "................................", "................................", "................................",
    "................................", "WWWW....WWWW....WWWW....WWWW....", "W..W....W..W....W..W....W..W....",
    "W..W....W..W....W..W....W..W....", "WWWW....WWWW....WWWW....WWWW....", "................................",
    "................................", "................................", "................................",
    "WWWW....WWWW....WWWW....WWWW....", "W..W....W..W....W..W....W..W....", "W..W....W..W....W..W....W..W....",
    "WWWW....WWWW....WWWW....WWWW....", "................................", "................................",
    "................................", "................................",
};
// Both coordinates must lie in 0..31; the caller that checks the screen wraps them first.
uint32_t TilePixel(int x, int y) { return TILE_ROWS[y][x] == 'W' ? WHITE : MAGENTA; }

}  // namespace

TEST(SceneMakeGraphics, ShowsTheTileTwoByTwoAndZSavesExactlyOneTileOncePerPush) {
    TestSupport::SceneHost host(5);
    REQUIRE_GL(host.gl);
    // Without this precondition the later checks for the folder could not tell whether drawing or
    // the push of Z made it.
    ASSERT_FALSE(fs::exists("image_t"));  // a fresh data set has no such folder
    host.Frame();
    ASSERT_NE(host.Scene<Vok::SceneMakeGraphics>(), nullptr);
    EXPECT_EQ(g_pGameMain->GetBackgroundColor(), BLACK);

    // On the screen: the tile at (10, 100), (42, 100), (10, 132) and (42, 132), black around it.
    std::vector<uint32_t> px = host.Pixels();
    // Mismatches are counted so that a shifted tile gives one failure instead of up to 307200
    // messages.
    int wrong = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            // The upper bounds are exclusive: two tiles of 32 end at 10 + 64 = 74 and 100 + 64 =
            // 164. Pixel (42, 132) gives (32 % 32, 32 % 32) = (0, 0), the first pixel of the
            // fourth copy.
            const bool inBlock = x >= 10 && x < 74 && y >= 100 && y < 164;
            const uint32_t want = inBlock ? TilePixel((x - 10) % 32, (y - 100) % 32) : BLACK;
            wrong += px[static_cast<size_t>(y) * 640 + x] != want;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_FALSE(fs::exists("image_t"));

    // Z: the folder is made and make.bmp holds one tile, 32 by 32, with the decision sound.
    host.Key(DIK_Z, true);
    host.Frame();
    ASSERT_TRUE(fs::exists("image_t/make.bmp"));
    EXPECT_TRUE(g_pAudio->IsPlaying(5));
    EXPECT_FALSE(g_pAudio->IsPlaying(6));
    Platform::DecodedImage img = ReadImage("image_t/make.bmp");
    ASSERT_EQ(img.width, 32);
    ASSERT_EQ(img.height, 32);
    for (int y = 0; y < 32; ++y) {
        std::string row;
        for (int x = 0; x < 32; ++x) {
            const uint32_t p = img.pixels[static_cast<size_t>(y) * 32 + x];
            // Any colour other than the two becomes '?', so a blended or filtered pixel stands out
            // in the row that a failure prints.
            row += p == WHITE ? 'W' : p == MAGENTA ? '.' : '?';
        }
        EXPECT_EQ(row, TILE_ROWS[y]) << "row " << y;
    }
    EXPECT_FALSE(fs::exists("log.txt"));

    // Held: no second shot; released and pushed again: another.
    fs::remove("image_t/make.bmp");
    // Z is still down from the first shot, and with the file removed a repeated shot would show as
    // a new one.
    host.Frame();
    host.Frame();
    EXPECT_FALSE(fs::exists("image_t/make.bmp"));
    host.Key(DIK_Z, false);
    host.Frame();  // released
    host.Frame();  // off
    host.Key(DIK_Z, true);
    host.Frame();
    EXPECT_TRUE(fs::exists("image_t/make.bmp"));
}

TEST(SceneMakeGraphics, AShotThatCannotBeSavedPlaysTheRefusalAndIsLogged) {
    TestSupport::SceneHost host(5);
    REQUIRE_GL(host.gl);
    // A regular file takes the folder's name before Z is pushed, so the folder cannot be made and
    // the save has to fail.
    TestSupport::WriteFile("image_t", "a file where the folder should be");
    host.Frame();
    host.Key(DIK_Z, true);
    host.Frame();
    EXPECT_TRUE(g_pAudio->IsPlaying(6));
    EXPECT_FALSE(g_pAudio->IsPlaying(5));
    // The log is searched for the path with a backslash, although the test opens files with a
    // forward slash.
    EXPECT_NE(TestSupport::ReadFile("log.txt").find("image_t\\make.bmp"), std::string::npos);
    EXPECT_TRUE(fs::is_regular_file("image_t"));
}

namespace {

// The colours of the eight part images (index 1 to 8).
uint32_t PartColor(int image) {
    // Entry 0 is a filler that lets an image number from 1 to 8 serve as the index; the sheet test
    // turns image 0 into magenta without calling this.
    static const uint32_t colors[9] = {0,          0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00,
                                       0xFF00FFFF, 0xFF808080, 0xFF804000, 0xFF004080};
    return colors[image];
}

// In the working folder, the data set's images and tool script give way to eight solid-colour
// part images and the given script.
void UseSolidParts(const std::string& script) {
    // Call this after the host is built and before its first frame. fs::remove takes away a link
    // but not its target, and throws on a folder that is not empty. If "image" is a link, it has
    // to go first, or the part images would be written into the data set itself.
    const fs::path data = HOROMEKI_DATASET_DIR;
    fs::remove("image");
    fs::remove("data");
    fs::create_directories("image/mun");
    // Only plain files are linked back; subfolders are skipped, which leaves image/mun to the
    // solid parts alone.
    for (const auto& e : fs::directory_iterator(data / "image"))
        if (e.is_regular_file()) fs::create_symlink(e.path(), fs::path("image") / e.path().filename());
    for (int k = 1; k <= 8; ++k) {
        std::vector<uint32_t> px(64 * 64, PartColor(k));
        // A failed ASSERT here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(Platform::WriteImageFile("image/mun/" + std::to_string(k) + ".png", Platform::ImageFileFormat::Png,
                                             64, 64, px.data()));
    }
    TestSupport::WriteFile("data/mun/mundata.txt", script);
}

// A band of the sheet: rows y0..y1, and the image (0: magenta) in each run of columns.
struct Band {
    // Both rows are inclusive, so {0, 63} is 64 rows, while a run of columns stops before the next
    // one starts.
    int y0, y1;
    std::vector<std::pair<int, int>> runs;  // {first x of the run, image}, up to the next run
};

}  // namespace

TEST(SceneMunmake, TheSheetFollowsTheOffsetsOfTheToolScript) {
    const std::vector<std::pair<int, int>> plain = {{0, 0}};
    // In the third case northX -16 puts image 1 at x -16..47, so image 2 starts at 48 and columns
    // 240 to 255 stay magenta. southX 8 pushes the last tile to 200, where the sheet's edge cuts
    // it to 56 columns. eastY -1 lifts the bottom row by one, which leaves row 255 empty.
    const struct Case {
        const char* script;
        std::vector<Band> bands;
    } cases[] = {
        // No "size": every offset 0.
        {"// nothing\n",
         {{0, 63, {{0, 3}, {64, 4}, {128, 3}, {192, 4}}},
          {64, 127, {{0, 1}, {64, 2}, {128, 1}, {192, 2}}},
          {128, 191, {{0, 7}, {64, 8}, {128, 7}, {192, 8}}},
          {192, 255, {{0, 5}, {64, 6}, {128, 5}, {192, 6}}}}},
        // northY 10: images 1 and 2 move down to y 74, under the west row drawn after them.
        {"size(\nnorthY=10\n)\n",
         {{0, 63, {{0, 3}, {64, 4}, {128, 3}, {192, 4}}},
          {64, 73, plain},
          {74, 127, {{0, 1}, {64, 2}, {128, 1}, {192, 2}}},
          {128, 191, {{0, 7}, {64, 8}, {128, 7}, {192, 8}}},
          {192, 255, {{0, 5}, {64, 6}, {128, 5}, {192, 6}}}}},
        // northX -16; eastY is no number (-1); a later southX replaces an earlier one.
        {"size(\nnorthX=-16\neastY=\"abc\"\nsouthX=100\nsouthX=\"8\"\n)\n",
         {{0, 63, {{0, 0}, {8, 3}, {72, 4}, {136, 3}, {200, 4}}},
          {64, 127, {{0, 1}, {48, 2}, {112, 1}, {176, 2}, {240, 0}}},
          {128, 191, {{0, 7}, {64, 8}, {128, 7}, {192, 8}}},
          {192, 254, {{0, 5}, {64, 6}, {128, 5}, {192, 6}}},
          {255, 255, plain}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        {
            // The host lives in an inner block so that the scene is destroyed before the pointer
            // is checked below.
            TestSupport::SceneHost host(7);  // the scene is made in the next frame
            REQUIRE_GL(host.gl);
            UseSolidParts(c.script);
            host.Frame();
            auto* scene = host.Scene<Vok::SceneMunmake>();
            ASSERT_NE(scene, nullptr);
            EXPECT_EQ(Vok::SceneMunmake::m_pInstance, scene);
            EXPECT_EQ(g_pGameMain->GetBackgroundColor(), MAGENTA);
            // Taken before Z is pushed, so the sheet must be on the screen without any screenshot.
            std::vector<uint32_t> screen = host.Pixels();
            host.Key(DIK_Z, true);
            host.Frame();
            EXPECT_TRUE(g_pAudio->IsPlaying(5));
            Platform::DecodedImage img = ReadImage("image_t/mun.png");
            ASSERT_EQ(img.width, 256);
            ASSERT_EQ(img.height, 256);
            int wrong = 0, wrongOnScreen = 0;
            for (const Band& b : c.bands)
                for (int y = b.y0; y <= b.y1; ++y)
                    for (size_t r = 0; r < b.runs.size(); ++r) {
                        // The last run ends at the sheet's width of 256; with {48, 2} before {112,
                        // 1}, image 2 covers x 48 to 111.
                        const int x1 = r + 1 < b.runs.size() ? b.runs[r + 1].first : 256;
                        const uint32_t want = b.runs[r].second ? PartColor(b.runs[r].second) : MAGENTA;
                        for (int x = b.runs[r].first; x < x1; ++x) {
                            if (img.pixels[static_cast<size_t>(y) * 256 + x] != want) {
                                // Only the first four wrong pixels are reported by position, while
                                // the counter goes on to the full total.
                                if (++wrong < 5) ADD_FAILURE() << "x " << x << " y " << y;
                            }
                            // The sheet lies at the screen's top left corner, so x and y are the
                            // same in both pictures and only the row length differs, 640 against
                            // 256.
                            wrongOnScreen += screen[static_cast<size_t>(y) * 640 + x] != want;
                        }
                    }
            EXPECT_EQ(wrong, 0);
            EXPECT_EQ(wrongOnScreen, 0);  // the screen shows the same sheet
        }
        // The scene is gone: so is its pointer, and the screenshot's picture is empty.
        EXPECT_EQ(Vok::SceneMunmake::m_pInstance, nullptr);
        Vok::SceneMunmake::ScreenShotDraw();
    }
}

TEST(SceneMunmake, SizeTakesItsKeysExactlyAndRefusesOthers) {
    TestSupport::ScopedWorkDir dir;
    using V = std::vector<std::wstring>;
    {
        Vok::SceneMunmake scene;
        // The callback is static and finds its scene through this pointer, which is set by hand
        // here. The test never clears it, so the null check at the end relies on the scene's
        // destruction.
        Vok::SceneMunmake::m_pInstance = &scene;
        Vok::SceneMunmake::CallbackEvent_Size(
            V{L"southX", L"northX", L"westX", L"eastX", L"southY", L"northY", L"westY", L"eastY"},
            V{L"1", L"2", L"3", L"4", L"5", L"-6", L"32767", L"x"});
        // In the order of the names passed above: 32767 is the largest value a short holds, and
        // the text "x" gives -1.
        const short want[8] = {1, 2, 3, 4, 5, -6, 32767, -1};
        for (int e = 0; e < 8; ++e) EXPECT_EQ(scene.GetOffset(e), want[e]) << e;
        Vok::SceneMunmake::CallbackEvent_Size(V{L"eastY"}, V{L"9"});  // the others stay
        EXPECT_EQ(scene.GetOffset(Vok::SceneMunmake::EAST_Y), 9);
        EXPECT_EQ(scene.GetOffset(Vok::SceneMunmake::SOUTH_X), 1);
        // The key differs from "southX" only in its first letter, so the match is case-sensitive.
        EXPECT_FATAL(Vok::SceneMunmake::CallbackEvent_Size(V{L"SouthX"}, V{L"1"}),
                     "Func=Vok::SceneMunmake::CallbackEvent_Size\nmes=0");
        // Two names with one value are refused, though both names are valid; the brackets are
        // escaped because the expected text is a pattern.
        EXPECT_FATAL(Vok::SceneMunmake::CallbackEvent_Size(V{L"southX", L"northX"}, V{L"1"}),
                     "mes=arrName.size\\(\\)==arrValue.size\\(\\)");
    }
    EXPECT_EQ(Vok::SceneMunmake::m_pInstance, nullptr);
}
