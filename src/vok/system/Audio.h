#pragma once
// The handle through which the program reaches the sound engine. It fixes how music and effect
// indices map to sound ids: music index 0 to 4 is sound id 0 to 4, effect index i (0 to SE_MAX)
// is sound id i + 5. The six effects the whole program shares sit at ids 5 to 10.
#include <string>

#include "vok/system/DirectAudio.h"

namespace Vok {

// A music index: 0 to BGM_MAX - 1.
enum BgmIdx : int { BGM_MAX = 5 };
// An effect index: 0 to SE_MAX.
enum SeIdx : int { SE_MAX = 11 };

class Audio {
public:
    // Works on the given engine, or on g_pAudio when none is given.
    explicit Audio(DirectAudio* pAudio = nullptr);

    // Music: loads under the sound id equal to the index.
    bool Load(const std::wstring& path, BgmIdx bgmIdx);
    // Effects: loads under the sound id index + 5.
    bool Load(const std::wstring& path, SeIdx seIdx);
    // The six shared effects, ids 5 (decide), 6 (removal or refusal), 7 (cursor step), 8 (open),
    // 9 (close) and 10 (typing and voice), from the folder "sound".
    void LoadCommonSE();

    void Play(int id) { m_pAudio->Play(id); }
    void PlayLoop(int id) { m_pAudio->PlayLoop(id); }
    void Stop(int id) { m_pAudio->Stop(id); }
    // The engine itself, for loading under a plain sound id.
    DirectAudio* operator->() const { return m_pAudio; }

private:
    DirectAudio* m_pAudio;
};

}  // namespace Vok
