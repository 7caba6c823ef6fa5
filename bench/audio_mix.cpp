// bench_audio_mix: the mixer mixing 16 effects, with one MIDI tune and without, all sounding
// without a pause, for 60 seconds of audio, offline; then the same work done by SDL2_mixer (its
// chunks and its music: same sounds, rate, format and buffer size) in the same run, the two sides
// taking turns. Prints the median CPU time per second of audio of each, their ratio beside its
// goal, and what SDL2_mixer's device loop costs with nothing playing (a cost only its side pays:
// ours is driven by hand) and what FluidSynth alone takes to render the tune (a cost both sides
// pay, the floor under the figures with MIDI); first the memory the MIDI sounds take, 1 against
// 8 of them in one mixer, and the time and CPU reading the SoundFont takes.
#include <SDL.h>
#include <fluidsynth.h>
#include <malloc.h>
#ifdef HOROMEKI_HAVE_SDL2_MIXER
#include <SDL_mixer.h>
#endif

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BenchSupport.h"
#include "../tools/datagen/SoundMaker.h"
#include "platform/Audio.h"

namespace fs = std::filesystem;

namespace {

constexpr int RATE = 44100;
constexpr int SECONDS = 60;
constexpr int EFFECTS = 16;
constexpr int BLOCK = 1024;
constexpr int RUNS = 5;  // of each case on each side; the median counts

// Reading a SoundFont through SDL2_mixer or FluidSynth directly wakes FluidSynth's OpenMP threads,
// which spin a while after it (our mixer reads on one thread): a cost of the loading, kept out of
// the mixing's figures on every side by waiting before the clock starts.
void SettleAfterLoading() { std::this_thread::sleep_for(std::chrono::milliseconds(200)); }

double CpuSeconds() {
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

void Write(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

// Effects of 0.3 to 1.05 seconds, mono 22050 Hz (so both mixers resample them).
std::string EffectFile(int k) {
    const int rate = 22050;
    double seconds = 0.3 + 0.05 * k;
    double f = 220.0 * std::pow(2.0, k / 12.0);
    std::vector<int16_t> s(size_t(seconds * rate));
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / rate;
        s[i] = SoundMaker::ToS16(0.05 * std::sin(2 * M_PI * f * t) * std::exp(-t * 3));
    }
    return SoundMaker::Wave16(s, 1, rate);
}

// Sixteen bars of chords, bass and an eighth-note melody.
std::string TuneFile() { return SoundMaker::ChordsBassAndMelody(16, 500000); }

// The CPU seconds our mixer takes for the effects, and the tune when withMidi.
double BenchOurs(const fs::path& dir, bool withMidi) {
    Platform::AudioMixer mixer(RATE);
    std::vector<int> voices;
    std::string error;
    for (int k = 0; k < EFFECTS; ++k) {
        std::ifstream in(dir / ("e" + std::to_string(k) + ".wav"), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        auto clip = Platform::AudioClip::FromWave(bytes.data(), bytes.size(), RATE, &error);
        voices.push_back(mixer.AddVoice(clip, &error));
    }
    int tune = 0;
    if (withMidi) {
        std::ifstream in(dir / "tune.mid", std::ios::binary);
        tune = mixer.AddVoice(
            Platform::AudioClip::FromMidi(std::string((std::istreambuf_iterator<char>(in)), {}), &error), &error);
        if (!tune) std::printf("  (no MIDI: %s)\n", error.c_str());
    }
    for (int v : voices) mixer.Start(v, true);
    if (tune) mixer.Start(tune, true);
    SettleAfterLoading();

    std::vector<int16_t> out(BLOCK * 2);
    double peak = 0;
    double start = CpuSeconds();
    for (long done = 0; done < long(RATE) * SECONDS; done += BLOCK) {
        mixer.MixS16(out.data(), BLOCK);
        peak = std::max(peak, double(std::abs(out[0])));
    }
    double cpu = CpuSeconds() - start;
    if (peak == 0) std::printf("  (warning: the mix stayed silent)\n");
    return cpu;
}

// The process's resident memory in MB.
double ResidentMb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// The CPU seconds FluidSynth alone takes to render the tune as our mixer has it render: the same
// settings, the same calls of one block each; 0 without a SoundFont.
double BenchFluidSynthAlone(const fs::path& dir) {
    const std::string font = Platform::FindSoundFont();
    if (font.empty()) return 0;
    std::ifstream in(dir / "tune.mid", std::ios::binary);
    const std::string tune((std::istreambuf_iterator<char>(in)), {});
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", RATE);
    fluid_settings_setnum(settings, "synth.gain", 0.5);
    fluid_settings_setint(settings, "synth.threadsafe-api", 0);
    fluid_synth_t* synth = new_fluid_synth(settings);
    fluid_synth_sfload(synth, font.c_str(), 1);
    fluid_player_t* player = new_fluid_player(synth);
    fluid_player_add_mem(player, tune.data(), tune.size());
    fluid_player_set_loop(player, -1);
    fluid_player_play(player);
    SettleAfterLoading();
    std::vector<float> out(BLOCK * 2);
    double start = CpuSeconds();
    for (long done = 0; done < long(RATE) * SECONDS; done += BLOCK)
        fluid_synth_write_float(synth, BLOCK, out.data(), 0, 2, out.data(), 1, 2);
    double cpu = CpuSeconds() - start;
    delete_fluid_player(player);
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return cpu;
}

// Reading the SoundFont at a mixer's first MIDI sound: the median time of the load and the CPU it
// takes, with whatever runs on after it (the 200 ms after the load).
void BenchSoundFontRead(const fs::path& dir) {
    std::ifstream in(dir / "tune.mid", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<double> wall, cpu;
    for (int run = 0; run < 3; ++run) {
        Platform::AudioMixer mixer(RATE);
        std::string error;
        const double cpu0 = CpuSeconds();
        const Bench::Clock::time_point t0 = Bench::Clock::now();
        if (!mixer.AddVoice(Platform::AudioClip::FromMidi(bytes, &error), &error)) {
            std::printf("reading the SoundFont: not measured (%s)\n", error.c_str());
            return;
        }
        wall.push_back(Bench::Ms(Bench::Clock::now() - t0));
        SettleAfterLoading();
        cpu.push_back((CpuSeconds() - cpu0) * 1000.0);
    }
    std::printf("reading the SoundFont (a mixer's first MIDI sound): %.1f ms, %.1f ms CPU with what runs on after it\n",
                Bench::Median(wall), Bench::Median(cpu));
}

// The memory 1 and then 8 MIDI sounds take in one mixer (each plays a moment, so that whatever
// it loads lazily is loaded), and for comparison 8 mixers of one MIDI sound each, where every
// mixer reads the SoundFont for itself.
void BenchMidiMemory(const fs::path& dir) {
    std::ifstream in(dir / "tune.mid", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::string error;
    std::vector<float> out(BLOCK * 2);
    auto addAndPlay = [&](Platform::AudioMixer& mixer) {
        int v = mixer.AddVoice(Platform::AudioClip::FromMidi(bytes, &error), &error);
        if (v) mixer.Start(v, true);
        for (int i = 0; i < 8; ++i) mixer.Mix(out.data(), BLOCK);
        return v != 0;
    };
    const int readsBefore = Platform::SoundFontLoads();
    malloc_trim(0);
    double base = ResidentMb();
    double one = 0, eight = 0;
    {
        Platform::AudioMixer mixer(RATE);
        if (!addAndPlay(mixer)) {
            std::printf("MIDI memory: not measured (%s)\n", error.c_str());
            return;
        }
        one = ResidentMb() - base;
        for (int k = 1; k < 8; ++k) addAndPlay(mixer);
        eight = ResidentMb() - base;
    }
    const int reads = Platform::SoundFontLoads() - readsBefore;
    malloc_trim(0);  // what the first mixer freed goes back, so that it is not counted as reused
    base = ResidentMb();
    double apart = 0;
    {
        std::vector<std::unique_ptr<Platform::AudioMixer>> mixers;
        for (int k = 0; k < 8; ++k) {
            mixers.push_back(std::make_unique<Platform::AudioMixer>(RATE));
            addAndPlay(*mixers.back());
        }
        apart = ResidentMb() - base;
    }
    std::printf(
        "MIDI sounds in one mixer: 1 takes %.1f MB, 8 take %.1f MB (%.1f MB per further sound); "
        "SoundFont read %d time(s) (goal: once however many MIDI sounds are loaded)\n",
        one, eight, (eight - one) / 7, reads);
    std::printf("for comparison, 8 mixers of one MIDI sound each, each reading the SoundFont: %.1f MB more\n", apart);
}

#ifdef HOROMEKI_HAVE_SDL2_MIXER
std::atomic<long> g_mixedFrames{0};

void CountMixed(void*, Uint8*, int len) { g_mixedFrames += len / 4; }

// SDL2_mixer mixes only inside an open device: SDL's "disk" driver without its delay writes
// to /dev/null as fast as the mixer makes the audio (it starts mixing as soon as it is open; the
// count starts once everything plays). The CPU seconds SDL2_mixer takes for the effects (when
// withEffects) and the tune (when withMidi), per 60 seconds of audio; -1 when it cannot run.
double BenchSdlMixer(const fs::path& dir, bool withEffects, bool withMidi, std::string* what) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return -1;
    Mix_Init(MIX_INIT_MID);
    std::string font = Platform::FindSoundFont();
    if (!font.empty()) Mix_SetSoundFonts(font.c_str());
    if (Mix_OpenAudio(RATE, AUDIO_S16SYS, 2, BLOCK) != 0) {
        *what = Mix_GetError();
        return -1;
    }
    Mix_AllocateChannels(EFFECTS);
    std::vector<Mix_Chunk*> chunks;
    for (int k = 0; k < EFFECTS; ++k) chunks.push_back(Mix_LoadWAV((dir / ("e" + std::to_string(k) + ".wav")).c_str()));
    Mix_Music* music = withMidi ? Mix_LoadMUS((dir / "tune.mid").c_str()) : nullptr;
    if (!withMidi) {
        *what = "no MIDI";
    } else if (music) {
        *what = "MIDI decoders:";
        for (const char* d : {"FLUIDSYNTH", "TIMIDITY", "NATIVEMIDI"})
            if (Mix_HasMusicDecoder(d)) *what += std::string(" ") + d;
    } else {
        *what = std::string("no MIDI: ") + Mix_GetError();
    }
    if (withEffects)
        for (int k = 0; k < EFFECTS; ++k) Mix_PlayChannel(k, chunks[size_t(k)], -1);
    if (music) Mix_PlayMusic(music, -1);
    Mix_SetPostMix(CountMixed, nullptr);
    SettleAfterLoading();

    double start = CpuSeconds();
    g_mixedFrames = 0;
    while (g_mixedFrames < long(RATE) * SECONDS) SDL_Delay(1);
    double cpu = CpuSeconds() - start;
    long frames = g_mixedFrames;

    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    if (music) Mix_FreeMusic(music);
    for (Mix_Chunk* c : chunks) Mix_FreeChunk(c);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return cpu * (double(RATE) * SECONDS / double(frames));  // per the same amount of audio
}
#endif

}  // namespace

int main() {
    Bench::TempDir temp("horomeki-bench-audio");
    const fs::path& dir = temp.Path();
    for (int k = 0; k < EFFECTS; ++k) Write(dir / ("e" + std::to_string(k) + ".wav"), EffectFile(k));
    Write(dir / "tune.mid", TuneFile());

    BenchMidiMemory(dir);  // first, in memory nothing else has used yet
    BenchSoundFontRead(dir);
    std::printf(
        "mixing %d effects, with one MIDI tune and without, %d s of audio at %d Hz, 16-bit stereo, blocks of %d; "
        "median of %d runs\n",
        EFFECTS, SECONDS, RATE, BLOCK, RUNS);
    struct Figures {
        std::vector<double> midi, effects;
    } ours, theirs;
    std::vector<double> idle, floor;
    std::string what, whatMidi;
    for (int run = 0; run < RUNS; ++run) {
        ours.midi.push_back(BenchOurs(dir, true));
        ours.effects.push_back(BenchOurs(dir, false));
        floor.push_back(BenchFluidSynthAlone(dir));
#ifdef HOROMEKI_HAVE_SDL2_MIXER
        theirs.midi.push_back(BenchSdlMixer(dir, true, true, &whatMidi));
        theirs.effects.push_back(BenchSdlMixer(dir, true, false, &what));
        idle.push_back(BenchSdlMixer(dir, false, false, &what));
#endif
    }
    auto perSecond = [](const std::vector<double>& cpu) { return Bench::Median(cpu) * 1000.0 / SECONDS; };
    struct Row {
        const char* name;
        const std::vector<double>& ours;
        const std::vector<double>& theirs;
        double goal;
        const std::string& what;
    };
    for (const Row& r : {Row{"16 effects and one MIDI tune", ours.midi, theirs.midi, 0.7, whatMidi},
                         Row{"16 effects, no MIDI", ours.effects, theirs.effects, 0.4, what}}) {
        std::printf("%s:\n  our mixer:  %.2f ms CPU per second of audio\n", r.name, perSecond(r.ours));
#ifdef HOROMEKI_HAVE_SDL2_MIXER
        if (Bench::Median(r.theirs) < 0) {
            std::printf("  SDL2_mixer: could not run (%s)\n", r.what.c_str());
            continue;
        }
        std::printf("  SDL2_mixer: %.2f ms CPU per second of audio (%s)\n", perSecond(r.theirs), r.what.c_str());
        std::printf("  ratio our mixer / SDL2_mixer: %.2f (goal: <= %.1f)\n", perSecond(r.ours) / perSecond(r.theirs),
                    r.goal);
#else
        std::printf("  SDL2_mixer: not built in (install libsdl2-mixer-dev)\n");
#endif
    }
    if (Bench::Median(floor) > 0) {
        std::printf(
            "FluidSynth alone rendering the tune (part of both figures with MIDI): %.2f ms CPU per second of audio",
            perSecond(floor));
#ifdef HOROMEKI_HAVE_SDL2_MIXER
        if (Bench::Median(theirs.midi) > 0)
            std::printf("; it alone is %.2f of SDL2_mixer's", perSecond(floor) / perSecond(theirs.midi));
#endif
        std::printf("\n");
    }
#ifdef HOROMEKI_HAVE_SDL2_MIXER
    if (Bench::Median(idle) >= 0)
        std::printf(
            "SDL2_mixer's device loop with nothing playing (part of its figures above): %.2f ms CPU per second "
            "of audio\n",
            perSecond(idle));
#endif
    return 0;
}
