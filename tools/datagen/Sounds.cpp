// The data set's sounds, all synthesised here: the six shared effects, a looping MIDI tune and a
// looping Ogg Vorbis tune.
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "DataGen.h"
#include "SoundMaker.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr int EFFECT_RATE = 22050;

// A mono effect: f(t) in -1..1 for t in seconds, over the duration.
std::string Effect(double seconds, const std::function<double(double)>& f) {
    std::vector<int16_t> s(static_cast<size_t>(seconds * EFFECT_RATE));
    for (size_t i = 0; i < s.size(); ++i) s[i] = SoundMaker::ToS16(f(double(i) / EFFECT_RATE));
    return SoundMaker::Wave16(s, 1, EFFECT_RATE);
}

// Attack of a few milliseconds, then an exponential decay.
double Envelope(double t, double attack, double decay) {
    double a = t < attack ? t / attack : 1.0;
    return a * std::exp(-(t > attack ? t - attack : 0.0) / decay);
}

// A soft square wave: the first odd harmonics only.
double SoftSquare(double phase, int harmonics) {
    double v = 0;
    for (int k = 0; k < harmonics; ++k) {
        int h = 2 * k + 1;
        v += std::sin(phase * h) / h;
    }
    return v * 0.9;
}

// Phase of a sweep whose frequency moves exponentially from f0 to f1 over the duration.
double SweepPhase(double t, double f0, double f1, double duration) {
    double k = std::log(f1 / f0) / duration;
    return 2 * PI * f0 * (std::exp(k * t) - 1.0) / k;
}

}  // namespace

DATAGEN_STEP(Sounds) {
    // A decision chime: two bright notes, the second a fourth above.
    DataGen::WriteOut(outDir, "sound\\pi52.wav", Effect(0.24, [](double t) {
                          double f = t < 0.06 ? 1568.0 : 2093.0;
                          double start = t < 0.06 ? 0.0 : 0.06;
                          double u = t - start;
                          double v = std::sin(2 * PI * f * u) + 0.25 * std::sin(4 * PI * f * u);
                          return 0.45 * v * Envelope(u, 0.003, t < 0.06 ? 0.05 : 0.07);
                      }));
    // A refusal: two low buzzes, falling.
    DataGen::WriteOut(outDir, "sound\\push51_c.wav", Effect(0.22, [](double t) {
                          bool second = t >= 0.11;
                          double u = second ? t - 0.11 : t;
                          if (u > 0.08) return 0.0;
                          double f = second ? 185.0 : 220.0;
                          return 0.5 * SoftSquare(2 * PI * f * u, 5) * Envelope(u, 0.004, 0.05);
                      }));
    // A cursor tick: short and high.
    DataGen::WriteOut(outDir, "sound\\push55.wav", Effect(0.04, [](double t) {
                          return 0.5 * std::sin(2 * PI * 2400.0 * t) * Envelope(t, 0.001, 0.008);
                      }));
    // An opening: a rising sweep.
    DataGen::WriteOut(outDir, "sound\\power11.wav", Effect(0.32, [](double t) {
                          double ph = SweepPhase(t, 400.0, 1600.0, 0.32);
                          double fade = std::sin(PI * t / 0.32);
                          return 0.4 * (std::sin(ph) + 0.3 * std::sin(2 * ph)) * fade;
                      }));
    // A closing: the falling sweep.
    DataGen::WriteOut(outDir, "sound\\pyoro19.wav", Effect(0.32, [](double t) {
                          double ph = SweepPhase(t, 1600.0, 400.0, 0.32);
                          double fade = std::sin(PI * t / 0.32);
                          return 0.4 * (std::sin(ph) + 0.3 * std::sin(2 * ph)) * fade;
                      }));
    // A typing blip, shorter than the three frames between two typed characters.
    DataGen::WriteOut(outDir, "sound\\voice_wanitus.wav", Effect(0.035, [](double t) {
                          return 0.35 * SoftSquare(2 * PI * 660.0 * t, 3) * Envelope(t, 0.002, 0.012);
                      }));

    // A looping MIDI tune: eight bars at 112 beats a minute, I-vi-IV-V twice, with a walking bass
    // and a melody that moves through the chord tones.
    {
        const uint16_t tpb = 480;
        const int roots[8] = {60, 57, 53, 55, 60, 57, 53, 55};  // C Am F G
        const int thirds[8] = {4, 3, 4, 4, 4, 3, 4, 4};
        const int melodyStep[8] = {0, 2, 1, 3, 2, 0, 3, 1};
        std::vector<SoundMaker::MidiNote> notes;
        for (int bar = 0; bar < 8; ++bar) {
            uint32_t t0 = uint32_t(bar) * 4 * tpb;
            int r = roots[bar];
            int chord[3] = {r, r + thirds[bar], r + 7};
            for (int k = 0; k < 3; ++k) notes.push_back({t0, 4u * tpb - 20, 2, uint8_t(chord[k] - 12), 52});
            for (int beat = 0; beat < 4; ++beat) {
                int bass = r - 24 + (beat % 2 == 0 ? 0 : 7);
                notes.push_back({t0 + uint32_t(beat) * tpb, tpb - 40, 1, uint8_t(bass), 80});
            }
            for (int e = 0; e < 8; ++e) {
                int tone = chord[(e + melodyStep[bar]) % 3] + 12 + (e == 7 ? 2 : 0);
                uint32_t len = (e % 4 == 3) ? tpb / 2 - 10 : tpb / 2 - 30;
                notes.push_back({t0 + uint32_t(e) * tpb / 2, len, 0, uint8_t(tone), uint8_t(e % 2 ? 70 : 92)});
            }
        }
        DataGen::WriteOut(outDir, "sound\\tune_field.mid",
                          SoundMaker::MidiFile(tpb, 60000000u / 112, {{0, 73}, {1, 33}, {2, 48}}, notes, 8u * 4 * tpb));
    }

    // A looping Ogg Vorbis tune: eight seconds of soft chords and a plucked arpeggio, stereo.
    {
        const int rate = 22050;
        const double seconds = 8.0;
        const double chords[4][3] = {{220.0, 261.63, 329.63},
                                     {174.61, 220.0, 261.63},
                                     {196.0, 246.94, 293.66},
                                     {164.81, 207.65, 246.94}};  // Am F G E
        std::vector<int16_t> s(size_t(seconds * rate) * 2);
        for (size_t i = 0; i < s.size() / 2; ++i) {
            double t = double(i) / rate;
            int c = int(t / 2.0) % 4;
            double inBar = std::fmod(t, 2.0);
            double pad = 0;
            for (double f : chords[c]) pad += std::sin(2 * PI * f * t);
            pad *= 0.12 * std::min(1.0, std::min(inBar / 0.05, (2.0 - inBar) / 0.05));
            int step = int(inBar / 0.25);
            double u = inBar - step * 0.25;
            double f = chords[c][step % 3] * (step >= 4 ? 4.0 : 2.0);
            double pluck = 0.22 * std::sin(2 * PI * f * u) * Envelope(u, 0.002, 0.09);
            double pan = (step % 2) ? 0.7 : 0.3;
            s[2 * i] = SoundMaker::ToS16(pad + pluck * (1.0 - pan));
            s[2 * i + 1] = SoundMaker::ToS16(pad + pluck * pan);
        }
        DataGen::WriteOut(outDir, "sound\\tune_title.ogg", SoundMaker::EncodeOgg(s, 2, rate, 0.3f));
    }
}
