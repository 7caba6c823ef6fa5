// Golden mixes: the mixer's output for a fixed set of sounds (WAVE files of every format it takes,
// many effects at once, loud ones that clip, MIDI tunes with and without effects), started,
// stopped and restarted at set blocks and mixed in blocks of several sizes, as 16-bit samples and
// as floats, must hash to the values recorded in audio_mix_pcm_golden.txt and
// audio_mix_midi_golden.txt: a faster mixer must give the same samples, bit for bit.
// The first line of each file names what else decides the samples (SDL's resampler; FluidSynth
// and the SoundFont); under another, the set cannot be compared and is skipped.
// HOROMEKI_RECORD_GOLDEN=1 writes the files anew from the mixer as it is.
#include <SDL.h>
#include <fluidsynth.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../../tools/datagen/SoundMaker.h"
#include "platform/Audio.h"
#include "support/Golden.h"

namespace {

const char* const PCM_GOLDEN = HOROMEKI_SOURCE_DIR "/tests/platform/audio_mix_pcm_golden.txt";
const char* const MIDI_GOLDEN = HOROMEKI_SOURCE_DIR "/tests/platform/audio_mix_midi_golden.txt";

using Clip = std::shared_ptr<Platform::AudioClip>;

// What a case mixes, as bytes: 16-bit or float samples, and whether each voice still plays.
struct Recorder {
    explicit Recorder(Platform::AudioMixer& m) : mixer(m) {}
    Platform::AudioMixer& mixer;
    std::string bytes;

    void S16(int frames) {
        std::vector<int16_t> out(size_t(frames) * 2);
        mixer.MixS16(out.data(), frames);
        bytes.append(reinterpret_cast<const char*>(out.data()), out.size() * sizeof(int16_t));
    }
    void Float(int frames) {
        std::vector<float> out(size_t(frames) * 2);
        mixer.Mix(out.data(), frames);
        bytes.append(reinterpret_cast<const char*>(out.data()), out.size() * sizeof(float));
    }
    void Playing(const std::vector<int>& voices) {
        for (int v : voices) bytes.push_back(mixer.IsPlaying(v) ? '1' : '0');
    }
};

// A tone of its own per seed: a decaying sine with a little of its octave, at the given level.
std::vector<int16_t> Tone(int seed, int channels, int rate, double seconds, double level) {
    std::vector<int16_t> s(size_t(seconds * rate) * size_t(channels));
    const double f = 180.0 * std::pow(2.0, seed / 7.0);
    for (size_t i = 0; i < s.size() / size_t(channels); ++i) {
        const double t = double(i) / rate;
        for (int c = 0; c < channels; ++c)
            s[i * size_t(channels) + size_t(c)] = SoundMaker::ToS16(
                level * std::exp(-t * 2) *
                (std::sin(2 * M_PI * f * (1 + 0.01 * c) * t) + 0.3 * std::sin(4 * M_PI * f * t + seed)));
    }
    return s;
}

Clip Wave(const std::string& file, int rate = Platform::AUDIO_RATE) {
    std::string error;
    Clip clip = Platform::AudioClip::FromWave(file.data(), file.size(), rate, &error);
    EXPECT_TRUE(clip) << error;
    return clip;
}

Clip Wave16(int seed, int channels, int rate, double seconds, double level = 0.3, int mixRate = Platform::AUDIO_RATE) {
    return Wave(SoundMaker::Wave16(Tone(seed, channels, rate, seconds, level), channels, rate), mixRate);
}

Clip Wave8(int seed, int channels, int rate, double seconds) {
    std::vector<int16_t> s = Tone(seed, channels, rate, seconds, 0.5);
    std::vector<uint8_t> b(s.size());
    for (size_t i = 0; i < s.size(); ++i) b[i] = uint8_t((s[i] >> 8) + 128);
    return Wave(SoundMaker::Wave8(b, channels, rate));
}

// The sixteen effects of a busy scene: mono 22050 Hz, 0.3 to 1.05 seconds.
std::vector<Clip> Effects(int mixRate = Platform::AUDIO_RATE) {
    std::vector<Clip> clips;
    for (int k = 0; k < 16; ++k) clips.push_back(Wave16(k, 1, 22050, 0.3 + 0.05 * k, 0.05, mixRate));
    return clips;
}

std::vector<int> AddAll(Platform::AudioMixer& mixer, const std::vector<Clip>& clips) {
    std::vector<int> voices;
    std::string error;
    for (const Clip& c : clips) {
        voices.push_back(mixer.AddVoice(c, &error));
        EXPECT_NE(voices.back(), 0) << error;
    }
    return voices;
}

// Chords, bass and a melody on three programs, looping at the end of its 8 bars.
std::string Tune() { return SoundMaker::ChordsBassAndMelody(8, 400000); }

// Three piano notes, then the end of the track.
std::string ShortTune() {
    return SoundMaker::MidiFile(480, 500000, {{0, 0}},
                                {{0, 400, 0, 60, 100}, {480, 400, 0, 64, 100}, {960, 400, 0, 67, 100}}, 1440);
}

Clip Midi(const std::string& bytes) {
    std::string error;
    Clip clip = Platform::AudioClip::FromMidi(bytes, &error);
    EXPECT_TRUE(clip) << error;
    return clip;
}

struct Case {
    const char* name;
    std::function<std::string()> mix;
};

const std::vector<Case>& PcmCases() {
    static const std::vector<Case> cases = {
        {"every WAVE format, once each, in blocks of 1000",
         [] {
             std::vector<Clip> clips = {Wave16(1, 1, 44100, 0.2), Wave16(2, 2, 44100, 0.2), Wave16(3, 1, 22050, 0.25),
                                        Wave16(4, 2, 22050, 0.2), Wave16(5, 1, 11025, 0.3), Wave16(6, 2, 48000, 0.2),
                                        Wave16(7, 1, 1000, 0.1),  Wave8(8, 1, 22050, 0.2),  Wave8(9, 2, 8000, 0.2)};
             std::string bytes;
             for (const Clip& c : clips) {
                 for (bool asFloat : {false, true}) {
                     Platform::AudioMixer mixer;
                     std::vector<int> v = AddAll(mixer, {c});
                     Recorder r(mixer);
                     mixer.Start(v[0], false);
                     for (int b = 0; b < 16; ++b) {
                         asFloat ? r.Float(1000) : r.S16(1000);
                         r.Playing(v);
                     }
                     bytes += r.bytes;
                 }
             }
             return bytes;
         }},
        {"sixteen effects looping, 16-bit, blocks of 1024",
         [] {
             Platform::AudioMixer mixer;
             std::vector<int> v = AddAll(mixer, Effects());
             for (int id : v) mixer.Start(id, true);
             Recorder r(mixer);
             for (int b = 0; b < 200; ++b) r.S16(1024);
             return r.bytes;
         }},
        {"sixteen effects looping, floats, blocks of 777",
         [] {
             Platform::AudioMixer mixer;
             std::vector<int> v = AddAll(mixer, Effects());
             for (int id : v) mixer.Start(id, true);
             Recorder r(mixer);
             for (int b = 0; b < 150; ++b) r.Float(777);
             return r.bytes;
         }},
        {"starts, stops, restarts and loops across blocks of many sizes",
         [] {
             Platform::AudioMixer mixer;
             std::vector<Clip> clips = Effects();
             clips.push_back(Wave16(20, 2, 44100, 0.05, 0.4));
             clips.push_back(Wave16(21, 1, 44100, 0.011, 0.4));
             std::vector<int> v = AddAll(mixer, clips);
             Recorder r(mixer);
             const int sizes[] = {1, 37, 1024, 4096, 600, 64, 3000};
             for (int b = 0; b < 140; ++b) {
                 const int id = v[size_t(b * 7 % int(v.size()))];
                 switch (b % 5) {
                     case 0: mixer.Start(id, b % 3 == 0); break;
                     case 1: mixer.Stop(v[size_t(b % int(v.size()))]); break;
                     case 2: mixer.Start(v[16 + b % 2], true); break;
                     case 3:
                         if (b % 35 == 3) mixer.StopAll();
                         break;
                     default: mixer.Start(id, false); break;
                 }
                 const int n = sizes[b % 7];
                 b % 2 ? r.Float(n) : r.S16(n);
                 r.Playing(v);
             }
             mixer.RemoveVoice(v[3]);
             mixer.RemoveVoice(v[17]);
             for (int id : v) mixer.Start(id, true);
             for (int b = 0; b < 20; ++b) r.S16(1024);
             return r.bytes;
         }},
        {"loud sounds that clip, 16-bit and floats",
         [] {
             Platform::AudioMixer mixer;
             std::vector<Clip> clips;
             for (int k = 0; k < 8; ++k) clips.push_back(Wave16(k, k % 2 + 1, k % 2 ? 44100 : 22050, 0.5, 0.9));
             std::vector<int> v = AddAll(mixer, clips);
             for (int id : v) mixer.Start(id, true);
             Recorder r(mixer);
             for (int b = 0; b < 40; ++b) b % 3 ? r.S16(1024) : r.Float(1024);
             return r.bytes;
         }},
        {"a mixer at 22050 Hz",
         [] {
             Platform::AudioMixer mixer(22050);
             std::vector<Clip> clips = Effects(22050);
             clips.push_back(Wave16(30, 2, 44100, 0.3, 0.3, 22050));
             std::vector<int> v = AddAll(mixer, clips);
             for (size_t i = 0; i < v.size(); ++i) mixer.Start(v[i], i % 2 == 0);
             Recorder r(mixer);
             for (int b = 0; b < 60; ++b) r.S16(1024);
             return r.bytes;
         }},
    };
    return cases;
}

const std::vector<Case>& MidiCases() {
    static const std::vector<Case> cases = {
        {"a tune looping with sixteen effects, 16-bit, blocks of 1024",
         [] {
             Platform::AudioMixer mixer;
             std::vector<Clip> clips = Effects();
             clips.push_back(Midi(Tune()));
             std::vector<int> v = AddAll(mixer, clips);
             for (int id : v) mixer.Start(id, true);
             Recorder r(mixer);
             for (int b = 0; b < 560; ++b) r.S16(1024);  // 13 s, past the tune's loop
             return r.bytes;
         }},
        {"a tune alone, floats, blocks of 1000",
         [] {
             Platform::AudioMixer mixer;
             std::vector<int> v = AddAll(mixer, {Midi(Tune())});
             mixer.Start(v[0], true);
             Recorder r(mixer);
             for (int b = 0; b < 250; ++b) r.Float(1000);
             return r.bytes;
         }},
        {"a short tune played once, to its end, in blocks of 4000",
         [] {
             Platform::AudioMixer mixer;
             std::vector<int> v = AddAll(mixer, {Midi(ShortTune()), Wave16(3, 1, 22050, 0.4)});
             mixer.Start(v[0], false);
             mixer.Start(v[1], false);
             Recorder r(mixer);
             for (int b = 0; b < 60; ++b) {
                 r.S16(4000);
                 r.Playing(v);
             }
             return r.bytes;
         }},
        {"two tunes, stopped and restarted, with effects, blocks of many sizes",
         [] {
             Platform::AudioMixer mixer;
             std::vector<Clip> clips = {Midi(Tune()), Midi(ShortTune())};
             for (int k = 0; k < 4; ++k) clips.push_back(Wave16(k, 1, 22050, 0.5, 0.1));
             std::vector<int> v = AddAll(mixer, clips);
             mixer.Start(v[0], true);
             Recorder r(mixer);
             const int sizes[] = {1024, 333, 2048, 64, 1500};
             for (int b = 0; b < 200; ++b) {
                 if (b == 10 || b == 90) mixer.Start(v[1], b == 90);
                 if (b == 50) mixer.Stop(v[0]);
                 if (b == 70) mixer.Start(v[0], false);
                 if (b == 120) mixer.StopAll();
                 if (b == 130) mixer.Start(v[0], true);
                 if (b % 9 == 0) mixer.Start(v[2 + size_t(b % 4)], b % 2 == 0);
                 b % 4 == 1 ? r.Float(sizes[b % 5]) : r.S16(sizes[b % 5]);
                 r.Playing(v);
             }
             mixer.RemoveVoice(v[1]);
             for (int b = 0; b < 20; ++b) r.S16(1024);
             return r.bytes;
         }},
        {"a mixer at 22050 Hz with a tune",
         [] {
             Platform::AudioMixer mixer(22050);
             std::vector<int> v = AddAll(mixer, {Midi(Tune()), Wave16(5, 2, 44100, 0.3, 0.3, 22050)});
             for (int id : v) mixer.Start(id, true);
             Recorder r(mixer);
             for (int b = 0; b < 100; ++b) r.S16(1024);
             return r.bytes;
         }},
    };
    return cases;
}

std::string PcmEnvironment() {
    SDL_version v;
    SDL_GetVersion(&v);
    return "SDL " + std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.patch);
}

// FluidSynth's version and the SoundFont (its path, size and content); empty without one.
std::string MidiEnvironment() {
    const std::string font = Platform::FindSoundFont();
    if (font.empty()) return std::string();
    std::ifstream in(font, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    return PcmEnvironment() + ", FluidSynth " + fluid_version_str() + ", " + font + " of " +
           std::to_string(bytes.size()) + " bytes, content " + std::to_string(TestSupport::Fnv1a(bytes));
}

void CheckGolden(const char* file, const std::string& environment, const std::vector<Case>& cases) {
    std::vector<uint64_t> hashes = {TestSupport::Fnv1a(environment)};
    if (!std::getenv("HOROMEKI_RECORD_GOLDEN")) {
        const std::vector<uint64_t> recorded = TestSupport::ReadGolden(file);
        ASSERT_FALSE(recorded.empty()) << file;
        if (recorded[0] != hashes[0]) GTEST_SKIP() << "recorded under another " << environment;
        ASSERT_EQ(recorded.size(), cases.size() + 1) << file;
        for (size_t i = 0; i < cases.size(); ++i)
            EXPECT_EQ(TestSupport::Fnv1a(cases[i].mix()), recorded[i + 1]) << cases[i].name;
        return;
    }
    for (const Case& c : cases) hashes.push_back(TestSupport::Fnv1a(c.mix()));
    TestSupport::RecordGolden(file, hashes);
    GTEST_SKIP() << "recorded " << file;
}

// A sound whose two sides are the same sample for sample is kept as one channel (half the memory
// for the mixing to read); the golden mixes show that it sounds the same.
TEST(AudioMixGolden, SoundsWithTheSameTwoSidesAreKeptAsOneChannel) {
    std::vector<int16_t> same = Tone(2, 1, 22050, 0.2, 0.3), twoSides;
    for (int16_t s : same) twoSides.insert(twoSides.end(), {s, s});
    struct {
        const char* name;
        Clip clip;
        int channels;
    } const cases[] = {
        {"16-bit mono 22050", Wave16(1, 1, 22050, 0.2), 1},
        {"16-bit mono 44100", Wave16(1, 1, 44100, 0.2), 1},
        {"8-bit mono 8000", Wave8(1, 1, 8000, 0.2), 1},
        {"16-bit stereo, both sides the same", Wave(SoundMaker::Wave16(twoSides, 2, 22050)), 1},
        {"16-bit stereo 22050", Wave16(1, 2, 22050, 0.2), 2},
        {"16-bit stereo 48000", Wave16(1, 2, 48000, 0.2), 2},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.clip) << c.name;
        EXPECT_EQ(c.clip->Channels(), c.channels) << c.name;
        EXPECT_EQ(c.clip->Samples().size(), c.clip->FrameCount() * size_t(c.channels)) << c.name;
    }
}

// A float WAVE file (its samples reach the mixer as they are, at the mixer's rate).
Clip WaveFloat(const std::vector<float>& interleaved, int channels) {
    std::string bytes(interleaved.size() * sizeof(float), '\0');
    std::memcpy(bytes.data(), interleaved.data(), bytes.size());
    std::string file = SoundMaker::WaveFile(bytes, channels, Platform::AUDIO_RATE, 32);
    file[20] = 3;  // IEEE float
    return Wave(file);
}

// The 16-bit sample of a float mix, one at a time: scaled by 32768, clipped to the 16-bit range,
// rounded as lrintf rounds (NaN gives 0).
int16_t OneS16(float v) {
    const float s = v * 32768.0f;
    if (s >= 32767.0f) return 32767;
    if (s <= -32768.0f) return -32768;
    if (std::isnan(s)) return 0;
    return static_cast<int16_t>(std::lrintf(s));
}

uint32_t Bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// The mixer's sums and its conversion to 16 bits give, at every position of a block and for
// blocks of every length, what one sample at a time gives: samples at the limits, halfway between
// two steps, infinite, NaN, tiny and negative zero; a stereo and a one-channel sound together.
TEST(AudioMixGolden, SumsAndConversionAtTheEdgesAreThoseOfOneSampleAtATime) {
    const float step = 1.0f / 32768.0f;
    // clang-format off
    const float edges[] = {0.0f, -0.0f, NAN, -NAN, INFINITY, -INFINITY, 1e30f, -1e30f, FLT_MAX, -FLT_MAX,
                           1.0f, -1.0f, 32767 * step, 32767.5f * step, std::nextafter(32767.5f * step, 0.0f),
                           32766.5f * step, -32767.5f * step, -32768.5f * step, std::nextafter(-1.0f, 0.0f),
                           0.5f * step, 1.5f * step, 2.5f * step, -0.5f * step, -1.5f * step, -2.5f * step,
                           1e-40f, -1e-40f, FLT_MIN, 0.1f, -0.7f, 2.0f};
    // clang-format on
    constexpr size_t E = sizeof edges / sizeof edges[0];  // 31: every value at every position of 8
    TestSupport::Rng rng(7, 13);
    auto random = [&] { return (float(rng.Next()) / 4294967296.0f - 0.5f) * 4.5f; };
    std::vector<float> stereo, mono;
    for (size_t i = 0; i < 8 * E + 5; ++i) stereo.insert(stereo.end(), {edges[i % E], random()});
    for (size_t i = 0; i < 8 * E + 3; ++i) mono.push_back(i % 3 ? random() : edges[(i * 7) % E]);
    for (size_t i = 0; i < 8 * E + 5; ++i) stereo.insert(stereo.end(), {random(), edges[(i * 5) % E]});
    const Clip a = WaveFloat(stereo, 2), b = WaveFloat(mono, 1);
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->FrameCount(), stereo.size() / 2);
    ASSERT_EQ(b->FrameCount(), mono.size());
    for (bool withMono : {false, true}) {
        Platform::AudioMixer mixer;
        const int va = mixer.AddVoice(a, nullptr), vb = withMono ? mixer.AddVoice(b, nullptr) : 0;
        mixer.Start(va, true);
        if (vb) mixer.Start(vb, true);
        size_t at = 0;  // frames mixed so far
        for (int n : {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 64, 100, 1000, 999, 13, 4096}) {
            for (bool asFloat : {false, true}) {
                std::vector<float> want(size_t(n) * 2);
                for (size_t f = 0; f < size_t(n); ++f)
                    for (size_t c = 0; c < 2; ++c) {
                        float o = 0.0f;
                        o += stereo[(at + f) % (stereo.size() / 2) * 2 + c];
                        if (vb) o += mono[(at + f) % mono.size()];
                        want[f * 2 + c] = o;
                    }
                if (asFloat) {
                    std::vector<float> got(size_t(n) * 2);
                    mixer.Mix(got.data(), n);
                    for (size_t k = 0; k < got.size(); ++k) {
                        // Which of two NaNs a sum gives is the compiler's choice, one at a time too.
                        if (std::isnan(want[k]))
                            ASSERT_TRUE(std::isnan(got[k])) << "block of " << n << ", sample " << k;
                        else ASSERT_EQ(Bits(got[k]), Bits(want[k])) << "float, block of " << n << ", sample " << k;
                    }
                } else {
                    std::vector<int16_t> got(size_t(n) * 2);
                    mixer.MixS16(got.data(), n);
                    for (size_t k = 0; k < got.size(); ++k)
                        ASSERT_EQ(got[k], OneS16(want[k]))
                            << "16-bit, block of " << n << ", sample " << k << " of " << want[k];
                }
                at += size_t(n);
            }
        }
    }
}

TEST(AudioMixGolden, PcmMixesGiveTheRecordedSamples) { CheckGolden(PCM_GOLDEN, PcmEnvironment(), PcmCases()); }

TEST(AudioMixGolden, MidiMixesGiveTheRecordedSamples) {
    const std::string environment = MidiEnvironment();
    if (environment.empty()) GTEST_SKIP() << "no General MIDI SoundFont installed";
    CheckGolden(MIDI_GOLDEN, environment, MidiCases());
}

}  // namespace
