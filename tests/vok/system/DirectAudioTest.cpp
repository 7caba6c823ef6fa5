/*
 * Tests the sound engine from file loading to mixed output. Most tests use the offline fixture,
 * where the test pulls the mixed samples itself, so results are exact and need no waiting. Clips
 * are patterns that can be recognised in the output sample by sample. A second fixture plays
 * through SDL's disk driver, where an audio thread mixes on its own and positions are known only
 * roughly. Other tests cover file formats, damaged input, the shared SoundFont, the handle class
 * and a machine without a sound device.
 */
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "../../../tools/datagen/SoundMaker.h"
#include "platform/Audio.h"
#include "platform/CodePage.h"
#include "platform/Dialog.h"
#include "support/TestSupport.h"
#include "vok/system/Audio.h"
#include "vok/system/DirectAudio.h"

namespace {

using Samples = std::vector<int16_t>;  // interleaved stereo

// A stereo clip at 44100 Hz whose samples are a pattern of its own (seed), so that the clip can
// be found in the mixed output.
Samples Pattern(int seed, size_t frames) {
    Samples s(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        // For seed 1 the left side stays within 550..1449; its first frame is 1000 + 11 - 450 =
        // 561. The sides have opposite signs and no sample is zero for the seeds used, so silence
        // and swapped sides both show up.
        s[2 * i] = static_cast<int16_t>(seed * 1000 + int((i * 37 + size_t(seed) * 11) % 900) - 450);
        s[2 * i + 1] = static_cast<int16_t>(-seed * 1000 - int(i % 20000) / 10);  // no repeat within a clip
    }
    return s;
}

std::string WriteClip(const std::string& name, const Samples& s) {
    TestSupport::WriteFile(name, SoundMaker::Wave16(s, 2, 44100));
    return name;
}

// Widens byte by byte, which is right for ASCII names only.
std::wstring W(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// Playback moves on by the given number of frames, so successive calls return successive stretches
// of the output.
Samples MixOffline(DirectAudio& audio, size_t frames) {
    Samples out(frames * 2);
    audio.GetMixer()->MixS16(out.data(), static_cast<int>(frames));
    return out;
}

bool IsSilent(const Samples& s) {
    return std::all_of(s.begin(), s.end(), [](int16_t v) { return v == 0; });
}

// The bounds from and to count samples, not frames, so one second of stereo at 44100 Hz spans
// 88200 of them. An empty range gives 0.
double Rms(const Samples& s, size_t from = 0, size_t to = SIZE_MAX) {
    to = std::min(to, s.size());
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
    return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
}

// Number of places where the first frames of the clip appear in the output.
int CountStarts(const Samples& out, const Samples& clip, size_t frames = 32) {
    int count = 0;
    auto needleEnd = clip.begin() + std::ptrdiff_t(frames * 2);
    // After a hit the search goes on one sample later, so the same start is not counted twice.
    for (auto it = out.begin();; ++it) {
        it = std::search(it, out.end(), clip.begin(), needleEnd);
        if (it == out.end()) return count;
        ++count;
    }
}

// The range must lie inside s; nothing is clipped here.
Samples Slice(const Samples& s, size_t fromFrame, size_t frames) {
    return Samples(s.begin() + std::ptrdiff_t(fromFrame * 2), s.begin() + std::ptrdiff_t((fromFrame + frames) * 2));
}

// A short MIDI tune: three notes on a piano, then the end of the track.
std::string ShortMidi() {
    // With 480 ticks to a quarter note of 500000 microseconds, 1440 ticks last 1.5 seconds.
    return SoundMaker::MidiFile(480, 500000, {{0, 0}},
                                {{0, 400, 0, 60, 100}, {480, 400, 0, 64, 100}, {960, 400, 0, 67, 100}}, 1440);
}

// Channel c sounds at freq * (c + 1), so the two sides of a stereo tone differ by an octave and a
// mix-up of channels changes the result.
Samples Tone(int channels, int rate, double seconds, double freq) {
    Samples s(size_t(seconds * rate) * size_t(channels));
    for (size_t i = 0; i < s.size() / size_t(channels); ++i)
        for (int c = 0; c < channels; ++c)
            s[i * size_t(channels) + size_t(c)] =
                SoundMaker::ToS16(0.5 * std::sin(2 * 3.14159265358979 * freq * (c + 1) * double(i) / rate));
    return s;
}

// The Ogg page checksum: CRC-32 of polynomial 0x04C11DB7, not reflected, starting from 0.
uint32_t OggCrc(const unsigned char* p, size_t n) {
    uint32_t crc = 0;
    for (size_t i = 0; i < n; ++i) {
        crc ^= uint32_t(p[i]) << 24;
        for (int k = 0; k < 8; ++k) crc = crc & 0x80000000u ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

// The stream with its last page claiming another granule position, i.e. another length of the
// whole stream in samples.
std::string WithLastGranule(std::string ogg, uint64_t granule) {
    // Finds the last page by its capture pattern. The granule position is the eight bytes from
    // offset 6, least significant first.
    auto* p = reinterpret_cast<unsigned char*>(&ogg[ogg.rfind("OggS")]);
    for (int i = 0; i < 8; ++i) p[6 + i] = static_cast<unsigned char>(granule >> (8 * i));
    // The checksum is computed with its own four bytes set to zero, so they are cleared first and
    // filled in at the end. With a wrong checksum a decoder would drop the page and the claim
    // would go unnoticed.
    std::memset(p + 22, 0, 4);
    // A page is 27 fixed bytes, a table with one byte per segment, and the segments themselves.
    // Two segments of 255 and 10 bytes give 27 + 2 + 265 = 294.
    size_t len = 27 + size_t(p[26]);
    for (size_t i = 0; i < p[26]; ++i) len += p[27 + i];
    const uint32_t crc = OggCrc(p, len);
    for (int i = 0; i < 4; ++i) p[22 + i] = static_cast<unsigned char>(crc >> (8 * i));
    return ogg;
}

// Limits the process's address space to what it has mapped now and the given bytes more.
void LimitAddressSpace(size_t more) {
    std::ifstream status("/proc/self/status");
    size_t kib = 0;
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmSize:", 0) == 0) kib = std::stoul(line.substr(7));
    const rlim_t limit = rlim_t(kib) * 1024 + more;
    // The hard limit is lowered along with the soft one, so an ordinary process cannot raise it
    // again. Call this only in a child process that is about to end.
    const rlimit r{limit, limit};
    setrlimit(RLIMIT_AS, &r);
}

// The engine runs without an output device: sound advances only when a test calls MixOffline,
// which makes the results repeatable.
class OfflineAudio : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::SetDialogsEnabled(false);
        ASSERT_EQ(audio.InitOffline(44100), 1);
    }
    // Declared before audio, so it is constructed first and destroyed last, and the engine lives
    // entirely inside the scratch folder.
    TestSupport::ScopedWorkDir dir;
    DirectAudio audio;
};

// ---- playing --------------------------------------------------------------------------------

TEST_F(OfflineAudio, PlayPutsTheSamplesIntoTheOutputOnce) {
    Samples a = Pattern(1, 3000);
    ASSERT_TRUE(audio.Load(W(WriteClip("a.wav", a)), 11));
    EXPECT_TRUE(IsSilent(MixOffline(audio, 500)));  // loaded, silent
    audio.Play(11);
    EXPECT_TRUE(audio.IsPlaying(11));
    Samples out = MixOffline(audio, 4000);
    // The clip already has the mixer's rate and channel count, so it can be compared exactly, from
    // the first frame on.
    EXPECT_EQ(Slice(out, 0, 3000), a);
    EXPECT_TRUE(IsSilent(Slice(out, 3000, 1000)));
    EXPECT_FALSE(audio.IsPlaying(11));
}

TEST_F(OfflineAudio, PlayOfASoundingSoundStartsItOver) {
    Samples a = Pattern(1, 3000);
    ASSERT_TRUE(audio.Load(W(WriteClip("a.wav", a)), 11));
    audio.Play(11);
    MixOffline(audio, 1000);
    audio.Play(11);
    Samples out = MixOffline(audio, 3000);
    // The output equals the clip alone, so the first run was dropped and not mixed in with the new
    // one.
    EXPECT_EQ(out, a);
}

TEST_F(OfflineAudio, SoundsMixTogether) {
    Samples a = Pattern(1, 1000), b = Pattern(2, 1000);
    ASSERT_TRUE(audio.Load(W(WriteClip("a.wav", a)), 5));
    ASSERT_TRUE(audio.Load(W(WriteClip("b.wav", b)), 6));
    audio.Play(5);
    audio.Play(6);
    Samples out = MixOffline(audio, 1000);
    // Two of these patterns added together stay far below the 16-bit limits, so the plain sum is
    // exact and no clipping gets in the way.
    for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], a[i] + b[i]) << i;
}

TEST_F(OfflineAudio, LoopingAndTheOneLoopingSound) {
    Samples a = Pattern(1, 1000), b = Pattern(2, 1000);
    ASSERT_TRUE(audio.Load(W(WriteClip("a.wav", a)), 0));
    ASSERT_TRUE(audio.Load(W(WriteClip("b.wav", b)), 1));
    audio.PlayLoop(0);
    Samples out = MixOffline(audio, 3500);  // keeps sounding past its length
    // Starts fall at frames 0, 1000, 2000 and 3000 of the 3500.
    EXPECT_EQ(CountStarts(out, a), 4);
    EXPECT_EQ(Slice(out, 2000, 1000), a);

    audio.PlayLoop(0);  // already looping: not restarted
    out = MixOffline(audio, 500);
    // The 3500 frames before left the loop in the middle of its clip, so an undisturbed loop
    // continues at frame 500.
    EXPECT_EQ(out, Slice(a, 500, 500));

    audio.PlayLoop(1);  // replaces the first
    out = MixOffline(audio, 2500);
    EXPECT_FALSE(audio.IsPlaying(0));
    EXPECT_EQ(CountStarts(out, b), 3);
    EXPECT_EQ(CountStarts(out, a), 0);
    EXPECT_EQ(Slice(out, 0, 1000), b);
}

TEST_F(OfflineAudio, OneShotsPlayBesideTheLoopAndPlayEndsALoopIntoOneRun) {
    Samples a = Pattern(1, 1000), b = Pattern(2, 300);
    ASSERT_TRUE(audio.Load(W(WriteClip("a.wav", a)), 0));
    ASSERT_TRUE(audio.Load(W(WriteClip("b.wav", b)), 7));
    audio.PlayLoop(0);
    audio.Play(7);
    Samples out = MixOffline(audio, 1000);
    // The one-shot lasts 300 frames, which are 600 interleaved samples.
    for (size_t i = 0; i < 600; ++i) ASSERT_EQ(out[i], a[i] + b[i]);
    EXPECT_TRUE(audio.IsPlaying(0));
    audio.Play(0);  // the looping sound starts over and plays once
    out = MixOffline(audio, 2000);
    EXPECT_EQ(Slice(out, 0, 1000), a);
    EXPECT_TRUE(IsSilent(Slice(out, 1000, 1000)));
}

TEST_F(OfflineAudio, StopOfAnIdAndOf999) {
    Samples a = Pattern(1, 1000), b = Pattern(2, 1000);
    ASSERT_TRUE(audio.Load(W(WriteClip("a.wav", a)), 0));
    ASSERT_TRUE(audio.Load(W(WriteClip("b.wav", b)), 5));
    audio.PlayLoop(0);
    audio.Play(5);
    audio.Stop(42);  // not loaded: nothing
    audio.Stop(5);
    Samples out = MixOffline(audio, 500);
    EXPECT_EQ(out, Slice(a, 0, 500));
    audio.Play(5);
    // The reserved id stands for all sounds: it ends the loop and the one-shot together.
    audio.Stop(RESERVED_SOUND_ID);
    EXPECT_TRUE(IsSilent(MixOffline(audio, 3000)));
    EXPECT_FALSE(audio.IsPlaying(0));
    EXPECT_FALSE(audio.IsPlaying(5));
    audio.Play(1234);  // an id that holds no sound: nothing
    EXPECT_TRUE(IsSilent(MixOffline(audio, 100)));
}

// ---- formats ----------------------------------------------------------------------------------

TEST_F(OfflineAudio, WaveFormatsAreConvertedToTheMixersFormat) {
    struct Case {
        const char* name;
        std::string file;
        size_t frames;  // expected at 44100 Hz
    };
    std::vector<uint8_t> pcm8(2205);
    // The first 1000 samples are silence and the rest a constant level, so both can be checked
    // after conversion.
    for (size_t i = 0; i < pcm8.size(); ++i) pcm8[i] = i < 1000 ? 0x80 : 0xC0;
    const Case cases[] = {
        {"16-bit mono 44100", SoundMaker::Wave16(Tone(1, 44100, 0.1, 440), 1, 44100), 4410},
        {"16-bit stereo 22050", SoundMaker::Wave16(Tone(2, 22050, 0.1, 440), 2, 22050), 4410},
        {"16-bit mono 11025", SoundMaker::Wave16(Tone(1, 11025, 0.2, 300), 1, 11025), 8820},
        {"8-bit mono 22050", SoundMaker::Wave8(pcm8, 1, 22050), 4410},
        {"16-bit stereo 48000", SoundMaker::Wave16(Tone(2, 48000, 0.1, 440), 2, 48000), 4410},
        {"16-bit mono 1000, the lowest rate", SoundMaker::Wave16(Tone(1, 1000, 0.1, 110), 1, 1000), 4410},
    };
    int id = 20;
    for (const Case& c : cases) {
        TestSupport::WriteFile("x.wav", c.file);
        ASSERT_TRUE(audio.Load(L"x.wav", id)) << c.name;
        audio.Play(id);
        // Mixes 200 frames more than expected, so a sound that runs too long is noticed as well as
        // one that is too short.
        Samples out = MixOffline(audio, c.frames + 200);
        size_t last = 0;
        for (size_t i = 0; i < out.size(); ++i)
            if (out[i] != 0) last = i / 2;
        // The tolerance of 40 frames allows for resampling at the end of the sound and for a tone
        // that ends near zero.
        EXPECT_NEAR(double(last), double(c.frames), 40.0) << c.name;
        EXPECT_GT(Rms(out), 1000.0) << c.name;
        audio.Stop(id);
        ++id;
    }
    // A mono sound goes to both sides; 8-bit 0x80 is silence, 0xC0 half the positive range.
    TestSupport::WriteFile("m.wav", SoundMaker::Wave8(pcm8, 1, 44100));
    ASSERT_TRUE(audio.Load(L"m.wav", 40));
    audio.Play(40);
    Samples out = MixOffline(audio, 2205);
    EXPECT_EQ(out[2 * 500], 0);
    // The sample is (0xC0 - 0x80) * 256 = 64 * 256 = 16384. Frame 1500 lies in the loud part and
    // frame 500 in the silent one.
    EXPECT_EQ(out[2 * 1500], 16384);
    EXPECT_EQ(out[2 * 1500 + 1], 16384);
}

TEST_F(OfflineAudio, OggVorbisDecodesToTheWaveImageAndPlays) {
    for (int channels : {1, 2}) {
        const int rate = 22050;
        Samples src = Tone(channels, rate, 0.5, 440);
        TestSupport::WriteFile("t.ogg", SoundMaker::EncodeOgg(src, channels, rate, 0.4f));
        std::vector<unsigned char> image;
        ASSERT_EQ(DecodeOggToWave("t.ogg", &image), 1);
        const size_t n = src.size() * 2;  // the whole stream, sample for sample
        // The header takes 46 bytes: 12 for RIFF and WAVE, 8 + 18 for the format chunk and 8 for
        // the head of the data chunk. The RIFF size leaves out its own first 8 bytes, hence 38 + n
        // below.
        ASSERT_EQ(image.size(), 46 + n) << channels;
        std::string expect = "RIFF";
        SoundMaker::PutLE(expect, uint32_t(38 + n), 4);
        expect += "WAVEfmt ";
        SoundMaker::PutLE(expect, 18, 4);
        SoundMaker::PutLE(expect, 1, 2);
        SoundMaker::PutLE(expect, uint32_t(channels), 2);
        SoundMaker::PutLE(expect, rate, 4);
        SoundMaker::PutLE(expect, uint32_t(rate * channels * 2), 4);
        SoundMaker::PutLE(expect, uint32_t(channels * 2), 2);
        SoundMaker::PutLE(expect, 16, 2);
        // The size of the format extension, which is empty. It is the reason the format chunk has
        // 18 bytes and not 16.
        SoundMaker::PutLE(expect, 0, 2);
        expect += "data";
        SoundMaker::PutLE(expect, uint32_t(n), 4);
        EXPECT_EQ(std::string(image.begin(), image.begin() + 46), expect) << channels;
        // Lossy, but close to the source.
        Samples decoded(n / 2);
        std::memcpy(decoded.data(), image.data() + 46, n);
        Samples diff(decoded.size());
        for (size_t i = 0; i < diff.size(); ++i) diff[i] = int16_t(decoded[i] - src[i]);
        // The error must stay below a tenth of the signal. A shift by a few samples would already
        // break this, so it checks the alignment too.
        EXPECT_LT(Rms(diff), Rms(src) * 0.1) << channels;

        ASSERT_TRUE(audio.Load(L"t.ogg", 3));
        audio.Play(3);
        Samples out = MixOffline(audio, 22050);
        // The tone lasts 22050 output frames. The first 15000 are measured, well before its end.
        EXPECT_GT(Rms(out, 0, 30000), 5000.0) << channels;
    }
}

// A stream whose last page claims an enormous length: the claim sizes no buffer beyond a bound,
// the stream decodes to what it holds, and where memory runs out the load fails without a crash.
TEST(OggVorbisDeathTest, ALengthClaimBeyondTheStreamNeitherCrashesNorTakesItsMemory) {
    if (TestSupport::UNDER_ADDRESS_SANITIZER)
        GTEST_SKIP() << "the address sanitizer's shadow memory does not fit under an address-space limit";
    TestSupport::ScopedWorkDir dir;
    const std::string ogg = SoundMaker::EncodeOgg(Tone(1, 22050, 6.0, 440), 1, 22050, 0.4f);
    TestSupport::WriteFile("t.ogg", ogg);
    std::vector<unsigned char> image;
    ASSERT_EQ(DecodeOggToWave("t.ogg", &image), 1);
    // The size of the honest stream is the yardstick for the one with the false length.
    const size_t whole = image.size();
    TestSupport::WriteFile("long.ogg", WithLastGranule(ogg, 0x7000000000000000ull));
    struct Case {
        size_t memory;  // address space left to the process
        bool loads;
    };
    for (const Case& c : {Case{size_t(256) << 20, true}, Case{size_t(16) << 20, false}}) {
        // The limit is set inside the child, so the test process keeps its own address space. The
        // child exits with 0 only if decoder and Load both behaved as the case expects; a crash or
        // another exit code fails the test.
        EXPECT_EXIT(
            {
                LimitAddressSpace(c.memory);
                std::vector<unsigned char> decoded;
                const bool ok = DecodeOggToWave("long.ogg", &decoded) == 1;
                // The last packet is no longer cut to the stream's length: a little more sound.
                const bool whole_ = ok && decoded.size() >= whole && decoded.size() < whole + 4096;
                DirectAudio audio;
                audio.InitOffline(44100);
                const bool loaded = audio.Load(L"long.ogg", 3);
                std::_Exit(ok == c.loads && loaded == c.loads && (!ok || whole_) ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << c.memory;
    }
}

TEST_F(OfflineAudio, OnlyTheExactExtensionOggIsDecoded) {
    std::string ogg = SoundMaker::EncodeOgg(Tone(1, 22050, 0.2, 440), 1, 22050, 0.4f);
    TestSupport::WriteFile("up.OGG", ogg);
    TestSupport::WriteFile("up.ogg", ogg);
    // Both files hold the same valid stream, so the spelling of the extension alone decides.
    EXPECT_FALSE(audio.Load(L"up.OGG", 3));
    EXPECT_FALSE(audio.IsLoaded(3));
    EXPECT_TRUE(audio.Load(L"up.ogg", 3));
    std::vector<unsigned char> image;
    EXPECT_EQ(DecodeOggToWave("missing.ogg", &image), 0);
    // Begins with the page mark but has no valid page behind it, so the decoder has to look
    // further than the first four bytes.
    TestSupport::WriteFile("bad.ogg", "OggS this is no vorbis stream at all");
    EXPECT_EQ(DecodeOggToWave("bad.ogg", &image), 0);
}

TEST_F(OfflineAudio, MidiMakesSoundAndAOneShotEnds) {
    if (Platform::FindSoundFont().empty()) GTEST_SKIP() << "no General MIDI SoundFont installed";
    TestSupport::WriteFile("m.mid", ShortMidi());
    TestSupport::WriteFile("m.MID", ShortMidi());  // the content decides, not the name
    ASSERT_TRUE(audio.Load(L"m.mid", 2));
    ASSERT_TRUE(audio.Load(L"m.MID", 4));
    audio.Play(2);
    Samples out = MixOffline(audio, 44100);
    EXPECT_GT(Rms(out), 300.0);
    bool ended = false;
    // The notes fade out after the last event, so the end is awaited second by second, for at most
    // 20 seconds.
    for (int i = 0; i < 20 && !ended; ++i) {
        MixOffline(audio, 44100);
        ended = !audio.IsPlaying(2);
    }
    EXPECT_TRUE(ended);

    audio.PlayLoop(4);  // loops past its length of 1.5 s
    MixOffline(audio, 44100 * 3);
    EXPECT_TRUE(audio.IsPlaying(4));
    EXPECT_GT(Rms(MixOffline(audio, 22050)), 300.0);
    audio.Stop(4);
    // Gives the released notes a tenth of a second to die away before silence is measured.
    MixOffline(audio, 4410);
    EXPECT_LT(Rms(MixOffline(audio, 4410)), 5.0);
}

// However many MIDI sounds are loaded, replaced or unloaded, the SoundFont is read once, at the
// first of them; and every one of them sounds exactly as it does alone.
TEST_F(OfflineAudio, MidiSoundsShareOneSoundFont) {
    if (Platform::FindSoundFont().empty()) GTEST_SKIP() << "no General MIDI SoundFont installed";
    TestSupport::WriteFile("a.mid", ShortMidi());
    TestSupport::WriteFile(
        "b.mid", SoundMaker::MidiFile(480, 400000, {{0, 73}, {1, 33}},
                                      {{0, 900, 0, 72, 90}, {0, 900, 1, 36, 90}, {960, 400, 0, 74, 80}}, 1920));
    // Plays a file in an engine of its own, which gives the reference that the shared case must
    // match sample for sample.
    auto alone = [](const std::wstring& file) {
        DirectAudio solo;
        EXPECT_EQ(solo.InitOffline(44100), 1);
        EXPECT_TRUE(solo.Load(file, 1));
        solo.Play(1);
        return MixOffline(solo, 44100 * 2);
    };
    const Samples soloA = alone(L"a.mid"), soloB = alone(L"b.mid");
    ASSERT_GT(Rms(soloA), 300.0);
    ASSERT_GT(Rms(soloB), 300.0);

    // The solo engines above have already read the SoundFont, so the count is compared with its
    // value here and not with zero.
    const int before = Platform::SoundFontLoads();
    // Odd ids get a.mid and even ids b.mid, so id 3 holds a.mid until the next line replaces it.
    for (int id = 1; id <= 8; ++id) ASSERT_TRUE(audio.Load(id % 2 ? L"a.mid" : L"b.mid", id));
    ASSERT_TRUE(audio.Load(L"b.mid", 3));  // replaces a.mid under id 3
    EXPECT_EQ(Platform::SoundFontLoads(), before + 1);

    struct Case {
        int id;
        const Samples& expected;
    };
    for (const Case& c : {Case{5, soloA}, Case{3, soloB}, Case{8, soloB}, Case{1, soloA}}) {
        audio.Play(c.id);
        EXPECT_EQ(MixOffline(audio, 44100 * 2), c.expected) << "sound " << c.id;
        audio.Stop(999);
        // Lets the stopped notes fade. Their remains would otherwise be mixed into the next sound
        // and spoil the exact comparison.
        MixOffline(audio, 4410);
    }

    audio.UnloadAll();
    ASSERT_TRUE(audio.Load(L"a.mid", 2));
    audio.Play(2);
    EXPECT_EQ(MixOffline(audio, 44100 * 2), soloA);
    // Unloading every sound and loading one again did not read the SoundFont a second time.
    EXPECT_EQ(Platform::SoundFontLoads(), before + 1);
}

// Reading the SoundFont takes the loading thread alone: no team of threads is started for it (one
// would spin on after the load, taking several times the CPU of the load itself).
TEST_F(OfflineAudio, ReadingTheSoundFontStartsNoThreads) {
    if (Platform::FindSoundFont().empty()) GTEST_SKIP() << "no General MIDI SoundFont installed";
    TestSupport::WriteFile("a.mid", ShortMidi());
    // Linux lists one entry in this folder for each thread of the process.
    auto threads = [] {
        size_t n = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/task")) ++n;
        return n;
    };
    const size_t before = threads();
    const int reads = Platform::SoundFontLoads();
    ASSERT_TRUE(audio.Load(L"a.mid", 1));
    // Proves that this load really read the SoundFont; without a read the unchanged thread count
    // would say nothing.
    ASSERT_EQ(Platform::SoundFontLoads(), reads + 1);
    EXPECT_EQ(threads(), before);
    audio.Play(1);
    EXPECT_GT(Rms(MixOffline(audio, 44100)), 300.0);
}

// The setting names the SoundFont; one that is missing leaves the standard places, one that is no
// SoundFont makes MIDI sounds fail to load, keeping what was there.
TEST_F(OfflineAudio, TheSoundFontSetting) {
    const char* old = std::getenv("HOROMEKI_SOUNDFONT");
    // Copied at once, because the pointer from getenv may become invalid when the variable is
    // changed.
    const std::string saved = old ? old : "";
    // With the setting gone, the search gives the standard place that the missing file must lead
    // back to below.
    unsetenv("HOROMEKI_SOUNDFONT");
    const std::string standard = Platform::FindSoundFont();
    TestSupport::WriteFile("junk.sf2", std::string(4096, 'x'));
    const std::string junk = (dir.Path() / "junk.sf2").string();
    setenv("HOROMEKI_SOUNDFONT", junk.c_str(), 1);
    EXPECT_EQ(Platform::FindSoundFont(), junk);
    TestSupport::WriteFile("m.mid", ShortMidi());
    ASSERT_TRUE(audio.Load(W(WriteClip("a.wav", Pattern(1, 100))), 2));
    EXPECT_FALSE(audio.Load(L"m.mid", 2));
    EXPECT_TRUE(audio.IsLoaded(2));
    setenv("HOROMEKI_SOUNDFONT", (dir.Path() / "missing.sf2").string().c_str(), 1);
    EXPECT_EQ(Platform::FindSoundFont(), standard);
    // A variable that was not set is removed again and not left behind as an empty one.
    if (old) setenv("HOROMEKI_SOUNDFONT", saved.c_str(), 1);
    else unsetenv("HOROMEKI_SOUNDFONT");
}

// ---- loading, replacing, failing ------------------------------------------------------------

TEST_F(OfflineAudio, ReloadUnderAPlayingIdStopsAndReplaces) {
    Samples a = Pattern(1, 2000), b = Pattern(2, 2000);
    ASSERT_TRUE(audio.Load(W(WriteClip("a.wav", a)), 10));
    WriteClip("b.wav", b);
    audio.PlayLoop(10);
    MixOffline(audio, 100);
    // The new sound takes over the id but not the looping state of the old one.
    ASSERT_TRUE(audio.Load(L"b.wav", 10));
    EXPECT_FALSE(audio.IsPlaying(10));
    EXPECT_TRUE(IsSilent(MixOffline(audio, 1000)));  // ready but silent
    audio.Play(10);
    EXPECT_EQ(MixOffline(audio, 2000), b);
}

TEST_F(OfflineAudio, AFailedLoadKeepsTheSoundThatWasThere) {
    Samples a = Pattern(1, 1000);
    ASSERT_TRUE(audio.Load(W(WriteClip("a.wav", a)), 10));
    // Thirty bytes end inside the format chunk, before the samples begin.
    TestSupport::WriteFile("truncated.wav", SoundMaker::Wave16(a, 2, 44100).substr(0, 30));
    TestSupport::WriteFile("noise.wav", std::string(500, '\x5A'));
    // The format chunk claims 2 bytes, too few for the fields it must hold. The length 30 is
    // passed because the text contains zero bytes, at which a plain C string would end.
    TestSupport::WriteFile("badfmt.wav", std::string("RIFF\x1c\0\0\0WAVEfmt \x02\0\0\0\x01\0data\0\0\0\0", 30));
    std::string midi = ShortMidi();
    TestSupport::WriteFile("truncated.mid", midi.substr(0, midi.size() - 10));
    // The header chunk gives its length as 2, where a MIDI header has 6 bytes.
    TestSupport::WriteFile("badheader.mid", std::string("MThd\0\0\0\x02\0\0\0\0\0\0", 14));
    // A complete header that announces one track, with no track chunk after it.
    TestSupport::WriteFile("notrack.mid", std::string("MThd\0\0\0\x06\0\0\0\x01\x01\xE0", 14));
    TestSupport::WriteFile("empty.wav", "");
    // A rate of a few hertz would resample a few bytes into gigabytes.
    TestSupport::WriteFile("rate1.wav", SoundMaker::Wave16(Samples(100, 1000), 1, 1));
    // One below the lowest rate that the format test loads.
    TestSupport::WriteFile("rate999.wav", SoundMaker::Wave16(Samples(100, 1000), 1, 999));
    // A file cut short inside its samples, and one whose data chunk claims far more than there is.
    const std::string whole = SoundMaker::Wave16(a, 2, 44100);
    // The data chunk still promises 4000 bytes, but only 3600 are left.
    TestSupport::WriteFile("cut.wav", whole.substr(0, whole.size() - 400));
    std::string overclaim = whole;
    const size_t data = overclaim.find("data");
    // Makes the size field 0x7F7F7F7F, about two gigabytes, while the file holds 4000 bytes of
    // samples.
    for (int i = 0; i < 4; ++i) overclaim[data + 4 + i] = '\x7F';
    TestSupport::WriteFile("overclaim.wav", overclaim);
    // Folders where sound files are expected.
    std::filesystem::create_directory("folder.wav");
    std::filesystem::create_directory("folder.ogg");
    std::filesystem::create_directory("folder.mid");
    for (const wchar_t* bad :
         {L"missing.wav", L"truncated.wav", L"noise.wav", L"badfmt.wav", L"truncated.mid", L"badheader.mid",
          L"notrack.mid", L"empty.wav", L"missing.ogg", L"noise\\", L"rate1.wav", L"rate999.wav", L"cut.wav",
          L"overclaim.wav", L"folder.wav", L"folder.ogg", L"folder.mid"}) {
        // Each file is tried under an id that holds a sound and under an empty one: the first must
        // keep its sound and the second must stay empty.
        EXPECT_FALSE(audio.Load(bad, 10)) << Platform::WideToUtf8(bad);
        EXPECT_FALSE(audio.Load(bad, 12)) << Platform::WideToUtf8(bad);
        EXPECT_FALSE(audio.IsLoaded(12));
        ASSERT_TRUE(audio.IsLoaded(10));
    }
    audio.Play(10);
    EXPECT_EQ(MixOffline(audio, 1000), a);
    audio.Play(12);  // holds no sound
    EXPECT_TRUE(IsSilent(MixOffline(audio, 100)));
}

// Named pipes without a writer where sound files are expected: each load fails at once (a
// blocking open would hold the program for ever).
TEST_F(OfflineAudio, NamedPipesWhereSoundsAreExpectedFailAtOnce) {
    for (const char* name : {"pipe.wav", "pipe.ogg", "pipe.mid"}) ASSERT_EQ(::mkfifo(name, 0600), 0) << name;
    // The child is needed because the alarm kills the whole process. Load stands before the || so
    // that a success with one pipe does not skip the ones after it.
    EXPECT_EXIT(
        {
            alarm(5);  // a load that waits ends the child with SIGALRM
            bool loaded = false;
            for (const wchar_t* name : {L"pipe.wav", L"pipe.ogg", L"pipe.mid"}) loaded = audio.Load(name, 10) || loaded;
            std::_Exit(loaded || audio.IsLoaded(10) ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(OfflineAudio, TheReservedIdIsNeverLoaded) {
    WriteClip("a.wav", Pattern(1, 100));
    // Dialogs are switched off in the fixture, and the refusal is read from standard error
    // instead.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(audio.Load(L"a.wav", RESERVED_SOUND_ID));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("そのＩＤは予約済みなの。別のＩＤ使ってね！"), std::string::npos) << err;
    EXPECT_FALSE(audio.IsLoaded(RESERVED_SOUND_ID));
}

TEST_F(OfflineAudio, PathsInTheWindowsForm) {
    WriteClip("sound/Mixed Case.wav", Pattern(1, 100));
    // The leading dot, the backslashes and the different letter case must all lead to "sound/Mixed
    // Case.wav".
    EXPECT_TRUE(audio.Load(L".\\sound\\mixed case.wav", 11));
}

TEST_F(OfflineAudio, UnloadAllAndTermLeaveNothing) {
    ASSERT_TRUE(audio.Load(W(WriteClip("a.wav", Pattern(1, 5000))), 0));
    ASSERT_TRUE(audio.Load(L"a.wav", 5));
    audio.PlayLoop(0);
    audio.Play(5);
    EXPECT_EQ(audio.UnloadAll(), 1);
    EXPECT_FALSE(audio.IsLoaded(0));
    EXPECT_TRUE(IsSilent(MixOffline(audio, 1000)));
    EXPECT_EQ(audio.Term(), 1);
    EXPECT_FALSE(audio.Load(L"a.wav", 0));  // no engine any more
    // After Term both calls must still return without doing anything.
    audio.Play(0);
    audio.Stop(RESERVED_SOUND_ID);
}

// ---- the handle -------------------------------------------------------------------------------

TEST_F(OfflineAudio, HandleMapsIndicesToIds) {
    WriteClip("a.wav", Pattern(1, 100));
    Vok::Audio handle(&audio);
    EXPECT_TRUE(handle.Load(L"a.wav", Vok::BgmIdx(4)));
    EXPECT_TRUE(handle.Load(L"a.wav", Vok::SeIdx(0)));
    // Music indices map to the ids 0 to 4 and effect index i to id 5 + i. SE_MAX itself is still
    // accepted and lands on id 16.
    EXPECT_TRUE(handle.Load(L"a.wav", Vok::SeIdx(Vok::SE_MAX)));
    EXPECT_TRUE(audio.IsLoaded(4));
    EXPECT_TRUE(audio.IsLoaded(5));
    EXPECT_TRUE(audio.IsLoaded(16));
    handle.Play(16);
    EXPECT_TRUE(audio.IsPlaying(16));
    handle.Stop(RESERVED_SOUND_ID);
    EXPECT_FALSE(audio.IsPlaying(16));
    // The arrow reaches the engine itself, which takes a raw id and does no index mapping.
    EXPECT_TRUE(handle->Load(L"a.wav", 100));
}

TEST_F(OfflineAudio, LoadCommonSELoadsTheDataSetsEffects) {
    std::filesystem::copy(std::filesystem::path(HOROMEKI_DATASET_DIR) / "sound", "sound");
    // A handle built without an argument uses this global. It is cleared again before the
    // fixture's engine goes away.
    g_pAudio = &audio;
    Vok::Audio().LoadCommonSE();
    g_pAudio = nullptr;
    for (int id = 5; id <= 10; ++id) {
        ASSERT_TRUE(audio.IsLoaded(id)) << id;
        audio.Play(id);
        Samples out = MixOffline(audio, 44100);
        EXPECT_GT(Rms(out), 500.0) << id;
        // One second has been mixed, so an effect that is still playing would be too long.
        EXPECT_FALSE(audio.IsPlaying(id)) << id;  // short effects
    }
    EXPECT_TRUE(audio.Load(L".\\sound\\tune_title.ogg", 0));
    audio.PlayLoop(0);
    // Nine seconds are mixed and the last one is measured. The bounds count samples, two per
    // frame, so 44100 * 16 is the eighth second.
    EXPECT_GT(Rms(MixOffline(audio, 44100 * 9), 44100 * 16, 44100 * 18), 500.0);  // past its end
    if (!Platform::FindSoundFont().empty()) {
        EXPECT_TRUE(audio.Load(L".\\sound\\tune_field.mid", 1));
    }
}

TEST(AudioHandleDeathTest, RangesAndTheMissingEngine) {
    // Relies on the global engine pointer being null, as the earlier test leaves it.
    EXPECT_FATAL(Vok::Audio(), "Func=Vok::Audio::Audio\nmes=pAudio \\|\\| g_pAudio\n");
    DirectAudio audio;
    EXPECT_FATAL(Vok::Audio(&audio).Load(L"a.wav", Vok::BgmIdx(5)), "mes=bgmIdx>=0 && bgmIdx<BGM_MAX\n");
    EXPECT_FATAL(Vok::Audio(&audio).Load(L"a.wav", Vok::BgmIdx(-1)), "mes=bgmIdx>=0 && bgmIdx<BGM_MAX\n");
    // Effect index 12 is the first one refused, since 11 is SE_MAX.
    EXPECT_FATAL(Vok::Audio(&audio).Load(L"a.wav", Vok::SeIdx(12)),
                 "Func=Vok::Audio::Load\nmes=seIdx>=0 && seIdx<=SE_MAX\n");
    EXPECT_FATAL(Vok::Audio(&audio).Load(L"a.wav", Vok::SeIdx(-1)), "mes=seIdx>=0 && seIdx<=SE_MAX\n");
}

// ---- a real output device: SDL's "disk" driver writes the mixed output to a file -------------

class DiskAudio : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::SetDialogsEnabled(false);
        m_oldDriver = std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "";
        m_out = (dir.Path() / "out.raw").string();
        // The driver and its file have to be named before Init, because SDL reads them when the
        // device is opened.
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", m_out.c_str(), 1);
        ASSERT_EQ(audio.Init(nullptr), 1);
    }
    void TearDown() override {
        // Closes the device first, so that nothing is written any more when the environment and
        // the folder are put back.
        audio.Term();
        setenv("SDL_AUDIODRIVER", m_oldDriver.c_str(), 1);
        unsetenv("SDL_DISKAUDIOFILE");
    }
    size_t OutputFrames() const {
        std::error_code ec;
        auto size = std::filesystem::file_size(m_out, ec);
        // A frame is two 16-bit samples, that is 4 bytes. Before the file exists the count is 0.
        return ec ? 0 : size_t(size) / 4;
    }
    // Waits until the device has written the given number of frames more.
    size_t WaitFrames(size_t more) {
        size_t target = OutputFrames() + more;
        // Gives up after about 10 seconds (2000 waits of 5 ms), so a stalled device leads to a
        // failed check and not to a hanging test.
        for (int i = 0; i < 2000 && OutputFrames() < target; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return OutputFrames();
    }
    Samples Output() const {
        std::string bytes = TestSupport::ReadFile(m_out);
        // The file may end in the middle of a frame while the device is writing, so only whole
        // frames are taken: 10 bytes give 2 frames, or 4 samples.
        Samples s(bytes.size() / 4 * 2);
        std::memcpy(s.data(), bytes.data(), s.size() * 2);
        return s;
    }

    TestSupport::ScopedWorkDir dir;
    DirectAudio audio;
    std::string m_out, m_oldDriver;
};

TEST_F(DiskAudio, EffectsRestartsAndLoopsReachTheDevice) {
    Samples a = Pattern(1, 8820), b = Pattern(2, 4410), c = Pattern(3, 4410);
    ASSERT_TRUE(audio.Load(W(WriteClip("a.wav", a)), 5));
    ASSERT_TRUE(audio.Load(W(WriteClip("b.wav", b)), 0));
    ASSERT_TRUE(audio.Load(W(WriteClip("c.wav", c)), 1));
    WaitFrames(2048);
    audio.Play(5);
    // A quarter of the clip's 8820 frames, so the next call restarts it while it is still
    // sounding.
    WaitFrames(2205);
    audio.Play(5);  // restart while sounding
    // Longer than the whole clip, so the restarted run is complete in the file.
    WaitFrames(10000);
    Samples out = Output();
    EXPECT_EQ(CountStarts(out, a), 2);
    size_t whole = 0;  // the restarted run is whole
    auto it = std::search(out.begin(), out.end(), a.begin(), a.end());
    if (it != out.end()) whole = 1;
    EXPECT_EQ(whole, 1u);

    audio.PlayLoop(0);
    WaitFrames(4410 * 4);
    out = Output();
    // Four lengths were awaited but three starts are enough, because the loop begins with some
    // delay.
    EXPECT_GE(CountStarts(out, b), 3);  // keeps sounding past its length
    audio.PlayLoop(1);
    size_t switchedAt = OutputFrames();
    WaitFrames(4410 * 3);
    out = Output();
    EXPECT_GE(CountStarts(out, c), 2);
    // After the second loop began, the first never starts again.
    auto firstC = std::search(out.begin(), out.end(), c.begin(), c.begin() + 64);
    EXPECT_EQ(CountStarts(Samples(firstC, out.end()), b), 0);
    // Sound already mixed into the buffers still comes out after the call, so the change may show
    // up to 8192 frames late.
    EXPECT_LT(size_t(firstC - out.begin()) / 2, switchedAt + 8192);

    audio.Play(5);
    audio.Stop(RESERVED_SOUND_ID);
    size_t stoppedAt = OutputFrames();
    WaitFrames(4410 * 2);
    out = Output();
    // Skips 4096 frames after the stop for what was already on its way to the device.
    EXPECT_TRUE(IsSilent(Samples(out.begin() + std::ptrdiff_t((stoppedAt + 4096) * 2), out.end())));
}

TEST_F(DiskAudio, MidiAndOggReachTheDevice) {
    TestSupport::WriteFile("t.ogg", SoundMaker::EncodeOgg(Tone(2, 44100, 0.5, 440), 2, 44100, 0.4f));
    ASSERT_TRUE(audio.Load(L"t.ogg", 3));
    size_t from = WaitFrames(1024);
    audio.Play(3);
    // Half a second of tone plus 4096 frames for the delay of the device.
    WaitFrames(22050 + 4096);
    Samples out = Output();
    EXPECT_GT(Rms(out, from * 2), 3000.0);

    if (Platform::FindSoundFont().empty()) GTEST_SKIP() << "no General MIDI SoundFont installed";
    TestSupport::WriteFile("m.mid", ShortMidi());
    ASSERT_TRUE(audio.Load(L"m.mid", 2));
    // The measurement begins 30000 frames later than the call, so it judges the tune well after
    // its start.
    from = WaitFrames(1024) + 30000;
    audio.PlayLoop(2);
    WaitFrames(44100);
    out = Output();
    EXPECT_GT(Rms(out, from * 2), 200.0);
}

// The audio thread mixes while sounds under the playing id are replaced again and again.
TEST_F(DiskAudio, ReplacingPlayingSoundsUnderTheDevice) {
    WriteClip("a.wav", Pattern(1, 4410));
    TestSupport::WriteFile("t.ogg", SoundMaker::EncodeOgg(Tone(1, 22050, 0.2, 440), 1, 22050, 0.2f));
    for (int i = 0; i < 40; ++i) {
        // Alternates between a wave and an Ogg file, so the replaced sound differs in length and
        // source while the audio thread may be reading it.
        ASSERT_TRUE(audio.Load(i % 2 ? L"a.wav" : L"t.ogg", 5));
        ASSERT_TRUE(audio.Load(L"a.wav", 0));
        audio.Play(5);
        audio.PlayLoop(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    EXPECT_TRUE(audio.IsPlaying(0));
    EXPECT_EQ(audio.UnloadAll(), 1);
    // Lets buffered sound run out first; the 2048 frames awaited next are the ones that must be
    // silent.
    size_t at = WaitFrames(4096);
    WaitFrames(2048);
    Samples out = Output();
    EXPECT_TRUE(IsSilent(Samples(out.begin() + std::ptrdiff_t(at * 2), out.end())));
}

TEST(NoAudioDevice, EverythingRunsSilentWithOneWarning) {
    TestSupport::ScopedWorkDir dir;
    std::string old = std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "";
    // SDL knows no driver of this name, so opening the device fails on any machine.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    WriteClip("a.wav", Pattern(1, 100));
    testing::internal::CaptureStderr();
    {
        DirectAudio audio;
        EXPECT_LT(audio.Init(nullptr), 0);
        EXPECT_TRUE(audio.Load(L"a.wav", 5));  // files are still read
        audio.Play(5);
        audio.PlayLoop(5);
        EXPECT_FALSE(audio.IsPlaying(5));
        audio.Stop(5);
        audio.Stop(RESERVED_SOUND_ID);
        Vok::Audio(&audio).LoadCommonSE();  // missing files: no sound, no failure
    }
    std::string err = testing::internal::GetCapturedStderr();
    setenv("SDL_AUDIODRIVER", old.c_str(), 1);
    size_t first = err.find("warning");
    ASSERT_NE(first, std::string::npos) << err;
    // Exactly one warning may appear, although several calls were made without a device.
    EXPECT_EQ(err.find("warning", first + 1), std::string::npos) << err;
}

}  // namespace
