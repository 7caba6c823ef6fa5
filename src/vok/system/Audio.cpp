/*
 * A thin handle that borrows the engine and never deletes it; the index type picks the Load
 * overload and with it the id range.
 */
#include "vok/system/Audio.h"

#include "vok/system/AssertReport.h"

namespace Vok {

Audio::Audio(DirectAudio* pAudio) : m_pAudio(pAudio ? pAudio : g_pAudio) { VOK_ASSERT(pAudio || g_pAudio); }

bool Audio::Load(const std::wstring& path, BgmIdx bgmIdx) {
    VOK_ASSERT(bgmIdx>=0 && bgmIdx<BGM_MAX);
    return m_pAudio->Load(path, bgmIdx);
}

bool Audio::Load(const std::wstring& path, SeIdx seIdx) {
    // Unlike BGM_MAX, SE_MAX is itself a valid index: effect 11 loads under id 16.
    VOK_ASSERT(seIdx>=0 && seIdx<=SE_MAX);
    return m_pAudio->Load(path, seIdx + 5);
}

void Audio::LoadCommonSE() {
    static const wchar_t* const NAMES[] = {L"pi52.wav",    L"push51_c.wav", L"push55.wav",
                                           L"power11.wav", L"pyoro19.wav",  L"voice_wanitus.wav"};
    // The cast selects the effect overload, so the order of NAMES fixes the ids, starting with
    // pi52.wav at 5.
    for (int i = 0; i < 6; ++i) Load(std::wstring(L"sound\\") + NAMES[i], static_cast<SeIdx>(i));
}

}  // namespace Vok
