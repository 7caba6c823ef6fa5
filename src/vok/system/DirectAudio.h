#pragma once
// The sound engine behind g_pAudio: every sound, music or effect, is loaded from a file under an
// integer sound id and then played, looped or stopped by that id. WAV and MIDI files are read as
// they are; Ogg Vorbis files are decoded whole into an in-memory RIFF WAVE image first, which the
// sound keeps for as long as it is loaded. The sounds play on the platform's mixer
// (platform/Audio.h); the one "performance" is that mixer with its output device.
#include <memory>
#include <string>
#include <vector>

namespace Platform {
class AudioClip;
class AudioMixer;
}  // namespace Platform

// Never loaded; stopping it stops every sound.
constexpr int RESERVED_SOUND_ID = 999;

struct SoundEntry {
    int id = 0;
    std::shared_ptr<const Platform::AudioClip> segment;  // the sound, ready for the mixer
    int voice = 0;                                       // its own voice in the mixer
    std::vector<unsigned char> decodedImage;             // Ogg Vorbis: the WAVE image it was made from
};

class DirectAudio {
public:
    DirectAudio();
    ~DirectAudio();
    DirectAudio(const DirectAudio&) = delete;
    DirectAudio& operator=(const DirectAudio&) = delete;

    // Opens the sound output. 1 on success, -2 when there is no sound output; then everything
    // still runs, silent, after one warning. The window is not needed here.
    int Init(void* window);
    // Opens the engine on a mixer without a device, for callers that mix by hand (tests, the
    // benchmark): mixer->Mix pulls the sound out.
    int InitOffline(int rate);

    // True when the sound is ready under the id. A sound already under the id is replaced only
    // when the new one has loaded; a failed load leaves it as it was.
    bool Load(const std::wstring& path, int id);
    // Plays the sound once from its start (a sound still sounding starts over).
    void Play(int id);
    // Loops the sound without end; it becomes the one looping sound, replacing the one before.
    // A sound that is already sounding is left running.
    void PlayLoop(int id);
    // Stops that sound; RESERVED_SOUND_ID stops everything.
    void Stop(int id);
    int UnloadAll();
    int Term();

    bool IsLoaded(int id) const;
    bool IsPlaying(int id) const;
    Platform::AudioMixer* GetMixer() const { return m_pMixer.get(); }

private:
    SoundEntry* Find(int id);
    const SoundEntry* Find(int id) const;
    void RemoveEntry(size_t index);

    std::unique_ptr<Platform::AudioMixer> m_pMixer;  // the loader's target; exists after Init
    bool m_performance = false;                      // sound can be heard (or mixed by hand)
    std::vector<SoundEntry> m_sounds;                // in load order
    int m_loopId = -1;                               // the looping sound, -1 for none
};

extern DirectAudio* g_pAudio;

// Decodes a whole Ogg Vorbis file (path in the program's code page) into a RIFF WAVE image: the
// 46-byte header (PCM, format block of 18 bytes) and signed 16-bit little-endian samples.
// 1 with the image (its size is 46 + the sample bytes), or 0.
int DecodeOggToWave(const char* path, std::vector<unsigned char>* image);
