#include "platform/Audio.h"

#include <SDL.h>
#include <dlfcn.h>
#include <fluidsynth.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Platform {

namespace {

constexpr int DEVICE_FRAMES = 1024;  // frames per device callback
constexpr int MIDI_CHUNK = 1024;     // frames FluidSynth renders per call
constexpr double MIDI_GAIN = 0.5;

std::atomic<int> g_soundFontLoads{0};

uint32_t ReadBE32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// FluidSynth, opened when the first MIDI voice needs it. Linked into the program it would bring
// some twenty libraries of its own into every start, and each library the dynamic linker holds
// also slows every later symbol lookup (the GL driver's many thousands among them).
// clang-format off
#define HOROMEKI_FLUIDSYNTH_FUNCTIONS(X)                                                             \
    X(new_fluid_settings) X(delete_fluid_settings) X(fluid_settings_setnum) X(fluid_settings_setint) \
    X(new_fluid_synth) X(delete_fluid_synth) X(fluid_synth_sfload) X(fluid_synth_get_sfont)          \
    X(fluid_synth_add_sfont) X(fluid_synth_remove_sfont) X(fluid_synth_system_reset)                 \
    X(fluid_synth_all_sounds_off) X(fluid_synth_write_float) X(fluid_synth_get_active_voice_count)   \
    X(new_fluid_player) X(delete_fluid_player) X(fluid_player_add_mem) X(fluid_player_set_loop)      \
    X(fluid_player_play) X(fluid_player_stop) X(fluid_player_get_status) X(fluid_set_log_function)
// clang-format on

struct FluidSynthLibrary {
#define HOROMEKI_FLUIDSYNTH_POINTER(name) decltype(&::name) name = nullptr;
    HOROMEKI_FLUIDSYNTH_FUNCTIONS(HOROMEKI_FLUIDSYNTH_POINTER)
#undef HOROMEKI_FLUIDSYNTH_POINTER
    // The OpenMP runtime's, when FluidSynth brings one (else null).
    void (*omp_set_num_threads)(int) = nullptr;
    int (*omp_get_max_threads)() = nullptr;
};

// The library, opened once (null with *error set when it cannot be: MIDI then stays silent). It
// stays open to the end of the program.
const FluidSynthLibrary* OpenFluidSynth(std::string* error) {
    static std::string failure;
    static const FluidSynthLibrary* const library = []() -> const FluidSynthLibrary* {
        const std::string soname = HOROMEKI_FLUIDSYNTH_SONAME;
        void* handle = dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            failure = "the MIDI synthesiser cannot be loaded (" + std::string(why ? why : soname) + ")";
            return nullptr;
        }
        static FluidSynthLibrary f;
#define HOROMEKI_FLUIDSYNTH_SYMBOL(name)                                                    \
    f.name = reinterpret_cast<decltype(f.name)>(dlsym(handle, #name));                      \
    if (!f.name) {                                                                          \
        failure = "the MIDI synthesiser cannot be loaded (" + soname + " lacks " #name ")"; \
        return nullptr;                                                                     \
    }
        HOROMEKI_FLUIDSYNTH_FUNCTIONS(HOROMEKI_FLUIDSYNTH_SYMBOL)
#undef HOROMEKI_FLUIDSYNTH_SYMBOL
        // Looked up through the library's handle: its dependencies are not in the global scope.
        f.omp_set_num_threads = reinterpret_cast<void (*)(int)>(dlsym(handle, "omp_set_num_threads"));
        f.omp_get_max_threads = reinterpret_cast<int (*)()>(dlsym(handle, "omp_get_max_threads"));
        // FluidSynth reports every small matter of a SoundFont on standard error; only errors stay.
        f.fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
        f.fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
        f.fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
        return &f;
    }();
    if (!library && error) *error = failure;
    return library;
}

// The opened library, where a synthesiser, player or font exists (so it was opened).
const FluidSynthLibrary& Fluid() { return *OpenFluidSynth(nullptr); }

// FluidSynth reads a SoundFont's samples as OpenMP tasks, by default on a team of one thread per
// core whose threads go on spinning after the load: several times the CPU and the time of the
// one thread doing it all. While it lives, the calling thread's loads run on that thread alone
// (the samples come out the same). The OpenMP runtime is the one FluidSynth brings (found among
// the opened library's own); without one there is nothing to do.
class OneOpenMpThread {
public:
    OneOpenMpThread() {
        if (m_set && m_get) {
            m_was = m_get();
            m_set(1);
        }
    }
    ~OneOpenMpThread() {
        if (m_set && m_get) m_set(m_was);
    }
    OneOpenMpThread(const OneOpenMpThread&) = delete;
    OneOpenMpThread& operator=(const OneOpenMpThread&) = delete;

private:
    void (*m_set)(int) = Fluid().omp_set_num_threads;
    int (*m_get)() = Fluid().omp_get_max_threads;
    int m_was = 1;
};

uint32_t ReadLE32(const unsigned char* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Whether a RIFF WAVE file is whole: every chunk up to and including "data" lies inside the
// bytes. (SDL would quietly play what there is of a file cut short.) Null when it is, else why not.
const char* WaveCutShort(const unsigned char* p, size_t size) {
    if (size < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0)
        return nullptr;  // SDL judges
    for (size_t at = 12; at + 8 <= size;) {
        const uint64_t len = ReadLE32(p + at + 4);
        if (at + 8 + len > size)
            return std::memcmp(p + at, "data", 4) == 0 ? "the data runs past the end of the file"
                                                       : "a chunk runs past the end of the file";
        if (std::memcmp(p + at, "data", 4) == 0) return nullptr;
        at += 8 + len + (len & 1);
    }
    return "no data chunk";
}

int16_t ToS16(float v) {
    float s = v * 32768.0f;
    if (s >= 32767.0f) return 32767;
    if (s <= -32768.0f) return -32768;
    return static_cast<int16_t>(std::lrintf(s));
}

// out[i] = ToS16(in[i]) for n samples, eight at a time where the processor can: the same
// product, the same limits, the same rounding (the current mode, as lrintf's), and 0 for NaN.
void ToS16(const float* in, int16_t* out, size_t n) {
    size_t i = 0;
#if defined(__SSE2__)
    const __m128 scale = _mm_set1_ps(32768.0f), lo = _mm_set1_ps(-32768.0f), hi = _mm_set1_ps(32767.0f);
    auto four = [&](const float* p) {
        __m128 s = _mm_mul_ps(_mm_loadu_ps(p), scale);
        s = _mm_andnot_ps(_mm_cmpunord_ps(s, s), s);
        return _mm_cvtps_epi32(_mm_min_ps(_mm_max_ps(s, lo), hi));
    };
    for (; i + 8 <= n; i += 8)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(four(in + i), four(in + i + 4)));
#endif
    for (; i < n; ++i) out[i] = ToS16(in[i]);
}

// out[2i] += in[i] and out[2i + 1] += in[i] for n frames of one channel into stereo, four at a time
// where the processor can (each sum as one at a time gives it).
void AddMonoInto(float* out, const float* in, size_t n) {
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= n; i += 4) {
        const __m128 s = _mm_loadu_ps(in + i);
        float* o = out + 2 * i;
        _mm_storeu_ps(o, _mm_add_ps(_mm_loadu_ps(o), _mm_unpacklo_ps(s, s)));
        _mm_storeu_ps(o + 4, _mm_add_ps(_mm_loadu_ps(o + 4), _mm_unpackhi_ps(s, s)));
    }
#endif
    for (; i < n; ++i) {
        out[2 * i] += in[i];
        out[2 * i + 1] += in[i];
    }
}

// out[i] += in[i] for n floats of buffers that do not overlap, eight at a time where the processor
// can (each sum as one at a time gives it).
void AddInto(float* out, const float* in, size_t n) {
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 8 <= n; i += 8) {
        _mm_storeu_ps(out + i, _mm_add_ps(_mm_loadu_ps(out + i), _mm_loadu_ps(in + i)));
        _mm_storeu_ps(out + i + 4, _mm_add_ps(_mm_loadu_ps(out + i + 4), _mm_loadu_ps(in + i + 4)));
    }
#endif
    for (; i < n; ++i) out[i] += in[i];
}

}  // namespace

// ---- clips ----------------------------------------------------------------------------------

std::shared_ptr<AudioClip> AudioClip::FromWave(const void* bytes, size_t size, int rate, std::string* error) {
    if (const char* why = WaveCutShort(static_cast<const unsigned char*>(bytes), size)) {
        if (error) *error = std::string("not a readable WAVE file: ") + why;
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(std::min<size_t>(size, INT32_MAX)));
    if (!rw) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    SDL_AudioSpec spec;
    Uint8* pcm = nullptr;
    Uint32 pcmLen = 0;
    if (!SDL_LoadWAV_RW(rw, 1, &spec, &pcm, &pcmLen)) {
        if (error) *error = std::string("not a readable WAVE file: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<Uint8, void (*)(Uint8*)> pcmHolder(pcm, SDL_FreeWAV);
    // Below this rate a few bytes would resample into gigabytes.
    if (spec.freq < MIN_SOUND_RATE) {
        if (error)
            *error = "sample rate " + std::to_string(spec.freq) + " Hz is below " + std::to_string(MIN_SOUND_RATE);
        return nullptr;
    }
    // The whole sound converted in one piece (SDL's resampler included).
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, 2, rate) < 0) {
        if (error) *error = std::string("unsupported WAVE format: ") + SDL_GetError();
        return nullptr;
    }
    std::vector<Uint8> buf(size_t(pcmLen) * size_t(cvt.len_mult > 0 ? cvt.len_mult : 1) + 16);
    if (pcmLen > 0) std::memcpy(buf.data(), pcm, pcmLen);
    pcmHolder.reset();
    size_t outBytes = pcmLen;
    if (cvt.needed && pcmLen > 0) {
        cvt.buf = buf.data();
        cvt.len = static_cast<int>(pcmLen);
        if (SDL_ConvertAudio(&cvt) != 0) {
            if (error) *error = std::string("cannot convert the samples: ") + SDL_GetError();
            return nullptr;
        }
        outBytes = static_cast<size_t>(cvt.len_cvt);
    }
    auto clip = std::make_shared<AudioClip>();
    clip->m_rate = rate;
    // Both sides the same bit for bit (a mono file): one is kept, half the memory for the mixing to read.
    const size_t frames = outBytes / sizeof(float) / 2;
    std::vector<float> stereo(frames * 2);
    std::memcpy(stereo.data(), buf.data(), stereo.size() * sizeof(float));
    buf = std::vector<Uint8>();
    size_t same = 0;
    while (same < frames && std::memcmp(&stereo[2 * same], &stereo[2 * same + 1], sizeof(float)) == 0) ++same;
    if (frames > 0 && same == frames) {
        clip->m_channels = 1;
        clip->m_samples.resize(frames);
        for (size_t i = 0; i < frames; ++i) clip->m_samples[i] = stereo[2 * i];
    } else {
        clip->m_samples = std::move(stereo);
    }
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromMidi(std::string bytes, std::string* error) {
    // "MThd", length >= 6, format, track count, division; then chunks, at least one "MTrk", each
    // lying inside the file.
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t size = bytes.size();
    auto fail = [&](const char* why) -> std::shared_ptr<AudioClip> {
        if (error) *error = std::string("not a Standard MIDI File: ") + why;
        return nullptr;
    };
    if (size < 14 || std::memcmp(p, "MThd", 4) != 0) return fail("no header");
    uint32_t headerLen = ReadBE32(p + 4);
    if (headerLen < 6 || headerLen > size - 8) return fail("bad header");
    unsigned tracks = (unsigned(p[10]) << 8) | p[11];
    if (tracks == 0) return fail("no tracks");
    size_t at = 8 + size_t(headerLen);
    unsigned found = 0;
    while (at + 8 <= size) {
        uint32_t len = ReadBE32(p + at + 4);
        if (len > size - at - 8) return fail("a chunk runs past the end");
        if (std::memcmp(p + at, "MTrk", 4) == 0) ++found;
        at += 8 + size_t(len);
    }
    if (found == 0) return fail("no track chunk");
    auto clip = std::make_shared<AudioClip>();
    clip->m_isMidi = true;
    clip->m_midi = std::move(bytes);
    return clip;
}

std::string FindSoundFont() {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (const char* env = std::getenv("HOROMEKI_SOUNDFONT"); env && *env && fs::is_regular_file(env, ec)) return env;
    for (const char* p : {"/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf2/default-GM.sf2",
                          "/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/soundfonts/default.sf2"})
        if (fs::is_regular_file(p, ec)) return p;
    return std::string();
}

int SoundFontLoads() { return g_soundFontLoads.load(); }

// ---- voices ---------------------------------------------------------------------------------

struct AudioMixer::Voice {
    std::shared_ptr<const AudioClip> clip;
    bool playing = false;
    bool loop = false;
    size_t pos = 0;  // PCM: next frame
    // MIDI: a synthesiser of the voice's own playing from the mixer's loaded SoundFont, and the
    // player of the current run.
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_sfont_t* font = nullptr;  // the mixer's; the synthesiser refers to it, never frees it
    fluid_player_t* player = nullptr;
};

// The SoundFonts of a mixer's MIDI voices, each file read once. A synthesiser that never plays
// holds them (its channels select none of their presets) and frees them with the mixer, after
// every voice's synthesiser has let go of them. The voices' synthesisers share the fonts' presets
// and samples, so whatever changes those (choosing a preset, starting or ending a note) runs
// with the mixer's lock held.
struct AudioMixer::SoundFonts {
    std::mutex lock;  // loading; apart from the mixer's lock so that a load never stalls the mixing
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* holder = nullptr;
    std::map<std::string, fluid_sfont_t*> loaded;  // by the file's path

    ~SoundFonts() {
        if (holder) Fluid().delete_fluid_synth(holder);
        if (settings) Fluid().delete_fluid_settings(settings);
    }
};

namespace {

fluid_settings_t* MidiSettings(int rate) {
    fluid_settings_t* settings = Fluid().new_fluid_settings();
    if (!settings) return nullptr;
    Fluid().fluid_settings_setnum(settings, "synth.sample-rate", rate);
    Fluid().fluid_settings_setnum(settings, "synth.gain", MIDI_GAIN);
    Fluid().fluid_settings_setint(settings, "synth.threadsafe-api", 0);  // the mixer's lock guards it
    return settings;
}

}  // namespace

void* AudioMixer::LoadSoundFont(const std::string& path) {
    std::lock_guard<std::mutex> lock(m_fonts->lock);
    auto it = m_fonts->loaded.find(path);
    if (it != m_fonts->loaded.end()) return it->second;
    if (!m_fonts->holder) {
        if (!m_fonts->settings) m_fonts->settings = MidiSettings(m_rate);
        if (m_fonts->settings) m_fonts->holder = Fluid().new_fluid_synth(m_fonts->settings);
        if (!m_fonts->holder) return nullptr;
    }
    // A file that fails is read again by the next voice (it may have been mended meanwhile).
    {
        OneOpenMpThread oneThread;
        if (Fluid().fluid_synth_sfload(m_fonts->holder, path.c_str(), 0) == FLUID_FAILED) return nullptr;
    }
    ++g_soundFontLoads;
    fluid_sfont_t* font = Fluid().fluid_synth_get_sfont(m_fonts->holder, 0);  // the newest comes first
    if (font) m_fonts->loaded[path] = font;
    return font;
}

void AudioMixer::ReleaseSynth(Voice* v) {
    if (v->player) Fluid().delete_fluid_player(v->player);
    v->player = nullptr;
    if (v->synth) {
        if (v->font) Fluid().fluid_synth_remove_sfont(v->synth, v->font);  // the font stays loaded
        Fluid().delete_fluid_synth(v->synth);
    }
    v->synth = nullptr;
    v->font = nullptr;
    if (v->settings) Fluid().delete_fluid_settings(v->settings);
    v->settings = nullptr;
}

void AudioMixer::Silence(Voice* v) {
    v->playing = false;
    v->pos = 0;
    if (v->player) Fluid().fluid_player_stop(v->player);
    if (v->synth) Fluid().fluid_synth_all_sounds_off(v->synth, -1);
}

AudioMixer::AudioMixer(int rate) : m_rate(rate), m_fonts(std::make_unique<SoundFonts>()) {}

AudioMixer::~AudioMixer() {
    CloseDevice();
    for (auto& [id, v] : m_voices) {
        ReleaseSynth(v);
        delete v;
    }
    m_voices.clear();
    m_fonts.reset();  // no synthesiser refers to the fonts any more
}

bool AudioMixer::OpenDevice(std::string* error) {
    if (m_device) return true;
    if (!m_audioInit) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            if (error) *error = SDL_GetError();
            return false;
        }
        m_audioInit = true;
    }
    SDL_AudioSpec want{};
    want.freq = m_rate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = DEVICE_FRAMES;
    want.callback = &AudioMixer::DeviceCallback;
    want.userdata = this;
    SDL_AudioSpec have{};
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_scratch.resize(DEVICE_FRAMES * 2);
    }
    // No changes allowed: SDL converts to whatever the hardware takes.
    SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (dev == 0) {
        // The sound system stays up until the mixer closes (as it does with a device): shutting it
        // down here would wait for its device-watching thread (ALSA's sleeps 100 ms at a time) in
        // the middle of start-up.
        if (error) *error = SDL_GetError();
        return false;
    }
    m_device = dev;
    SDL_PauseAudioDevice(dev, 0);
    return true;
}

void AudioMixer::CloseDevice() {
    if (m_device) {
        SDL_CloseAudioDevice(m_device);  // waits for the audio thread to end
        m_device = 0;
    }
    if (m_audioInit) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_audioInit = false;
    }
}

int AudioMixer::AddVoice(std::shared_ptr<const AudioClip> clip, std::string* error) {
    if (!clip) {
        if (error) *error = "no sound";
        return 0;
    }
    auto v = std::make_unique<Voice>();
    v->clip = std::move(clip);
    fluid_sfont_t* font = nullptr;
    std::string path;
    if (v->clip->IsMidi()) {
        path = FindSoundFont();
        if (path.empty()) {
            if (error) *error = "no General MIDI SoundFont (install one, or set HOROMEKI_SOUNDFONT)";
            return 0;
        }
        if (!OpenFluidSynth(error)) return 0;
        font = static_cast<fluid_sfont_t*>(LoadSoundFont(path));
        v->settings = font ? MidiSettings(m_rate) : nullptr;
        v->synth = v->settings ? Fluid().new_fluid_synth(v->settings) : nullptr;
        if (!v->synth) {
            if (error) *error = "cannot load the SoundFont " + path;
            ReleaseSynth(v.get());  // refers to no font yet
            return 0;
        }
    }
    std::lock_guard<std::mutex> lock(m_lock);
    if (font) {
        if (Fluid().fluid_synth_add_sfont(v->synth, font) == FLUID_FAILED) {
            if (error) *error = "cannot load the SoundFont " + path;
            ReleaseSynth(v.get());
            return 0;
        }
        v->font = font;
    }
    int id = m_nextVoice++;
    m_voices[id] = v.release();
    return id;
}

void AudioMixer::RemoveVoice(int voice) {
    Voice* v = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        auto it = m_voices.find(voice);
        if (it == m_voices.end()) return;
        v = it->second;
        m_voices.erase(it);
        ReleaseSynth(v);  // its notes let go of the shared font's samples here
    }
    delete v;  // out of the audio thread's reach now
}

void AudioMixer::Start(int voice, bool loop) {
    std::lock_guard<std::mutex> lock(m_lock);
    auto it = m_voices.find(voice);
    if (it == m_voices.end()) return;
    Voice* v = it->second;
    v->pos = 0;
    v->loop = loop;
    v->playing = true;
    if (v->synth) {
        if (v->player) Fluid().delete_fluid_player(v->player);
        Fluid().fluid_synth_system_reset(v->synth);
        const std::string& data = v->clip->MidiData();
        v->player = Fluid().new_fluid_player(v->synth);
        if (!v->player || Fluid().fluid_player_add_mem(v->player, data.data(), data.size()) != FLUID_OK) {
            v->playing = false;
            return;
        }
        Fluid().fluid_player_set_loop(v->player, loop ? -1 : 1);
        if (Fluid().fluid_player_play(v->player) != FLUID_OK) v->playing = false;
    }
}

void AudioMixer::Stop(int voice) {
    std::lock_guard<std::mutex> lock(m_lock);
    auto it = m_voices.find(voice);
    if (it == m_voices.end()) return;
    Silence(it->second);
}

void AudioMixer::StopAll() {
    std::lock_guard<std::mutex> lock(m_lock);
    for (auto& [id, v] : m_voices) Silence(v);
}

bool AudioMixer::IsPlaying(int voice) const {
    std::lock_guard<std::mutex> lock(m_lock);
    auto it = m_voices.find(voice);
    return it != m_voices.end() && it->second->playing;
}

void AudioMixer::Mix(float* out, int frames) {
    std::lock_guard<std::mutex> lock(m_lock);
    MixLocked(out, frames);
}

void AudioMixer::MixS16(int16_t* out, int frames) {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_scratch.size() < size_t(frames) * 2) m_scratch.resize(size_t(frames) * 2);
    MixLocked(m_scratch.data(), frames);
    ToS16(m_scratch.data(), out, size_t(frames) * 2);
}

void AudioMixer::DeviceCallback(void* user, uint8_t* stream, int len) {
    auto* self = static_cast<AudioMixer*>(user);
    self->MixS16(reinterpret_cast<int16_t*>(stream), len / int(2 * sizeof(int16_t)));
}

void AudioMixer::MixLocked(float* out, int frames) {
    std::fill(out, out + size_t(frames) * 2, 0.0f);
    for (auto& [id, v] : m_voices) {
        if (!v->playing) continue;
        if (v->synth) {
            if (m_midi.size() < size_t(MIDI_CHUNK) * 2) m_midi.resize(size_t(MIDI_CHUNK) * 2);
            for (int done = 0; done < frames;) {
                int n = std::min(frames - done, MIDI_CHUNK);
                Fluid().fluid_synth_write_float(v->synth, n, m_midi.data(), 0, 2, m_midi.data(), 1, 2);
                AddInto(out + size_t(done) * 2, m_midi.data(), size_t(n) * 2);
                done += n;
            }
            if (!v->loop && (!v->player || Fluid().fluid_player_get_status(v->player) == FLUID_PLAYER_DONE) &&
                Fluid().fluid_synth_get_active_voice_count(v->synth) == 0)
                v->playing = false;
            continue;
        }
        const float* s = v->clip->Samples().data();
        const size_t n = v->clip->FrameCount();
        const bool mono = v->clip->Channels() == 1;
        int i = 0;
        while (i < frames) {
            if (v->pos >= n) {
                if (v->loop && n > 0) {
                    v->pos = 0;
                } else {
                    v->playing = false;
                    v->pos = 0;
                    break;
                }
            }
            size_t take = std::min(size_t(frames - i), n - v->pos);
            if (mono) AddMonoInto(out + size_t(i) * 2, s + v->pos, take);
            else AddInto(out + size_t(i) * 2, s + v->pos * 2, take * 2);
            i += int(take);
            v->pos += take;
        }
        if (!v->loop && v->pos >= n) {
            v->playing = false;
            v->pos = 0;
        }
    }
}

}  // namespace Platform
