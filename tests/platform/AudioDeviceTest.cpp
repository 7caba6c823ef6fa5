// The mixer's output device and SDL's sound system: whatever the opening gives (a device, or none
// because the driver cannot open one), the sound system is started at most once per mixer and is
// as the mixer found it once the device is closed or the mixer has gone; a mixer that never opens
// a device never starts it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/Audio.h"
#include "support/TestSupport.h"

namespace {

// SDL's "disk" driver with its output file in a folder of the test's own: a folder that does not
// exist makes the opening fail after the driver itself has started.
class DiskDriver {
public:
    explicit DiskDriver(const std::string& file) {
        const char* driver = std::getenv("SDL_AUDIODRIVER");
        const char* out = std::getenv("SDL_DISKAUDIOFILE");
        m_hadDriver = driver != nullptr;
        m_hadOut = out != nullptr;
        if (driver) m_driver = driver;
        if (out) m_out = out;
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    }
    ~DiskDriver() {
        if (m_hadDriver) setenv("SDL_AUDIODRIVER", m_driver.c_str(), 1);
        else unsetenv("SDL_AUDIODRIVER");
        if (m_hadOut) setenv("SDL_DISKAUDIOFILE", m_out.c_str(), 1);
        else unsetenv("SDL_DISKAUDIOFILE");
    }

private:
    bool m_hadDriver = false, m_hadOut = false;
    std::string m_driver, m_out;
};

bool SoundSystemUp() { return SDL_WasInit(SDL_INIT_AUDIO) != 0; }

}  // namespace

TEST(AudioDevice, AFailedOpeningLeavesTheSoundSystemAsItWasOnceTheMixerCloses) {
    TestSupport::ScopedWorkDir dir;
    ASSERT_FALSE(SoundSystemUp());
    DiskDriver disk((dir.Path() / "missing" / "out.raw").string());
    {
        Platform::AudioMixer mixer;
        std::string first, second;
        EXPECT_FALSE(mixer.OpenDevice(&first));
        EXPECT_FALSE(first.empty());
        EXPECT_FALSE(mixer.HasDevice());
        EXPECT_FALSE(mixer.OpenDevice(&second));  // a second try fails the same way
        EXPECT_EQ(second, first);
        mixer.CloseDevice();
        EXPECT_FALSE(SoundSystemUp());
        EXPECT_FALSE(mixer.OpenDevice(&second));  // and after a close
        EXPECT_EQ(second, first);
    }
    EXPECT_FALSE(SoundSystemUp());  // the mixer's end closes what the last try left
}

TEST(AudioDevice, OpeningAndClosingTwiceAndTwoMixers) {
    TestSupport::ScopedWorkDir dir;
    ASSERT_FALSE(SoundSystemUp());
    DiskDriver disk((dir.Path() / "out.raw").string());
    Platform::AudioMixer a, b;
    std::string error;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(a.OpenDevice(&error)) << error;
        EXPECT_TRUE(a.OpenDevice(&error));  // already open
        EXPECT_TRUE(a.HasDevice());
        a.CloseDevice();
        EXPECT_FALSE(a.HasDevice());
        EXPECT_FALSE(SoundSystemUp());
        a.CloseDevice();  // closing a closed mixer changes nothing
    }
    // A mixer that fails beside one that plays: each closes its own share.
    ASSERT_TRUE(a.OpenDevice(&error)) << error;
    {
        DiskDriver broken((dir.Path() / "missing" / "out.raw").string());
        EXPECT_FALSE(b.OpenDevice(&error));
    }
    b.CloseDevice();
    EXPECT_TRUE(SoundSystemUp());
    EXPECT_TRUE(a.HasDevice());
    a.CloseDevice();
    EXPECT_FALSE(SoundSystemUp());
}

TEST(AudioDevice, AMixerThatNeverOpensNeverStartsTheSoundSystem) {
    ASSERT_FALSE(SoundSystemUp());
    {
        auto mixer = std::make_unique<Platform::AudioMixer>(22050);
        float out[64] = {};
        mixer->Mix(out, 32);
        EXPECT_FALSE(SoundSystemUp());
        mixer->CloseDevice();
    }
    EXPECT_FALSE(SoundSystemUp());
}
