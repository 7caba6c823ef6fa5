#include <gtest/gtest.h>

#include <algorithm>

#include "platform/Random.h"
#include "support/DrawWorld.h"
#include "support/ImageFiles.h"
#include "support/SceneHost.h"
#include "support/StubScene.h"
#include "vok/scene/SceneTitle.h"
#include "vok/system/DirectAudio.h"
#include "vok/system/TextureManager.h"

using TestSupport::DrawWorld;
using TestSupport::SceneHost;
using Vok::SceneTitle;

namespace {

int g_madeGame = 0;

class GameStub : public TestSupport::StubScene {
public:
    GameStub() { ++g_madeGame; }
};

// The title through the real switcher, with a stand-in for the game scene (3).
class SceneTitleTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!host.gl.Ok()) GTEST_SKIP();
        Vok::GameMain::RegisterScene(3, []() -> Vok::Scene* { return new GameStub; });
        g_madeGame = 0;
        host.Frame();  // the title is made and has its first frame
        ASSERT_NE(Title(), nullptr);
    }
    SceneTitle* Title() { return host.Scene<SceneTitle>(); }

    SceneHost host{2};
};

// The bounds of the pixels that pass the test.
DrawWorld::Box Bounds(const std::vector<uint32_t>& px, uint32_t exact) {
    return DrawWorld::BoundsOf(px, [&](uint32_t p) { return p == exact; });
}

}  // namespace

TEST_F(SceneTitleTest, LoadsTheLogoAndShowsItOverTheMenu) {
    Vok::TextureManager& tm = Vok::TextureManager::Get();
    EXPECT_EQ(tm.GetFilePath(0), L"image\\title.DDS");
    EXPECT_EQ(tm.GetWidth(0), 512);
    EXPECT_EQ(tm.GetHeight(0), 512);
    EXPECT_EQ(g_pGameMain->GetBackgroundColor(), 0xFF000000u);
    host.Frames(100);
    const auto px = host.Pixels();
    // The logo lies in its band: four glyphs of 128 pixels from x 88 at a pitch of 108, y 160 on
    // (shadows spill a little around it).
    const DrawWorld::Box logo =
        DrawWorld::BoundsOf(px, [](uint32_t p) { return (p & 0xFFFFFF) != 0 && p != 0xFF000000; });
    EXPECT_GE(logo.x, 80);
    EXPECT_LE(logo.x + logo.w, 88 + 3 * 108 + 128 + 24);
    EXPECT_GE(logo.y, 136);
    int inLogo = 0, inMenu = 0, inCursor = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const bool lit = (DrawWorld::At(px, x, y) & 0xFFFFFF) != 0;
            if (!lit) continue;
            if (y >= 150 && y < 300) ++inLogo;
            if (x >= 270 && y >= 380 && y < 434) ++inMenu;
            if (x >= 240 && x < 264 && y >= 380 && y < 404) ++inCursor;
        }
    EXPECT_GT(inLogo, 5000);
    EXPECT_GT(inMenu, 400);   // "はじめから" and "つづきから" in type 2
    EXPECT_GT(inCursor, 40);  // "◇" on the first item
}

// The logo replaced by one opaque white tile (tile 0 of block 1, piece (0, 0)): the white pixels
// are exactly that tile, centred at (104, 176); its shadow stays grey.
void UseOneWhiteTile() {
    TestSupport::WriteFile("onetile.png", TestSupport::EncodePng(
                                              [] {
                                                  std::vector<uint32_t> px(512 * 512, 0u);
                                                  for (int y = 0; y < 32; ++y)
                                                      for (int x = 128; x < 160; ++x)
                                                          px[static_cast<size_t>(y) * 512 + x] = 0xFFFFFFFF;
                                                  return px;
                                              }(),
                                              512, 512));
    Vok::TextureManager::Get().AddTexture(L"onetile.png", 0);
}

TEST_F(SceneTitleTest, TilesShrinkFrom63PixelsAtFrameOneTo32FromFrame90) {
    UseOneWhiteTile();
    // Frame 1 was drawn already with the counter at 1; it is drawn again from the same state.
    Platform::Srand(1);
    auto frameOf = [&] {
        Platform::Device& d = host.gl.Device();
        d.Clear(0xFF000000);
        d.BeginScene();
        Title()->Draw();
        d.EndScene();
        auto px = host.Pixels();
        std::fill(px.begin() + 330 * 640, px.end(), 0xFF000000u);  // the menu's white text
        return px;
    };
    EXPECT_EQ(SceneTitle::TileSize(0), 64);
    EXPECT_EQ(SceneTitle::TileSize(1), 63);
    EXPECT_EQ(SceneTitle::TileSize(45), 48);
    EXPECT_EQ(SceneTitle::TileSize(89), 32);
    EXPECT_EQ(SceneTitle::TileSize(90), 32);
    EXPECT_EQ(SceneTitle::TileSize(100000), 32);
    ASSERT_EQ(Title()->GetFrameCount(), 1);
    EXPECT_EQ(Bounds(frameOf(), 0xFFFFFFFF), (DrawWorld::Box{104 - 31, 176 - 31, 63, 63}));
    host.Frames(44);
    ASSERT_EQ(Title()->GetFrameCount(), 45);
    EXPECT_EQ(Bounds(frameOf(), 0xFFFFFFFF), (DrawWorld::Box{104 - 24, 176 - 24, 48, 48}));
    host.Frames(45);
    ASSERT_EQ(Title()->GetFrameCount(), 90);
    EXPECT_EQ(Bounds(frameOf(), 0xFFFFFFFF), (DrawWorld::Box{88, 160, 32, 32}));
    // The shadow: a 32-pixel square of white at alpha 0x77 over black, unturned at counter 90
    // (540 degrees), within 2 pixels of the tile; the part not under the tile shows grey.
    const auto px = frameOf();
    auto isShadow = [](uint32_t p) { return p != 0xFF000000 && p != 0xFFFFFFFF; };
    const DrawWorld::Box shadow = DrawWorld::BoundsOf(px, isShadow);
    if (shadow.w > 0) {
        EXPECT_GE(shadow.x, 86);
        EXPECT_GE(shadow.y, 158);
        EXPECT_LE(shadow.x + shadow.w, 88 + 32 + 2);
        EXPECT_LE(shadow.y + shadow.h, 160 + 32 + 2);
    }
    for (uint32_t p : px)
        if (isShadow(p)) {
            ASSERT_NEAR(static_cast<int>(p & 0xFF), 0x77, 2) << std::hex << p;
        }
}

// The random numbers of a logo draw, per tile in drawing order: the shadow's y jitter, its x
// jitter, the wobble test (low nine bits 0) and, after a hit, the wobble angle. From seed 1 the
// first tile drawn is the white one, so its shadow sits where the first two numbers put it.
TEST_F(SceneTitleTest, TheLogoDrawsItsRandomNumbersInOrder) {
    UseOneWhiteTile();
    host.Frames(160);  // piece (0, 0) has settled: its shadow is not turned
    ASSERT_TRUE(Title()->IsSettled(0));
    struct Lcg {
        uint32_t s = 1;
        int Next() {
            s = s * 214013u + 2531011u;
            return static_cast<int>((s >> 16) & 0x7FFF);
        }
    } lcg;
    int wobbles = 0;
    auto wobble = [&] {
        if ((lcg.Next() & 0x1FF) == 0) {
            lcg.Next();
            ++wobbles;
        }
    };
    const int sy = 174 + lcg.Next() % 5, sx = 102 + lcg.Next() % 5;
    wobble();
    for (int tile = 1; tile < 14 * 16; ++tile) {
        lcg.Next();
        lcg.Next();
        wobble();
    }
    Platform::Srand(1);
    Platform::Device& d = host.gl.Device();
    d.Clear(0xFF000000);
    d.BeginScene();
    Title()->DrawPart_Logo();
    d.EndScene();
    // Exactly the numbers of 224 tiles were drawn.
    EXPECT_EQ(Platform::Rand(), lcg.Next()) << wobbles << " wobbles";
    auto px = host.Pixels();
    // The shadow's pixels outside the tile: its 32-pixel square about (sx, sy) less the tile.
    DrawWorld::Box expected;
    {
        std::vector<uint32_t> mask(640 * 480, 0u);
        for (int y = sy - 16; y < sy + 16; ++y)
            for (int x = sx - 16; x < sx + 16; ++x)
                if (!(x >= 88 && x < 120 && y >= 160 && y < 192)) mask[static_cast<size_t>(y) * 640 + x] = 1;
        expected = DrawWorld::BoundsOf(mask, [](uint32_t p) { return p == 1; });
    }
    EXPECT_EQ(DrawWorld::BoundsOf(px, [](uint32_t p) { return p != 0xFF000000 && p != 0xFFFFFFFF; }), expected)
        << "shadow centre " << sx << "," << sy;
    EXPECT_EQ(Bounds(px, 0xFFFFFFFF), (DrawWorld::Box{88, 160, 32, 32}));
}

TEST_F(SceneTitleTest, PiecesSettleOneAfterTheOtherTheLastRowFrom299To301) {
    // Piece (r, j) settles in the Proc whose counter (before the increment) first exceeds
    // (900 - j * j) / (6 - r); the title had one Proc (counter 0).
    struct Case {
        int row, col, counter;
    } const cases[] = {{0, 0, 151}, {0, 2, 150}, {1, 0, 181}, {2, 0, 226},
                       {2, 4, 222}, {3, 0, 301}, {3, 1, 300}, {3, 2, 299}};
    int counter = 1;
    auto runTo = [&](int c) {  // Procs up to the one with counter c - 1
        for (; counter < c; ++counter) host.Frame();
    };
    for (int stop : {150, 151, 152, 222, 223, 299, 300, 302}) {
        runTo(stop);
        for (const auto& c : cases)
            EXPECT_EQ(Title()->IsSettled(c.row * 5 + c.col), c.counter < stop)
                << c.row << "," << c.col << " at " << stop;
    }
    // The last row is the slowest: its pieces settle at counters 299, 300 and 301; after that
    // every piece of the table has settled, and the empty entries never do.
    for (int i = 0; i < 20; ++i) {
        const int r = i / 5, j = i % 5;
        if (SceneTitle::PIECE_TABLE[r][j] == -1) EXPECT_FALSE(Title()->IsSettled(i)) << i;
        else EXPECT_TRUE(Title()->IsSettled(i)) << i;
    }
}

TEST_F(SceneTitleTest, MenuMovesWrapsAndStartsTheGameOnlyFromTheFirstItem) {
    // Up twice from the first item comes back to it; left and right move as well.
    host.Tap(DIK_UP);
    EXPECT_EQ(Title()->GetCursor(), 1);
    EXPECT_TRUE(g_pAudio->IsPlaying(7));
    host.Tap(DIK_UP);
    EXPECT_EQ(Title()->GetCursor(), 0);
    host.Tap(DIK_RIGHT);
    EXPECT_EQ(Title()->GetCursor(), 1);
    host.Tap(DIK_LEFT);
    EXPECT_EQ(Title()->GetCursor(), 0);
    // Down, then the decision key on "つづきから": nothing but the cursor sound; a held key
    // repeats nothing.
    host.Tap(DIK_DOWN);
    g_pAudio->Stop(RESERVED_SOUND_ID);
    host.Key(DIK_RETURN, true);
    host.Frames(10);
    host.Key(DIK_RETURN, false);
    host.Frames(3);
    EXPECT_FALSE(g_pAudio->IsPlaying(5));
    ASSERT_NE(Title(), nullptr);
    EXPECT_EQ(Title()->GetCursor(), 1);
    // The cursor drawn at the second item.
    auto lit = [&](int y0) {
        const auto px = host.Pixels();
        int n = 0;
        for (int y = y0; y < y0 + 24; ++y)
            for (int x = 240; x < 264; ++x) n += (DrawWorld::At(px, x, y) & 0xFFFFFF) != 0;
        return n;
    };
    EXPECT_EQ(lit(380), 0);
    EXPECT_GT(lit(410), 40);
    // Down and the decision key in one frame: only the cursor moves (back to the first item).
    host.Key(DIK_DOWN, true);
    host.Key(DIK_RETURN, true);
    host.Frame();
    host.ReleaseKeys();
    host.Frames(3);
    ASSERT_NE(Title(), nullptr);
    EXPECT_EQ(Title()->GetCursor(), 0);
    EXPECT_EQ(g_madeGame, 0);
    // The decision key on "はじめから": sound 5 and the game scene in the next frame.
    g_pAudio->Stop(RESERVED_SOUND_ID);
    host.Key(DIK_RETURN, true);
    host.Frame();
    EXPECT_TRUE(g_pAudio->IsPlaying(5));
    EXPECT_NE(Title(), nullptr);
    EXPECT_EQ(g_madeGame, 0);
    host.Frame();
    EXPECT_EQ(g_madeGame, 1);
    EXPECT_EQ(Title(), nullptr);
}

TEST(SceneTitle, AnyButtonStartsButAKeyHeldFromTheSceneBeforeDoesNot) {
    for (std::uint8_t key : {DIK_Z, DIK_N, DIK_RETURN}) {
        SceneHost host(2, 2);
        REQUIRE_GL(host.gl);
        Vok::GameMain::RegisterScene(3, []() -> Vok::Scene* { return new GameStub; });
        g_madeGame = 0;
        host.Key(key, true);  // pushed in the boot scene's last frame
        host.Frame();
        host.Frames(5);  // the title sees it held
        ASSERT_NE(host.Scene<SceneTitle>(), nullptr) << key;
        EXPECT_EQ(g_madeGame, 0) << key;
        host.Key(key, false);
        host.Frames(3);
        host.Key(key, true);
        host.Frame();
        host.Frame();
        EXPECT_EQ(g_madeGame, 1) << key;
    }
}
