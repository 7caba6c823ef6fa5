#pragma once
// Sound output: our own mixer over SDL audio.
//
// A clip is a sound ready to play: PCM converted to the mixer's format (stereo float at the mixer's
// rate; kept as one channel when both sides are the same), or a Standard MIDI File that FluidSynth renders while it plays. A voice plays one clip,
// once or looping. SDL's audio thread mixes the voices; every change to the voices takes the
// mixer's lock, so once RemoveVoice has returned, that thread never reads the voice or its clip
// again. Without an output device the mixer can be driven by hand (Mix), which tests and the
// benchmark do.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Platform {

constexpr int AUDIO_RATE = 44100;     // the mixer's default rate; the output is always stereo
constexpr int MIN_SOUND_RATE = 1000;  // the lowest sample rate a sound may have

class AudioClip {
public:
    // A RIFF WAVE image (PCM 8 or 16 bit, mono or stereo, any common rate, at least MIN_SOUND_RATE),
    // resampled to rate.
    // nullptr with *error set when the bytes are no WAVE SDL can read.
    static std::shared_ptr<AudioClip> FromWave(const void* bytes, size_t size, int rate, std::string* error);
    // A Standard MIDI File, checked for its chunk structure here and rendered when it plays.
    static std::shared_ptr<AudioClip> FromMidi(std::string bytes, std::string* error);

    bool IsMidi() const { return m_isMidi; }
    int Rate() const { return m_rate; }
    // PCM: interleaved samples, Channels() per frame: 2, or 1 for a sound whose two sides are the
    // same sample for sample (it plays on both).
    const std::vector<float>& Samples() const { return m_samples; }
    int Channels() const { return m_channels; }
    size_t FrameCount() const { return m_samples.size() / size_t(m_channels); }
    const std::string& MidiData() const { return m_midi; }

private:
    bool m_isMidi = false;
    int m_rate = 0;
    int m_channels = 2;
    std::vector<float> m_samples;
    std::string m_midi;
};

// Decodes a whole Ogg Vorbis file (by its native path) into 16-bit signed little-endian PCM,
// interleaved, placed behind `headerRoom` zero bytes at the front of *out (room for a header the
// caller writes). False, with *out untouched, for a file that cannot be opened or is no Ogg
// Vorbis, a stream of more than 255 channels, a decoding error, PCM that with the header room
// would not fit 32-bit sizes, or more sound than memory.
bool DecodeOggVorbis(const std::filesystem::path& file, size_t headerRoom, std::vector<unsigned char>* out,
                     uint32_t* channels, uint32_t* rate);

// The General MIDI SoundFont: the setting HOROMEKI_SOUNDFONT when it names a file, else the first
// of Debian's standard ones that is installed; empty when there is none.
std::string FindSoundFont();

// How many times this process has read a SoundFont file into memory. A mixer reads each file once,
// at its first MIDI voice, and every MIDI voice of that mixer plays from that one copy.
int SoundFontLoads();

class AudioMixer {
public:
    explicit AudioMixer(int rate = AUDIO_RATE);
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    int Rate() const { return m_rate; }

    // Opens SDL's audio output (signed 16-bit stereo at the mixer's rate) and starts mixing into it.
    // False with *error set when there is no device; the mixer then stays silent.
    bool OpenDevice(std::string* error);
    void CloseDevice();
    bool HasDevice() const { return m_device != 0; }

    // A new silent voice for the clip: its id (> 0), or 0 with *error set when the clip cannot be
    // played here (a MIDI tune without a SoundFont).
    int AddVoice(std::shared_ptr<const AudioClip> clip, std::string* error);
    void RemoveVoice(int voice);
    // Plays the voice from its start (also when it is sounding), once or looping without end.
    void Start(int voice, bool loop);
    void Stop(int voice);
    void StopAll();
    bool IsPlaying(int voice) const;

    // Mixes the next frames of all voices into out (interleaved stereo, overwritten). SDL's audio
    // thread calls these; a mixer without a device is driven by calling them directly.
    void Mix(float* out, int frames);
    void MixS16(int16_t* out, int frames);

private:
    struct Voice;
    struct SoundFonts;
    void* LoadSoundFont(const std::string& path);  // the loaded font, or nullptr
    void MixLocked(float* out, int frames);
    static void DeviceCallback(void* user, uint8_t* stream, int len);
    static void ReleaseSynth(Voice* v);  // with the lock held
    static void Silence(Voice* v);       // with the lock held

    int m_rate;
    uint32_t m_device = 0;
    bool m_audioInit = false;
    int m_nextVoice = 1;
    mutable std::mutex m_lock;
    std::map<int, Voice*> m_voices;
    std::vector<float> m_scratch;         // the device callback's float mix
    std::vector<float> m_midi;            // FluidSynth's output, interleaved stereo
    std::unique_ptr<SoundFonts> m_fonts;  // the MIDI voices' SoundFonts, each read once
};

}  // namespace Platform
