#include "vok/system/DirectAudio.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>

#include "platform/Audio.h"
#include "platform/CodePage.h"
#include "platform/Dialog.h"
#include "platform/FileIo.h"
#include "platform/Path.h"
#include "vok/utile/StringUtil.h"

DirectAudio* g_pAudio = nullptr;

namespace {

constexpr size_t WAVE_HEADER_SIZE = 46;
constexpr size_t RESERVED_SOUNDS = 84;

void Put16(unsigned char* p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
void Put32(unsigned char* p, uint32_t v) {
    Put16(p, v);
    Put16(p + 2, v >> 16);
}

// The extension as the Windows path splitter gives it: from the last '.' of the file name part.
std::wstring Extension(const std::wstring& path) {
    size_t sep = path.find_last_of(L"\\/:");
    size_t dot = path.rfind(L'.');
    if (dot == std::wstring::npos || (sep != std::wstring::npos && dot < sep)) return std::wstring();
    return path.substr(dot);
}

bool ReadWholeFile(const std::wstring& path, std::string* bytes) {
    std::vector<unsigned char> data;
    if (!Platform::ReadWholeFile(Platform::NativePath(path), data)) return false;
    bytes->assign(data.begin(), data.end());
    return true;
}

// What the debugger output got on Windows: the failed load and why.
void TraceLoadFailure(const std::wstring& path, const std::string& why) {
    std::fprintf(stderr, "%s: ファイルからのセグメントのロードに失敗 (%s)\n", Platform::WideToUtf8(path).c_str(),
                 why.c_str());
}

// The sound of the file, ready for the mixer at the rate: an Ogg Vorbis file (only the exact
// extension ".ogg") through its decoded WAVE image, which *decodedImage keeps; any other file
// by its content, WAVE or MIDI. nullptr with *error set when the file gives no sound.
std::shared_ptr<const Platform::AudioClip> ReadSound(const std::wstring& path, int rate,
                                                     std::vector<unsigned char>* decodedImage, std::string* error) {
    if (Extension(path) == L".ogg") {
        std::string narrow = WideToNarrow(path);
        if (!DecodeOggToWave(narrow.c_str(), decodedImage)) {
            *error = "not a readable Ogg Vorbis file";
            return nullptr;
        }
        return Platform::AudioClip::FromWave(decodedImage->data(), decodedImage->size(), rate, error);
    }
    std::string bytes;
    if (!ReadWholeFile(path, &bytes)) {
        *error = "cannot open the file";
        return nullptr;
    }
    // The file's content decides what it is (a name ending in "mid" changes nothing here).
    if (bytes.size() >= 12 && bytes.compare(0, 4, "RIFF") == 0 && bytes.compare(8, 4, "WAVE") == 0)
        return Platform::AudioClip::FromWave(bytes.data(), bytes.size(), rate, error);
    if (bytes.size() >= 4 && bytes.compare(0, 4, "MThd") == 0)
        return Platform::AudioClip::FromMidi(std::move(bytes), error);
    *error = "neither a WAVE nor a MIDI file";
    return nullptr;
}

}  // namespace

int DecodeOggToWave(const char* path, std::vector<unsigned char>* image) {
    if (!path || !image) return 0;
    std::vector<unsigned char> out;
    uint32_t channels = 0, rate = 0;
    if (!Platform::DecodeOggVorbis(Platform::NativePath(NarrowToWide(path)), WAVE_HEADER_SIZE, &out, &channels, &rate))
        return 0;
    const size_t n = out.size() - WAVE_HEADER_SIZE;

    unsigned char* h = out.data();
    std::memcpy(h + 0, "RIFF", 4);
    Put32(h + 4, static_cast<uint32_t>(38 + n));
    std::memcpy(h + 8, "WAVE", 4);
    std::memcpy(h + 12, "fmt ", 4);
    Put32(h + 16, 18);
    Put16(h + 20, 1);
    Put16(h + 22, channels);
    Put32(h + 24, rate);
    Put32(h + 28, rate * channels * 2);
    Put16(h + 32, channels * 2);
    Put16(h + 34, 16);
    Put16(h + 36, 0);
    std::memcpy(h + 38, "data", 4);
    Put32(h + 42, static_cast<uint32_t>(n));
    *image = std::move(out);
    return 1;
}

DirectAudio::DirectAudio() = default;

DirectAudio::~DirectAudio() { Term(); }

int DirectAudio::Init(void*) {
    m_pMixer = std::make_unique<Platform::AudioMixer>();
    m_sounds.reserve(RESERVED_SOUNDS);
    std::string error;
    if (!m_pMixer->OpenDevice(&error)) {
        // Sounds still load (so bad files are found); nothing plays.
        std::fprintf(stderr, "horomeki: warning: no sound output (%s); the program runs silent\n", error.c_str());
        m_performance = false;
        return -2;
    }
    m_performance = true;
    return 1;
}

int DirectAudio::InitOffline(int rate) {
    m_pMixer = std::make_unique<Platform::AudioMixer>(rate);
    m_sounds.reserve(RESERVED_SOUNDS);
    m_performance = true;
    return 1;
}

SoundEntry* DirectAudio::Find(int id) {
    for (SoundEntry& e : m_sounds)
        if (e.id == id) return &e;
    return nullptr;
}

const SoundEntry* DirectAudio::Find(int id) const {
    for (const SoundEntry& e : m_sounds)
        if (e.id == id) return &e;
    return nullptr;
}

void DirectAudio::RemoveEntry(size_t index) {
    SoundEntry& e = m_sounds[index];
    if (e.id == m_loopId) m_loopId = -1;
    // After RemoveVoice the audio thread never reads this sound (or its decoded image) again.
    if (m_pMixer) m_pMixer->RemoveVoice(e.voice);
    m_sounds.erase(m_sounds.begin() + static_cast<std::ptrdiff_t>(index));
}

bool DirectAudio::Load(const std::wstring& path, int id) {
    if (id == RESERVED_SOUND_ID) {
        Platform::ShowMessageBox(L"エラー", L"そのＩＤは予約済みなの。別のＩＤ使ってね！", Platform::BoxKind::Info);
        return false;
    }
    if (!m_pMixer) return false;

    SoundEntry entry;
    entry.id = id;
    std::string error;
    try {
        entry.segment = ReadSound(path, m_pMixer->Rate(), &entry.decodedImage, &error);
        if (entry.segment) entry.voice = m_pMixer->AddVoice(entry.segment, &error);
    } catch (const std::bad_alloc&) {
        entry.segment = nullptr;
        error = "not enough memory for the sound";
    }
    if (!entry.segment || entry.voice == 0) {
        TraceLoadFailure(path, error);
        return false;
    }

    // The new sound is ready: only now does it take the place of the old one.
    for (size_t i = 0; i < m_sounds.size(); ++i) {
        if (m_sounds[i].id == id) {
            Stop(id);
            RemoveEntry(i);
            break;
        }
    }
    m_sounds.push_back(std::move(entry));
    return true;
}

void DirectAudio::Play(int id) {
    if (!m_performance) return;
    SoundEntry* e = Find(id);
    if (!e) return;
    if (m_pMixer->IsPlaying(e->voice)) Stop(id);
    if (m_loopId == id) m_loopId = -1;
    m_pMixer->Start(e->voice, false);
}

void DirectAudio::PlayLoop(int id) {
    if (!m_performance) return;
    SoundEntry* e = Find(id);
    if (!e || m_pMixer->IsPlaying(e->voice)) return;
    // One looping sound at a time: the new one takes the place of the one that is looping.
    if (m_loopId != -1 && m_loopId != id) {
        if (SoundEntry* old = Find(m_loopId)) m_pMixer->Stop(old->voice);
    }
    m_pMixer->Start(e->voice, true);
    m_loopId = id;
}

void DirectAudio::Stop(int id) {
    if (!m_performance) return;
    if (id == RESERVED_SOUND_ID) {
        m_pMixer->StopAll();
        m_loopId = -1;
        return;
    }
    if (SoundEntry* e = Find(id)) {
        m_pMixer->Stop(e->voice);
        if (m_loopId == id) m_loopId = -1;
    }
}

int DirectAudio::UnloadAll() {
    if (m_performance) Stop(RESERVED_SOUND_ID);
    while (!m_sounds.empty()) RemoveEntry(m_sounds.size() - 1);
    m_loopId = -1;
    return 1;
}

int DirectAudio::Term() {
    if (UnloadAll() != 1) return -1;
    m_pMixer.reset();  // closes the output device
    m_performance = false;
    return 1;
}

bool DirectAudio::IsLoaded(int id) const { return Find(id) != nullptr; }

bool DirectAudio::IsPlaying(int id) const {
    const SoundEntry* e = Find(id);
    return e && m_pMixer && m_pMixer->IsPlaying(e->voice);
}
