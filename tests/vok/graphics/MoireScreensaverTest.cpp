/*
 * Nearly all checks run on a null device: Advance is given explicit times, and the colours,
 * switches and fades it leaves are compared with what SchemeColors yields for the same time. The
 * later tests use a real GL device, where RestoreDevice fills the selected record, Draw renders it
 * and InvalidateDevice empties it. There the TextureManager is created before the screensaver. The
 * last test hands a global instance to SystemOffer::Destroy.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "platform/Device.h"
#include "platform/Device3D.h"
#include "platform/Random.h"
#include "support/GlContext.h"
#include "support/TestSupport.h"
#include "vok/graphics/MoireScreensaver.h"
#include "vok/system/SystemOffer.h"
#include "vok/system/TextureManager.h"

using Vok::CMoireScreensaver;
using Vok::MoireSettings;

namespace {

// One interval serves all three switches. The default of 1000 lies far beyond the times given to
// Advance here, so a test that shortens one interval sees only that switch move.
MoireSettings FullScreen(uint32_t interval = 1000) {
    MoireSettings s;
    s.meshInterval = s.textureInterval = s.schemeInterval = interval;
    s.speedFactor = 40.0f;
    s.screen = s.render = {0, 0, 640, 480};
    return s;
}

// Clamps each channel to 0..1 and rounds to the nearest byte, so 0.5 becomes 128. The result can
// be compared directly with pixels read back from the device.
uint32_t Argb(const CMoireScreensaver::Color& c) {
    auto byte = [](float v) { return v >= 1 ? 255u : v <= 0 ? 0u : static_cast<uint32_t>(v * 255.0f + 0.5f); };
    return byte(c.a) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

void ExpectColor(const CMoireScreensaver::Color& got, const CMoireScreensaver::Color& want) {
    EXPECT_NEAR(got.r, want.r, 1e-5);
    EXPECT_NEAR(got.g, want.g, 1e-5);
    EXPECT_NEAR(got.b, want.b, 1e-5);
    EXPECT_NEAR(got.a, want.a, 1e-5);
}

// Alpha is scaled too, because a fade dims all four channels; at full black the packed colour is
// 0, not 0xFF000000.
CMoireScreensaver::Color Scaled(CMoireScreensaver::Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a * k}; }

}  // namespace

TEST(MoireScreensaver, WithoutADeviceRestoreSucceedsAndMakesNothing) {
    CMoireScreensaver moire(nullptr, FullScreen());
    EXPECT_EQ(moire.GetCurrentRecord(), 0);
    EXPECT_EQ(moire.RestoreDevice(), CMoireScreensaver::RESULT_OK);
    for (int r = 0; r < CMoireScreensaver::DEVICE_RECORD_NUM; ++r) {
        for (auto* vb : moire.GetRecord(r).pMesh) EXPECT_EQ(vb, nullptr);
        for (auto* tex : moire.GetRecord(r).pTexture) EXPECT_EQ(tex, nullptr);
    }
    EXPECT_EQ(moire.Draw(), 0);
    EXPECT_EQ(moire.InvalidateDevice(), 0);
    // SelectDevice returns the record it selected. 9 is the last valid index, and 10 must stop at
    // the range check.
    EXPECT_EQ(moire.SelectDevice(9), 9);
    EXPECT_FATAL(moire.SelectDevice(10), "record>=0 && record<DEVICE_RECORD_NUM");
}

// RandomChange updates the index in place. The fixed seed makes the run repeatable, and 2000 draws
// are plenty for every index below n to turn up.
TEST(MoireScreensaver, ARandomChangeNeverRepeatsTheIndex) {
    Platform::Srand(1);
    for (int n : {3, 4}) {
        int index = 0;
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            const int before = index;
            CMoireScreensaver::RandomChange(index, n);
            ASSERT_NE(index, before);
            ASSERT_GE(index, 0);
            ASSERT_LT(index, n);
            seen.insert(index);
        }
        EXPECT_EQ(static_cast<int>(seen.size()), n);
    }
}

TEST(MoireScreensaver, SchemeChangesBlendOverOneSecond) {
    MoireSettings s = FullScreen();
    s.schemeInterval = 2;
    CMoireScreensaver moire(nullptr, s);
    CMoireScreensaver::Color c1, c2, back, p1, p2, pback;
    moire.Advance(1.0f);  // arms the change for 3
    // With an interval of 2, arming at 1.0 puts the change at 3.0. Until then the colours are
    // those of scheme 0 at the current time.
    moire.SchemeColors(0, 1.0f, &c1, &c2, &back);
    ExpectColor(moire.GetColor1(), c1);
    ExpectColor(moire.GetBackColor(), back);
    EXPECT_EQ(moire.GetSchemeSwitch().nextChange, 3.0f);

    moire.Advance(3.5f);  // the change: a new scheme, the blend starts from the old one
    const int now = moire.GetSchemeSwitch().index;
    EXPECT_NE(now, 0);
    EXPECT_EQ(moire.GetSchemeSwitch().previous, 0);
    // The blend counts from 3.5, the frame that noticed the change, not from the armed 3.0. Its
    // weight is therefore 0 here, and the old scheme still shows unmixed.
    moire.SchemeColors(0, 3.5f, &p1, &p2, &pback);
    ExpectColor(moire.GetColor2(), p2);

    moire.Advance(4.0f);  // half way
    // 4.0 - 3.5 gives a weight of 0.5. SchemeColors takes the time, so both schemes must be
    // evaluated at 4.0 before mixing.
    moire.SchemeColors(0, 4.0f, &p1, &p2, &pback);
    moire.SchemeColors(now, 4.0f, &c1, &c2, &back);
    ExpectColor(moire.GetColor1(),
                {p1.r + (c1.r - p1.r) * 0.5f, p1.g + (c1.g - p1.g) * 0.5f, p1.b + (c1.b - p1.b) * 0.5f, 1.0f});
    ExpectColor(moire.GetBackColor(), {pback.r + (back.r - pback.r) * 0.5f, pback.g + (back.g - pback.g) * 0.5f,
                                       pback.b + (back.b - pback.b) * 0.5f, 1.0f});

    // Kept before the next Advance: at 4.6 the blend is 1.1 seconds old, so that call only ends it
    // and leaves the colours alone. The pure new scheme appears from 4.7 on.
    const CMoireScreensaver::Color last = moire.GetColor1();
    moire.Advance(4.6f);  // the blend ends: the colours stay for this frame
    EXPECT_EQ(moire.GetSchemeSwitch().previous, -1);
    ExpectColor(moire.GetColor1(), last);
    moire.Advance(4.7f);
    moire.SchemeColors(now, 4.7f, &c1, &c2, &back);
    ExpectColor(moire.GetColor1(), c1);
}

// The scheme interval stays at 1000, so scheme 0 holds throughout and SchemeColors(0, t) is the
// undimmed reference for each step.
TEST(MoireScreensaver, MeshAndTextureFadesScaleTheSameColoursInOneFrame) {
    MoireSettings s = FullScreen();
    s.meshInterval = s.textureInterval = 3;
    CMoireScreensaver moire(nullptr, s);
    CMoireScreensaver::Color c1, c2, back;
    moire.Advance(1.0f);
    // Both changes were armed for 1.0 + 3 = 4.0, so 4.5 is past them and becomes the start of both
    // fades.
    moire.Advance(4.5f);  // both trigger: fades start, nothing dimmed yet
    EXPECT_EQ(moire.GetMeshSwitch().fadeStart, 4.5f);
    EXPECT_EQ(moire.GetTextureSwitch().fadeStart, 4.5f);
    moire.SchemeColors(0, 4.5f, &c1, &c2, &back);
    ExpectColor(moire.GetColor1(), c1);

    moire.Advance(4.75f);  // each fade dims by a quarter, one after the other
    moire.SchemeColors(0, 4.75f, &c1, &c2, &back);
    // 0.25 seconds into the fades each factor is 0.75. They multiply, leaving 0.5625 of the
    // scheme's colour.
    ExpectColor(moire.GetColor1(), Scaled(c1, 0.75f * 0.75f));
    ExpectColor(moire.GetBackColor(), Scaled(back, 0.75f * 0.75f));
    EXPECT_EQ(moire.GetMeshSwitch().index, 0);

    moire.Advance(6.0f);  // black; the indices change in the dark
    EXPECT_EQ(Argb(moire.GetColor1()), 0u);
    EXPECT_NE(moire.GetMeshSwitch().index, 0);
    EXPECT_NE(moire.GetTextureSwitch().index, 0);
    // Remembered to show that a fade changes the index once: it must be the same while fading in.
    const int mesh = moire.GetMeshSwitch().index;

    moire.Advance(7.0f);  // fading in again
    moire.SchemeColors(0, 7.0f, &c1, &c2, &back);
    // 7.0 is 2.5 seconds after the start, half way through fading in, so the two factors of 0.5
    // leave a quarter.
    ExpectColor(moire.GetColor2(), Scaled(c2, 0.5f * 0.5f));
    EXPECT_EQ(moire.GetMeshSwitch().index, mesh);

    moire.Advance(7.6f);  // the fades are over (the next change is armed for 7.75)
    // A fadeStart of 0 stands for no fade running. 7.6 is 3.1 seconds after the start, yet still
    // before the next change could begin a new fade.
    EXPECT_EQ(moire.GetMeshSwitch().fadeStart, 0.0f);
    EXPECT_EQ(moire.GetMeshSwitch().previous, -1);
    moire.SchemeColors(0, 7.6f, &c1, &c2, &back);
    ExpectColor(moire.GetColor1(), c1);
}

TEST(MoireScreensaver, DrawsMovingFringesOnARealDevice) {
    TestSupport::GlContext gl;
    REQUIRE_GL(gl);
    TestSupport::ScopedDataSetDir dir;
    Platform::Device& dev = gl.Device();
    Vok::TextureManager::Create(&dev);
    {
        // The inner scope destroys the screensaver, and with it the textures it holds, before the
        // TextureManager is destroyed below.
        CMoireScreensaver moire(&dev, FullScreen());
        EXPECT_EQ(moire.SelectDevice(3), 3);
        ASSERT_EQ(moire.RestoreDevice(), CMoireScreensaver::RESULT_OK);
        // A reference, not a copy: the checks after InvalidateDevice and the second RestoreDevice
        // read the live record through it.
        const CMoireScreensaver::DeviceRecord& rec = moire.GetRecord(3);
        // At 20 bytes a vertex these are 12, 6 and 144 vertices.
        const unsigned int bytes[3] = {240, 120, 2880};
        for (int k = 0; k < 3; ++k) {
            ASSERT_NE(rec.pMesh[k], nullptr);
            EXPECT_EQ(rec.pMesh[k]->GetLength(), bytes[k]);
            EXPECT_EQ(moire.GetVertexNum(k) * 20, static_cast<int>(bytes[k]));
        }
        for (auto* tex : rec.pTexture) ASSERT_NE(tex, nullptr);
        for (auto* vb : moire.GetRecord(0).pMesh) EXPECT_EQ(vb, nullptr);

        // Cleared once, before both frames, so the second is drawn over the first.
        dev.Clear(0xFF000000u);
        dev.SetRenderState(Platform::RenderState::ZEnable, 0);
        std::vector<uint32_t> frames[2];
        // No switch is due between these times, so any difference between the two frames comes
        // from the passing of time alone.
        const float times[2] = {10.0f, 11.5f};
        for (int i = 0; i < 2; ++i) {
            moire.Advance(times[i]);
            EXPECT_EQ(moire.Draw(), 0);
            frames[i] = gl.ReadPixels();
            const uint32_t back = Argb(moire.GetBackColor());
            int other = 0;
            for (uint32_t p : frames[i]) other += p != back;
            EXPECT_GT(other, 640 * 480 / 4) << "frame " << i << " is mostly the background " << std::hex << back;
            // Draw has to close the scene it opens; the test never calls BeginScene or EndScene
            // itself.
            EXPECT_FALSE(dev.InScene());
        }
        int differ = 0;
        for (size_t i = 0; i < frames[0].size(); ++i) differ += frames[0][i] != frames[1][i];
        EXPECT_GT(differ, 640 * 480 / 4);

        // Proc runs on the framework's timer.
        EXPECT_EQ(moire.Proc(), 0);
        EXPECT_GT(moire.GetTime(), 0.0f);

        // Invalidating empties the record but keeps the selection, so the next RestoreDevice fills
        // record 3 again.
        EXPECT_EQ(moire.InvalidateDevice(), 0);
        for (auto* vb : rec.pMesh) EXPECT_EQ(vb, nullptr);
        for (auto* tex : rec.pTexture) EXPECT_EQ(tex, nullptr);
        // Restored again, the record is rebuilt; the destructor releases it.
        ASSERT_EQ(moire.RestoreDevice(), CMoireScreensaver::RESULT_OK);
        EXPECT_NE(rec.pMesh[2], nullptr);
    }
    Vok::TextureManager::Destroy();
}

TEST(MoireScreensaver, AnInstanceRestoredWithoutSelectingARecordUsesRecordZeroAndTheTeardownReleasesIt) {
    TestSupport::GlContext gl;
    REQUIRE_GL(gl);
    TestSupport::ScopedDataSetDir dir;
    Vok::TextureManager::Create(&gl.Device());
    // Restored before any SelectDevice: record 0, which the teardown releases.
    Vok::g_pMoireScreensaver = new CMoireScreensaver(&gl.Device(), FullScreen());
    ASSERT_EQ(Vok::g_pMoireScreensaver->RestoreDevice(), CMoireScreensaver::RESULT_OK);
    EXPECT_NE(Vok::g_pMoireScreensaver->GetRecord(0).pMesh[0], nullptr);
    // Ownership goes to this call, which must also null the global pointer; the test itself never
    // deletes the instance.
    Vok::SystemOffer::Destroy();
    EXPECT_EQ(Vok::g_pMoireScreensaver, nullptr);
}
