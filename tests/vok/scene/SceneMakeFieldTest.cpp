#include "vok/scene/SceneMakeField.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/Events.h"
#include "platform/ImageRead.h"
#include "platform/Input.h"
#include "platform/Window.h"
#include "support/GlContext.h"
#include "support/ImageFiles.h"
#include "support/TestSupport.h"
#include "vok/game/Camera2D.h"
#include "vok/game/GameData.h"
#include "vok/game/SimpleMenu.h"
#include "vok/game/Stage.h"
#include "vok/graphics/Draw2D.h"
#include "vok/scene/SceneInit.h"
#include "vok/system/Audio.h"
#include "vok/system/Controller.h"
#include "vok/system/DirectAudio.h"
#include "vok/system/SystemOffer.h"
#include "vok/system/TextureManager.h"
#include "vok/system/TmCharaInput.h"
#include "vok/utile/StringUtil.h"
#include "wbt/InputManager.h"

namespace {

namespace fs = std::filesystem;
using Vok::SceneMakeField;

// One frame of input: raw keys (scan codes) down, the raw cursor, the mouse buttons and the wheel.
struct Input {
    std::vector<uint8_t> keys;
    int x = 100, y = 100;
    bool left = false, right = false;
    int wheel = 0;
};

// The whole program's services on a real GL context, in a fresh working directory that sees the
// data set, with the editor made and started as the scene switcher would. Each frame the test
// writes the raw input, the logical buttons advance, the editor runs its update; sounds are
// mixed by nobody, so a sound played in the frame is still playing afterwards.
class EditorWorld {
public:
    // folders: data-set folders that the test may change (copied instead of linked).
    explicit EditorWorld(std::vector<std::string> folders = {},
                         const std::function<void(const fs::path&)>& prepare = nullptr) {
        if (!gl.Ok()) return;
        for (const std::string& f : folders) OwnFolder(f);
        if (prepare) prepare(dir.Path());
        Platform::SetForceActive(true);
        Vok::SystemOffer::Create(&gl.Window(), &gl.Device(), 640, 480);
        g_pAudio->Term();
        g_pAudio->InitOffline(44100);
        Vok::Audio().LoadCommonSE();
        Vok::SceneInit::LoadSystemTextures();
        scene = new SceneMakeField();
        scene->Init(nullptr);
        for (int i = 0; i < 10; ++i) Frame({});  // the menus open
    }
    ~EditorWorld() {
        if (!gl.Ok()) return;
        delete scene;
        Vok::SystemOffer::Destroy();
        Platform::SetForceActive(false);
    }

    void OwnFolder(const std::string& name) {
        const fs::path p = dir.Path() / name;
        fs::remove(p);
        fs::create_directories(p);
        std::error_code ec;
        fs::copy(fs::path(HOROMEKI_DATASET_DIR) / name, p, fs::copy_options::recursive, ec);
    }

    // quiet: the sounds of earlier frames are stopped first.
    void Frame(const Input& in, bool quiet = true) {
        if (quiet) g_pAudio->Stop(RESERVED_SOUND_ID);
        InputManager& im = *g_pInputMan;
        std::memset(im.m_aKey, 0, sizeof im.m_aKey);
        for (uint8_t k : in.keys) im.m_aKey[k] = 1;
        std::memcpy(im.m_aMouseButtonOld, im.m_aMouseButton, sizeof im.m_aMouseButton);
        im.m_aMouseButton[0] = in.left;
        im.m_aMouseButton[1] = in.right;
        im.m_MousePos = {in.x, in.y};
        im.m_MouseWheel = in.wheel;
        Vok::Controller::Update();
        scene->Proc();
    }
    void Frames(int n, const Input& in) {
        for (int i = 0; i < n; ++i) Frame(in);
    }
    // A press of one frame, then let go until the button is off again (the button states run
    // Push, Hold, Release, Off).
    void Tap(const Input& in) {
        Frame(in);
        Input up = in;
        up.keys.clear();
        up.left = up.right = false;
        up.wheel = 0;
        for (int i = 0; i < 3; ++i) Frame(up, false);
    }
    void Key(uint8_t key) { Tap(Input{{key}}); }
    void Click(int x, int y) { Tap(Input{{}, x, y, true}); }

    bool Playing(int id) const { return g_pAudio->IsPlaying(id); }
    Vok::FieldData& Field() { return *scene->GetFriendFieldDataPointer(); }
    size_t StampCount() {
        size_t n = 0;
        for (const auto& g : Field().dispList) n += g.stamps.size();
        return n;
    }
    std::vector<uint32_t> Draw() {
        gl.Device().Clear(scene->GetBackgroundColor());
        gl.Device().BeginScene();
        scene->Draw();
        gl.Device().EndScene();
        return gl.ReadPixels();
    }
    static uint32_t At(const std::vector<uint32_t>& px, int x, int y) { return px[y * 640 + x]; }

    TestSupport::ScopedDataSetDir dir;
    TestSupport::GlContext gl;
    SceneMakeField* scene = nullptr;
};

// The bounds of the pixels for which is(px) holds.
struct Box {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Box&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Box& b) {
    return os << "{" << b.x << "," << b.y << " " << b.w << "x" << b.h << "}";
}
Box BoundsOf(const std::vector<uint32_t>& px, const std::function<bool(uint32_t)>& is, int x0 = 0, int y0 = 0,
             int x1 = 640, int y1 = 480) {
    int lx = 1 << 30, ly = 1 << 30, hx = -1, hy = -1;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (is(px[y * 640 + x]))
                lx = std::min(lx, x), ly = std::min(ly, y), hx = std::max(hx, x), hy = std::max(hy, y);
    if (hx < 0) return {};
    return {lx, ly, hx - lx + 1, hy - ly + 1};
}
bool IsWhite(uint32_t p) { return (p & 0xFFFFFF) == 0xFFFFFF; }

// The mode menu's item i and the command button's / command menu's, at their cells' centres.
int ModeItemY(int i) { return 60 + 10 + i * 22 + 6; }
int CommandMenuItemY(int i) { return 60 + 10 + i * 22 + 6; }

}  // namespace

TEST(SceneMakeField, StartsInTheMainStateWithAResetCursorAndTheStampImagesLoaded) {
    EditorWorld w;
    REQUIRE_GL(w.gl);
    SceneMakeField& s = *w.scene;
    EXPECT_EQ(s.m_State, 0);
    EXPECT_EQ(s.m_WheelMode, 1);
    EXPECT_EQ(s.m_DispSetting, 1);
    EXPECT_EQ(s.m_CursorStamp.scale, 0x10000000u);
    EXPECT_EQ(s.m_CursorStamp.color, 0xFFFFFFFFu);
    EXPECT_EQ(s.m_CursorStamp.parts, (Vok::DispData::Rect{0, 0, 32, 32}));
    ASSERT_EQ(w.Field().dispList.size(), 1u);
    EXPECT_EQ(w.Field().dispList[0].type, 0);
    EXPECT_GE(w.Field().imageList.size(), 24u);
    EXPECT_EQ(w.Field().imageList[0], L"stamp/000_none.png");
    EXPECT_EQ(Vok::TextureManager::Get().GetFilePath(141), L"stamp/000_none.png");
    EXPECT_EQ(s.m_pModeMenu->m_pIcon->GetState(), Vok::ICON_STATE_SHOW);
    EXPECT_EQ(s.m_pCommandButton->m_pIcon->GetState(), Vok::ICON_STATE_SHOW);
    EXPECT_EQ(s.m_pCommandMenu->m_pIcon->GetState(), Vok::ICON_STATE_HIDE);
    EXPECT_EQ(s.GetBackgroundColor(), 0xFF000000u);
    EXPECT_EQ(s.Proc(), 0);
    // The cursor stamp follows the raw cursor.
    w.Frame(Input{{}, 321, -5});
    EXPECT_EQ(s.m_CursorStamp.dst, (Vok::Point{321, -5}));
}

// The main state, first rule wins: each case starts from a fresh editor with one stamp placed.
TEST(SceneMakeField, MainStateInputTable) {
    struct Case {
        const char* name;
        Input in;
        int state, wheelMode, dispSetting;
        size_t stamps, groups;
        int groupType;
        int sound;  // -1: none
        bool saved;
    };
    const Case cases[] = {
        {"left click on the field places a stamp", {{}, 200, 150, true}, 0, 1, 1, 2, 1, 0, 5, false},
        {"left click on a mode item chooses the mode", {{}, 600, ModeItemY(2), true}, 0, 2, 1, 1, 1, 0, 5, false},
        {"right click removes the last stamp", {{}, 200, 150, false, true}, 0, 1, 1, 0, 1, 0, 6, false},
        {"Z removes on its push", {{DIK_Z}}, 0, 1, 1, 0, 1, 0, 6, false},
        {"A opens the command menu", {{DIK_A}}, 1, 1, 1, 1, 1, 0, 8, false},
        {"S saves", {{DIK_S}}, 0, 1, 1, 1, 1, 0, 5, true},
        {"G steps the layer", {{DIK_G}}, 0, 1, 1, 1, 1, 1, 7, false},
        {"N starts a group", {{DIK_N}}, 0, 1, 1, 1, 2, 0, 5, false},
        {"W steps the display setting on its push", {{DIK_W}}, 0, 1, 2, 1, 1, 0, 7, false},
        {"comma steps the wheel mode back on its push", {{DIK_COMMA}}, 0, 5, 1, 1, 1, 0, 7, false},
        {"period steps the wheel mode on", {{DIK_PERIOD}}, 0, 2, 1, 1, 1, 0, 7, false},
        {"raw R chooses rotation", {{DIK_R}}, 0, 2, 1, 1, 1, 0, 7, false},
        {"raw I chooses the image mode", {{DIK_I}}, 0, 5, 1, 1, 1, 0, 7, false},
        {"the command button opens the command menu", {{}, 600, 200 + 10 + 22 + 6, true}, 1, 1, 1, 1, 1, 0, 8, false},
        {"A wins over a click on the field", {{DIK_A}, 200, 150, true}, 1, 1, 1, 1, 1, 0, 8, false},
        {"a menu item wins over S", {{DIK_S}, 600, ModeItemY(3), true}, 0, 3, 1, 1, 1, 0, 5, false},
        {"placing wins over removing", {{DIK_Z}, 200, 150, true}, 0, 1, 1, 2, 1, 0, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorWorld w;
        REQUIRE_GL(w.gl);
        w.Click(100, 100);
        ASSERT_EQ(w.StampCount(), 1u);
        w.Frame(c.in);
        EXPECT_EQ(w.scene->m_State, c.state);
        EXPECT_EQ(w.scene->m_WheelMode, c.wheelMode);
        EXPECT_EQ(w.scene->m_DispSetting, c.dispSetting);
        EXPECT_EQ(w.StampCount(), c.stamps);
        EXPECT_EQ(w.Field().dispList.size(), c.groups);
        EXPECT_EQ(w.scene->GetNowStampGroup().type, c.groupType);
        for (int id = 5; id <= 9; ++id) EXPECT_EQ(w.Playing(id), id == c.sound) << "sound " << id;
        EXPECT_EQ(fs::exists("save/latest.txt"), c.saved);
    }
}

// The command state: keys act only while the mouse is off the menu; S loads, Z clears all.
TEST(SceneMakeField, CommandStateInputTable) {
    struct Case {
        const char* name;
        Input in;
        size_t stamps;
        int sound;
        bool closing;
    };
    const Case cases[] = {
        {"A closes", {{DIK_A}}, 2, 9, true},
        {"Z clears every group", {{DIK_Z}}, 0, 5, false},
        {"X reloads the images", {{DIK_X}}, 2, 5, false},
        {"S loads, and without a save refuses", {{DIK_S}}, 2, 6, false},
        {"a key over the menu does nothing", {{DIK_Z}, 560, CommandMenuItemY(4)}, 2, -1, false},
        {"a click on クリア clears", {{}, 560, CommandMenuItemY(1), true}, 0, 5, false},
        {"a click on ×閉じる closes", {{}, 560, CommandMenuItemY(0), true}, 2, 9, true},
        {"a click on the field does nothing", {{}, 100, 300, true}, 2, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorWorld w;
        REQUIRE_GL(w.gl);
        w.Click(100, 100);
        w.Key(DIK_N);
        w.Click(100, 200);
        w.Key(DIK_A);
        ASSERT_EQ(w.scene->m_State, 1);
        w.Frames(10, Input{});
        ASSERT_EQ(w.scene->m_pCommandMenu->m_pIcon->GetState(), Vok::ICON_STATE_SHOW);
        const uint32_t frameCount = Vok::GameData::Get()->m_FrameCount;
        w.Frame(c.in);
        EXPECT_EQ(w.StampCount(), c.stamps);
        for (int id = 5; id <= 9; ++id) EXPECT_EQ(w.Playing(id), id == c.sound) << "sound " << id;
        EXPECT_EQ(w.scene->m_pCommandMenu->m_pIcon->GetState() == Vok::ICON_STATE_CLOSE, c.closing);
        EXPECT_EQ(static_cast<uint32_t>(Vok::GameData::Get()->m_FrameCount), frameCount);  // the field stands still
        w.Frames(12, Input{});
        EXPECT_EQ(w.scene->m_State, c.closing ? 0 : 1);
    }
}

// Left: the push and hold counts 8, 12, ...; right: the push and 12, 16, ...
TEST(SceneMakeField, HoldSchedulesOfPlacingAndRemoving) {
    EditorWorld w;
    REQUIRE_GL(w.gl);
    std::string placed;
    for (int f = 0; f < 21; ++f) {
        const size_t before = w.StampCount();
        w.Frame(Input{{}, 200, 200, true});
        placed += w.StampCount() > before ? '1' : '0';
    }
    EXPECT_EQ(placed, "100000001000100010001");
    w.Frame(Input{});
    for (int i = 0; i < 20; ++i) w.Click(100 + i, 100);
    std::string removed;
    for (int f = 0; f < 21; ++f) {
        const size_t before = w.StampCount();
        w.Frame(Input{{}, 200, 200, false, true});
        removed += w.StampCount() < before ? '1' : '0';
    }
    EXPECT_EQ(removed, "100000000000100010001");
    // Z and W act on their push and on every repeat tick.
    w.Frame(Input{});
    std::string z;
    for (int f = 0; f < 9; ++f) {
        const size_t before = w.StampCount();
        w.Frame(Input{{DIK_Z}});
        z += w.StampCount() < before ? '1' : '0';
    }
    EXPECT_EQ(z, "100010001");
}

TEST(SceneMakeField, RemovingTheLastStampOfAGroupErasesTheGroupUnlessItIsTheOnlyOne) {
    EditorWorld w;
    REQUIRE_GL(w.gl);
    w.Click(100, 100);
    w.Key(DIK_N);
    w.Click(100, 300);
    ASSERT_EQ(w.Field().dispList.size(), 2u);
    ASSERT_EQ(w.scene->m_NowStampIndex, 1u);
    EXPECT_EQ(w.Field().dispList[1].priority, 300);
    w.Frame(Input{{}, 100, 100, false, true});
    EXPECT_TRUE(w.Playing(6));
    ASSERT_EQ(w.Field().dispList.size(), 1u);
    EXPECT_EQ(w.scene->m_NowStampIndex, 0u);
    w.Frames(3, Input{});
    w.Frame(Input{{}, 100, 100, false, true});  // the only group keeps its place, emptied
    EXPECT_EQ(w.Field().dispList.size(), 1u);
    EXPECT_EQ(w.StampCount(), 0u);
    w.Frames(3, Input{});
    w.Frame(Input{{}, 100, 100, false, true});  // nothing left: silent
    EXPECT_FALSE(w.Playing(6));
    EXPECT_EQ(w.Field().dispList[0].priority, 0);
}

// The group's depth is the lowest field row placed into it, the camera's scroll included; a
// removal that leaves stamps resets it.
TEST(SceneMakeField, GroupPriorityComesFromTheFieldY) {
    EditorWorld w;
    REQUIRE_GL(w.gl);
    Vok::Camera2D* cam = w.scene->m_pStage->GetFieldCamera2D();
    ASSERT_NE(cam, nullptr);
    struct Step {
        int cameraY, mouseY;
        bool remove;
        int priority;
        int dstY;
    };
    const Step steps[] = {{0, 120, false, 120, 120},   {0, 300, false, 300, 300}, {0, 200, false, 300, 200},
                          {100, 250, false, 350, 350}, {0, 10, true, 0, 0},       {60, 100, false, 160, 160}};
    for (const Step& st : steps) {
        cam->SetRltLeftTopPos(0, st.cameraY);  // the stage sets it again after the placement
        w.Tap(Input{{}, 50, st.mouseY, !st.remove, st.remove});
        const Vok::StampGroup& g = w.scene->GetNowStampGroup();
        EXPECT_EQ(g.priority, st.priority) << st.mouseY;
        if (!st.remove) {
            EXPECT_EQ(g.stamps.back().dst.y, st.dstY);
        }
    }
}

TEST(SceneMakeField, WheelScaleStepsAndClamp) {
    EditorWorld w;
    REQUIRE_GL(w.gl);
    uint32_t& s = w.scene->m_CursorStamp.scale;
    for (int i = 0; i < 16; ++i) w.Frame(Input{{}, 100, 100, false, false, -120});
    EXPECT_EQ(s, 0x8000000u);                           // 16 notches: half size
    w.Frame(Input{{}, 100, 100, false, false, -1200});  // one step per frame, whatever the sum
    EXPECT_EQ(s, 0x7800000u);
    struct Case {
        uint32_t from;
        bool up;
        uint32_t to;
    };
    const Case cases[] = {
        {0x10000000u, false, 0xF800000u}, {0x1000000u, false, 0xC00000u},   {0xC00000u, false, 0x800000u},
        {0x800000u, false, 0x400000u},    {0x400000u, false, 0x400000u},    {0u, false, 0x400000u},
        {0x1000000u, true, 0x1400000u},   {0x1400000u, true, 0x1C00000u},   {0xFF000000u, true, 0xFF800000u},
        {0xFF800000u, true, 0xFF800000u}, {0xFFC00000u, true, 0xFFC00000u},
    };
    for (const Case& c : cases) {
        s = c.from;
        w.scene->ProcPart_WheelScale(c.up);
        EXPECT_EQ(s, c.to) << std::hex << c.from << (c.up ? " up" : " down");
    }
    s = 0x10000000u;
    for (int i = 0; i < 30; ++i) w.scene->ProcPart_WheelScale(false);
    EXPECT_EQ(s, 0x1000000u);
}

TEST(SceneMakeField, WheelRotationWrapsAtOneTurn) {
    EditorWorld w;
    REQUIRE_GL(w.gl);
    w.Key(DIK_R);
    uint32_t& r = w.scene->m_CursorStamp.rot;
    w.Frame(Input{{}, 100, 100, false, false, -120});
    EXPECT_EQ(r, SceneMakeField::ROT_FULL_TURN - 0x1000000u);
    w.Frame(Input{{}, 100, 100, false, false, 120});
    EXPECT_EQ(r, 0u);
    r = SceneMakeField::ROT_FULL_TURN - 0x800000u;
    w.scene->ProcPart_WheelRot(true);
    EXPECT_EQ(r, 0x800000u);
    for (int i = 0; i < 200; ++i) w.scene->ProcPart_WheelRot(true);
    EXPECT_LT(r, SceneMakeField::ROT_FULL_TURN);
    EXPECT_NEAR(SceneMakeField::ROT_FULL_TURN / 268435456.0, 6.283185307, 1e-8);
}

TEST(SceneMakeField, WheelColorAlphaAndImage) {
    EditorWorld w;
    REQUIRE_GL(w.gl);
    Vok::DispData& c = w.scene->m_CursorStamp;
    // Colour: the index wraps 0..239 and the alpha stays.
    c.color = 0x80FFFFFF;
    c.colorIndex = 239;
    w.scene->ProcPart_WheelColor(true);
    EXPECT_EQ(c.colorIndex, 0u);
    EXPECT_EQ(c.color, 0x80000000u);
    w.scene->ProcPart_WheelColor(false);
    EXPECT_EQ(c.colorIndex, 239u);
    EXPECT_EQ(c.color, 0x80343122u);
    c.colorIndex = 13;
    w.scene->ProcPart_WheelColor(true);
    EXPECT_EQ(c.color, 0x80FF0000u);
    EXPECT_EQ(Vok::g_StampColorTable[24 * 5 + 23], 0x5BA08Fu);
    // Alpha: 16 single steps through 0..254.
    c.color = 0xFF123456;
    w.scene->ProcPart_WheelAlpha(true);
    EXPECT_EQ(c.color, 0x0F123456u);
    c.color = 0xFF123456;
    w.scene->ProcPart_WheelAlpha(false);
    EXPECT_EQ(c.color, 0xEF123456u);
    c.color = 0x05000000;
    w.scene->ProcPart_WheelAlpha(false);
    EXPECT_EQ(c.color >> 24, 244u);
    // Image: the index wraps over the image list and the parts take the texture's size.
    const uint32_t n = static_cast<uint32_t>(w.Field().imageList.size());
    w.scene->ProcPart_WheelImage(false);
    EXPECT_EQ(c.imageIndex, n - 1);
    EXPECT_EQ(c.parts.w, Vok::TextureManager::Get().GetWidth(141 + static_cast<int>(n) - 1));
    w.scene->ProcPart_WheelImage(true);
    EXPECT_EQ(c.imageIndex, 0u);
    EXPECT_EQ(c.parts, (Vok::DispData::Rect{0, 0, 32, 32}));
    w.Field().imageList.clear();
    w.Frame(Input{});
    w.scene->ProcPart_WheelImage(true);
    EXPECT_EQ(c.imageIndex, 0u);
    EXPECT_FALSE(w.Playing(7));
}

TEST(SceneMakeField, LoadWithoutASaveRefusesAndChangesNothing) {
    EditorWorld w;
    REQUIRE_GL(w.gl);
    w.Click(100, 100);
    const Vok::FieldData before = w.Field();
    w.scene->Command_Load();
    EXPECT_TRUE(w.Playing(6));
    EXPECT_FALSE(w.Playing(9));
    EXPECT_EQ(w.Field(), before);
    EXPECT_NE(TestSupport::ReadFile("log.txt").find("save\\latest.txt"), std::string::npos);
}

// S writes save\latest.txt, its time-stamped copy and the picture of the stamps; Load brings the
// saved field back.
TEST(SceneMakeField, SaveWritesTheFieldItsCopyAndThePictureAndLoadReadsItBack) {
    EditorWorld w;
    REQUIRE_GL(w.gl);
    w.Click(100, 100);
    w.scene->m_CursorStamp.color = 0xFFFF0000;
    w.Click(300, 200);
    const std::wstring stamp = GetTimeStamp();
    w.Key(DIK_S);
    EXPECT_TRUE(w.Playing(5));
    const std::string latest = TestSupport::ReadFile("save/latest.txt");
    EXPECT_EQ(latest.rfind("local savedata={\r\n\tname=edit,\r\n\tversion=1.0,\r\n", 0), 0u) << latest.substr(0, 80);
    EXPECT_NE(latest.find("\t\t\tcolor=4294901760,\r\n"), std::string::npos);
    EXPECT_NE(latest.find("\t\tDispData_00001={"), std::string::npos);
    // the copy is of this second or the next
    std::string copy;
    for (const auto& e : fs::directory_iterator("save"))
        if (e.path().filename() != "latest.txt") copy = TestSupport::ReadFile(e.path());
    EXPECT_EQ(copy, latest);
    std::vector<fs::path> shots;
    for (const auto& e : fs::directory_iterator("ss")) shots.push_back(e.path());
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_GE(shots[0].stem().wstring(), stamp);
    Platform::DecodedImage img;
    ASSERT_TRUE(Platform::ReadImageFile(shots[0], img));
    ASSERT_EQ(img.width, 640);
    ASSERT_EQ(img.height, 480);
    // The stamps alone on black: no cursor, status panel or menus.
    auto at = [&](int x, int y) { return img.pixels[y * 640 + x] & 0xFFFFFF; };
    EXPECT_EQ(at(100, 100), 0xFFFFFFu);
    EXPECT_EQ(at(84, 84), 0xFFFFFFu);
    EXPECT_EQ(at(83, 84), 0u);
    EXPECT_EQ(at(300, 200), 0xFF0000u);
    EXPECT_EQ(at(20, 20), 0u);   // the status panel's place
    EXPECT_EQ(at(600, 80), 0u);  // the mode menu's place
    EXPECT_EQ(at(0, 0), 0u);     // no cursor

    // Clear, then load: the saved stamps come back.
    w.Key(DIK_A);
    w.Frames(10, Input{});
    w.Key(DIK_Z);
    EXPECT_EQ(w.StampCount(), 0u);
    w.Key(DIK_S);
    EXPECT_TRUE(w.Playing(9));
    ASSERT_EQ(w.StampCount(), 2u);
    EXPECT_EQ(w.Field().dispList[0].stamps[1].color, 0xFFFF0000u);
    EXPECT_EQ(w.Field().dispList[0].stamps[1].dst, (Vok::Point{300, 200}));
}

// A second save in the same second keeps the first copy and says so; so does a failed picture.
TEST(SceneMakeField, FailedCopyOrScreenshotPlaysTheRefusalAndIsLogged) {
    EditorWorld w;
    REQUIRE_GL(w.gl);
    w.Click(100, 100);
    bool sameSecond = false;
    for (int tries = 0; tries < 3 && !sameSecond; ++tries) {
        const std::wstring t = GetTimeStamp();
        TestSupport::WriteFile(fs::path("save") / (WideToNarrow(t) + ".txt"), "earlier");
        w.Key(DIK_S);
        sameSecond = GetTimeStamp() == t;
        if (sameSecond) {
            EXPECT_TRUE(w.Playing(6));
            EXPECT_FALSE(w.Playing(5));
            EXPECT_EQ(TestSupport::ReadFile(fs::path("save") / (WideToNarrow(t) + ".txt")), "earlier");
        }
    }
    ASSERT_TRUE(sameSecond);
    EXPECT_NE(TestSupport::ReadFile("save/latest.txt").find("DispData_00000"), std::string::npos);
    EXPECT_NE(TestSupport::ReadFile("log.txt").find("was not made"), std::string::npos);

    // A file where the picture's folder should be.
    fs::remove_all("ss");
    TestSupport::WriteFile("ss", "x");
    fs::remove_all("save");
    w.Key(DIK_S);
    EXPECT_TRUE(w.Playing(6));
    EXPECT_TRUE(fs::exists("save/latest.txt"));
    EXPECT_NE(TestSupport::ReadFile("log.txt").find("was not saved"), std::string::npos);
}

// Index 0 is "none"; an index the list does not hold becomes 0; a file that sorts first moves
// every image one slot on, and every stamp follows its file.
TEST(SceneMakeField, ReloadImageListKeepsEveryStampsPicture) {
    {
        EditorWorld w({"stamp"}, [](const fs::path& d) { fs::remove_all(d / "stamp"); });
        REQUIRE_GL(w.gl);
        EXPECT_TRUE(w.Field().imageList.empty());
        w.Click(100, 100);
        w.scene->Command_ReloadImage();  // no images at all: the rectangle stays
        EXPECT_EQ(w.Field().dispList[0].stamps[0].imageIndex, 0u);
        w.Field().dispList[0].stamps[0].imageIndex = 7;
        w.scene->ReloadImageList();
        EXPECT_EQ(w.Field().dispList[0].stamps[0].imageIndex, 0u);
    }
    EditorWorld w({"stamp"});
    REQUIRE_GL(w.gl);
    w.Click(100, 100);  // a rectangle
    for (uint32_t index : {1u, 5u, 23u}) {
        w.scene->m_CursorStamp.imageIndex = index;
        w.Click(200, 100);
    }
    const auto before = w.Field().dispList[0].stamps;
    const auto listBefore = w.Field().imageList;
    TestSupport::WriteFile(w.dir.Path() / "stamp/0000_first.png", TestSupport::EncodePng({0xFF00FF00u}, 1, 1));
    w.Key(DIK_A);
    w.Frames(10, Input{});
    w.Key(DIK_X);
    const auto& after = w.Field().dispList[0].stamps;
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after[0].imageIndex, 0u);
    EXPECT_EQ(w.Field().imageList[0], L"stamp/0000_first.png");
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(after[i].imageIndex, before[i].imageIndex + 1);
        EXPECT_EQ(w.Field().imageList[after[i].imageIndex], listBefore[before[i].imageIndex]);
    }
}

// A GIF loads; a broken file is skipped with a line in log.txt; the field's own images that the
// stamp folder lacks are loaded too.
TEST(SceneMakeField, BrokenStampFilesAreSkippedAndTheFieldsOwnImagesLoad) {
    EditorWorld w({"stamp", "data"}, [](const fs::path& d) {
        TestSupport::WriteFile(d / "stamp/012_broken.png", "not an image");
        TestSupport::WriteFile(d / "stamp/with space.png", TestSupport::EncodePng({0xFFFFFFFFu}, 1, 1));
        TestSupport::WriteFile(d / "data/field/edit.txt",
                               "local savedata={\n\tLoadImageData={\n\t\t\"stamp/000_none.png\",\n"
                               "\t\t\"image\\hal_walk.png\",\n\t},\n\tStampGroupData_00000={\n\t\ttype=0,\n"
                               "\t\tDispData_00000={\n\t\t\timageIndex=1,\n\t\t\tdst={\n\t\t\t\tx=50,\n"
                               "\t\t\t\ty=50,\n\t\t\t},\n\t\t\tparts={\n\t\t\t\tx=0,\n\t\t\t\ty=0,\n\t\t\t\tw=32,\n"
                               "\t\t\t\th=32,\n\t\t\t},\n\t\t},\n\t},\n\tsize={\n\t\tx=20,\n\t\ty=15,\n\t},\n}\n");
    });
    REQUIRE_GL(w.gl);
    const auto& list = w.Field().imageList;
    EXPECT_TRUE(std::find(list.begin(), list.end(), L"stamp/023_sign.gif") != list.end());
    EXPECT_TRUE(std::find(list.begin(), list.end(), L"stamp/012_broken.png") == list.end());
    EXPECT_TRUE(std::find(list.begin(), list.end(), L"stamp/with space.png") == list.end());
    const std::string log = TestSupport::ReadFile("log.txt");
    EXPECT_NE(log.find("stamp/012_broken.png"), std::string::npos);
    const uint32_t idx = w.Field().dispList[0].stamps[0].imageIndex;
    ASSERT_LT(idx, list.size());
    EXPECT_NE(idx, 0u);
    EXPECT_EQ(list[idx], L"image\\hal_walk.png");
}

// ロード of a field whose image list names a file that is gone, with fewer stamp files than the
// list holds: the stamps of the images after the missing one keep their pictures.
TEST(SceneMakeField, LoadKeepsThePicturesAfterAMissingImage) {
    EditorWorld w({"stamp", "data"}, [](const fs::path& d) {
        for (const auto& e : fs::directory_iterator(d / "stamp"))
            if (e.path().filename() != "000_none.png") fs::remove(e.path());
        TestSupport::WriteFile(d / "save/latest.txt",
                               "local savedata={\n\tLoadImageData={\n\t\t\"stamp/000_none.png\",\n"
                               "\t\t\"image\\gone.png\",\n\t\t\"image\\hal_walk.png\",\n\t},\n"
                               "\tStampGroupData_00000={\n\t\ttype=0,\n"
                               "\t\tDispData_00000={\n\t\t\timageIndex=2,\n\t\t\tdst={\n\t\t\t\tx=50,\n"
                               "\t\t\t\ty=50,\n\t\t\t},\n\t\t\tparts={\n\t\t\t\tx=0,\n\t\t\t\ty=0,\n\t\t\t\tw=32,\n"
                               "\t\t\t\th=32,\n\t\t\t},\n\t\t},\n\t},\n\tsize={\n\t\tx=20,\n\t\ty=15,\n\t},\n}\n");
    });
    REQUIRE_GL(w.gl);
    w.Key(DIK_A);
    w.Frames(10, Input{});
    w.Key(DIK_S);
    ASSERT_EQ(w.StampCount(), 1u);
    const auto& list = w.Field().imageList;
    const uint32_t idx = w.Field().dispList[0].stamps[0].imageIndex;
    ASSERT_LT(idx, list.size());
    EXPECT_NE(idx, 0u);
    EXPECT_EQ(list[idx], L"image\\hal_walk.png");
    EXPECT_NE(TestSupport::ReadFile("log.txt").find("gone.png"), std::string::npos);
}

// Drawing: a reset cursor stamp placed at (100, 100) is a white 32 x 32 square centred there;
// the scale truncates; the overlays stay in place on a scrolled field.
TEST(SceneMakeField, DrawsStampsByLayerAndTheOverlaysInScreenSpace) {
    EditorWorld w;
    REQUIRE_GL(w.gl);
    w.scene->m_DispSetting = 0;
    w.Click(100, 100);
    w.scene->m_CursorStamp.scale = 0x8000000;
    w.scene->m_CursorStamp.parts.w = 33;
    w.Click(300, 300);
    w.Frame(Input{{}, 600, 400});
    auto px = w.Draw();
    EXPECT_EQ(BoundsOf(px, IsWhite, 0, 0, 250, 250), (Box{84, 84, 32, 32}));
    EXPECT_EQ(BoundsOf(px, IsWhite, 250, 250, 400, 400), (Box{292, 292, 16, 16}));

    // The priority layer: the group placed lower is in front whatever the order.
    for (bool lowerFirst : {false, true}) {
        SCOPED_TRACE(lowerFirst);
        w.scene->Command_Clear();
        w.Frame(Input{});
        auto& list = w.Field().dispList;
        list.clear();
        Vok::DispData red, blue;
        red.color = 0xFFFF0000, blue.color = 0xFF0000FF;
        red.parts = blue.parts = {0, 0, 64, 64};
        red.dst = {200, 300}, blue.dst = {220, 280};
        Vok::StampGroup gRed{1, 300, {red}}, gBlue{1, 200, {blue}};
        if (lowerFirst) list = {gRed, gBlue};
        else list = {gBlue, gRed};
        px = w.Draw();
        EXPECT_EQ(EditorWorld::At(px, 210, 290) & 0xFFFFFF, 0xFF0000u);
        EXPECT_EQ(EditorWorld::At(px, 245, 260) & 0xFFFFFF, 0x0000FFu);
    }

    // Scrolled: the stamps move with the camera, the status panel stays.
    w.scene->m_DispSetting = 1;
    w.scene->Command_Clear();
    w.Click(300, 300);
    w.Frame(Input{{}, 600, 400});
    w.scene->m_pStage->GetFieldCamera2D()->SetRltLeftTopPos(40, 0);
    px = w.Draw();
    EXPECT_EQ(BoundsOf(px, IsWhite, 200, 200, 400, 400), (Box{244, 284, 32, 32}));
    EXPECT_NE(EditorWorld::At(px, 12, 17) & 0xFFFFFF, 0u);  // the status panel at (10, 15) to (210, 120)
    EXPECT_NE(EditorWorld::At(px, 207, 117) & 0xFFFFFF, 0u);
}

// The cursor's outline pulses from alpha 0x80 to 0xFE every 64 frames.
TEST(SceneMakeField, CursorOutlineAlphaRamp) {
    EditorWorld w;
    REQUIRE_GL(w.gl);
    w.scene->m_DispSetting = 0;
    w.Frame(Input{{}, 300, 300});
    for (auto [count, alpha] : {std::pair{64 * 5, 0x80u}, {64 * 5 + 63, 0xFEu}}) {
        Vok::GameData::Get()->m_FrameCount = count;
        w.scene->m_CursorStamp.color = 0xFF000000;  // a black stamp under a white outline
        const auto px = w.Draw();
        EXPECT_EQ(EditorWorld::At(px, 284, 300) & 0xFF, alpha) << count;  // the outline's left bar
        EXPECT_EQ(EditorWorld::At(px, 300, 300) & 0xFFFFFF, 0u);
    }
}

// Consecutive stamps of one texture share a submission; the picture is the same as with one
// submission per stamp, across full batches, texture changes, rotations and all three layers.
TEST(SceneMakeField, MergedStampDrawsGiveTheSamePixels) {
    EditorWorld w;
    REQUIRE_GL(w.gl);
    Vok::FieldData& f = w.Field();
    f.dispList.clear();
    unsigned seed = 7;
    auto next = [&seed](unsigned mod) {
        seed = seed * 214013u + 2531011u;
        return (seed >> 16) % mod;
    };
    const int sizes[] = {1500, 40, 300, 25, 700, 60};  // the first crosses a full batch of rectangles
    for (int g = 0; g < 6; ++g) {
        Vok::StampGroup group{g % 3, static_cast<uint16_t>(next(480)), {}};
        for (int i = 0; i < sizes[g]; ++i) {
            Vok::DispData d;
            d.dst = {static_cast<int32_t>(next(700)) - 30, static_cast<int32_t>(next(540)) - 30};
            d.scale = 0x4000000u + next(8) * 0x2000000u;
            d.rot = i % 4 == 0 ? next(0x40000000u) : 0;
            d.color = (0x80u + next(0x80u)) << 24 | next(0x1000000u);
            d.imageIndex = (g % 2 == 0 && i % 7 != 0) ? 0 : 1 + next(5);  // runs, broken by other images
            d.parts = d.imageIndex ? Vok::DispData::Rect{0, 0, 64, 64} : Vok::DispData::Rect{0, 0, 32, 32};
            group.stamps.push_back(d);
        }
        f.dispList.push_back(group);
    }
    w.scene->m_DispSetting = 0;
    SceneMakeField::m_MergeStampDraws = true;
    const auto merged = w.Draw();
    SceneMakeField::m_MergeStampDraws = false;
    const auto single = w.Draw();
    SceneMakeField::m_MergeStampDraws = true;
    size_t lit = 0, differ = 0;
    for (size_t i = 0; i < merged.size(); ++i) lit += (merged[i] & 0xFFFFFF) != 0, differ += merged[i] != single[i];
    EXPECT_GT(lit, 640u * 480u / 2);
    EXPECT_EQ(differ, 0u);
}

// Nothing in the program makes a text entry; one made by a test is used as the editor's checks
// for it say: disabled at the start, switched with the logical buttons by left Ctrl and the right
// button going down, and shown as a strip at (220, 440).
TEST(SceneMakeField, ATextEntryMadeByAHostTogglesWithCtrlRightClickAndShowsItsStrip) {
    EditorWorld w({}, [](const fs::path&) { Vok::g_pCharaInput = new Vok::CTmCharaInput(Platform::Window::Get()); });
    ASSERT_TRUE(w.gl.Ok());
    ASSERT_NE(Vok::g_pCharaInput, nullptr);
    EXPECT_FALSE(Platform::IsTextInputOn());
    Platform::InputEvent typed;
    typed.type = Platform::InputEvent::Type::TextInput;
    typed.text = L"ab";
    Platform::DispatchEvent(typed);
    EXPECT_EQ(Vok::g_pCharaInput->getString(), L"");  // disabled

    const Input ctrlRight{{DIK_LCONTROL}, 100, 100, false, true};
    w.Frame(ctrlRight);
    EXPECT_FALSE(Vok::Controller::Get()->GetEnable());
    EXPECT_TRUE(Platform::IsTextInputOn());
    w.Frame(ctrlRight);  // still held: no second switch
    EXPECT_TRUE(Platform::IsTextInputOn());
    Platform::DispatchEvent(typed);
    EXPECT_EQ(Vok::g_pCharaInput->getString(), L"ab");

    // The strip: the entered text in white, tinted 0xFFFFEEDD.
    const std::vector<uint32_t> px = w.Draw();
    int tinted = 0;
    for (int y = 440; y < 460; ++y)
        for (int x = 220; x < 640; ++x) tinted += EditorWorld::At(px, x, y) == 0xFFFFEEDDu;
    EXPECT_GT(tinted, 20);
    for (int y = 440; y < 460; ++y)
        for (int x = 0; x < 220; ++x) ASSERT_NE(EditorWorld::At(px, x, y), 0xFFFFEEDDu) << x << "," << y;

    w.Frame({});
    w.Frame(Input{{}, 100, 100, false, true});  // the right button alone switches nothing
    EXPECT_TRUE(Platform::IsTextInputOn());
    w.Frame({});
    w.Frame(ctrlRight);
    EXPECT_TRUE(Vok::Controller::Get()->GetEnable());
    EXPECT_FALSE(Platform::IsTextInputOn());
}

// A field of rectangle stamps saved with an empty image list (and one stamp naming an image the
// list lacks) starts without the fatal report, with no stamp images at all.
TEST(SceneMakeField, AFieldOfRectanglesWithoutImagesStarts) {
    EditorWorld w({"stamp", "data"}, [](const fs::path& d) {
        fs::remove_all(d / "stamp");
        TestSupport::WriteFile(d / "data/field/edit.txt",
                               "local savedata={\n\tStampGroupData_00000={\n\t\ttype=0,\n"
                               "\t\tDispData_00000={\n\t\t\timageIndex=0,\n\t\t\tdst={\n\t\t\t\tx=50,\n"
                               "\t\t\t\ty=50,\n\t\t\t},\n\t\t},\n\t\tDispData_00001={\n\t\t\timageIndex=3,\n"
                               "\t\t\tdst={\n\t\t\t\tx=60,\n\t\t\t\ty=60,\n\t\t\t},\n\t\t},\n\t},\n"
                               "\tsize={\n\t\tx=20,\n\t\ty=15,\n\t},\n}\n");
    });
    REQUIRE_GL(w.gl);
    ASSERT_EQ(w.StampCount(), 2u);
    EXPECT_EQ(w.Field().dispList[0].stamps[0].imageIndex, 0u);
    EXPECT_EQ(w.Field().dispList[0].stamps[1].imageIndex, 0u);
    EXPECT_TRUE(w.Field().imageList.empty());
    w.scene->Command_ReloadImage();
    w.Draw();
    EXPECT_EQ(w.StampCount(), 2u);
}
