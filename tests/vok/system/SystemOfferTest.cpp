/*
 * Follows the shared SystemOffer through one whole life: teardown before any start, start-up, a
 * repeated start-up, and two teardowns. The input and audio globals must appear and vanish
 * together with it.
 */
#include "vok/system/SystemOffer.h"

#include <gtest/gtest.h>

#include "support/GlContext.h"
#include "support/TestSupport.h"
#include "vok/system/Controller.h"
#include "vok/system/DirectAudio.h"
#include "wbt/InputManager.h"

namespace {

TEST(SystemOffer, StartsUpOnceAndTearsDownWhateverThereIs) {
    TestSupport::ScopedDataSetDir dir;
    TestSupport::GlContext gl;
    REQUIRE_GL(gl);
    Platform::Window* window = &gl.Window();

    Vok::SystemOffer::Destroy();  // nothing made yet: nothing happens

    Vok::SystemOffer::Create(window, &gl.Device(), 640, 480);
    Vok::SystemOffer* first = Vok::SystemOffer::Get();
    // Kept to prove below that the repeated start-up leaves the same objects in place.
    InputManager* input = g_pInputMan;
    DirectAudio* audio = g_pAudio;
    ASSERT_NE(input, nullptr);
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(input->GetHwnd(), window);

    // A second start-up changes nothing, not even the screen size.
    Vok::SystemOffer::Create(nullptr, nullptr, 320, 240);
    // The null window and device and the 320 by 240 size passed above would show up in these
    // checks if the second call had any effect.
    EXPECT_EQ(Vok::SystemOffer::Get(), first);
    EXPECT_EQ(g_pInputMan, input);
    EXPECT_EQ(g_pAudio, audio);
    EXPECT_EQ(first->GetHwnd(), window);
    EXPECT_EQ(first->GetHinstance(), nullptr);  // no instance handle on this platform
    EXPECT_EQ(first->GetDevice(), &gl.Device());
    EXPECT_EQ(first->GetScreenW(), 640);
    EXPECT_EQ(first->GetScreenH(), 480);

    Vok::SystemOffer::Destroy();
    EXPECT_EQ(g_pInputMan, nullptr);
    EXPECT_EQ(g_pAudio, nullptr);
    Vok::SystemOffer::Destroy();  // a second teardown: nothing left to do
    // After teardown, asking for either instance must end in the fatal report rather than return
    // null.
    EXPECT_FATAL(Vok::SystemOffer::Get(), "Func=Vok::SystemOffer::Get\nmes=m_pInstance");
    EXPECT_FATAL(Vok::Controller::Get(), "mes=g_pInstance");
}

}  // namespace
