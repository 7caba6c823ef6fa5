#pragma once
// The sound engine for tests of code that plays sound effects: an engine without an output
// device installed as g_pAudio, a silent clip of a second under each of the given sound ids, and
// a record of which of them were started since the last look.
//
//   TestSupport::SoundProbe sound({8, 9, 10});
//   thing.Proc();
//   EXPECT_EQ(sound.Played(), (std::set<int>{10}));   // started during that Proc
#include <filesystem>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "../../tools/datagen/SoundMaker.h"
#include "support/TestSupport.h"
#include "vok/system/DirectAudio.h"

namespace TestSupport {

class SoundProbe {
public:
    explicit SoundProbe(std::initializer_list<int> ids) : m_ids(ids), m_pOld(g_pAudio) {
        char tmpl[] = "/tmp/horomeki-sound-XXXXXX";
        m_dir = mkdtemp(tmpl);  // not the working directory, which the test may own
        m_audio.InitOffline(44100);
        // Nothing is mixed, so a started clip sounds until the probe stops it.
        const std::string clip = SoundMaker::Wave16(std::vector<int16_t>(44100, 0), 1, 44100);
        for (int id : m_ids) {
            const std::string name = "probe" + std::to_string(id) + ".wav";
            WriteFile(m_dir / name, clip);
            const std::string path = (m_dir / name).string();
            EXPECT_TRUE(m_audio.Load(std::wstring(path.begin(), path.end()), id)) << id;
        }
        g_pAudio = &m_audio;
    }
    ~SoundProbe() {
        g_pAudio = m_pOld;
        m_audio.Term();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    SoundProbe(const SoundProbe&) = delete;
    SoundProbe& operator=(const SoundProbe&) = delete;

    // The ids started since the last call; all of them are stopped again.
    std::set<int> Played() {
        std::set<int> played;
        for (int id : m_ids)
            if (m_audio.IsPlaying(id)) played.insert(id);
        m_audio.Stop(RESERVED_SOUND_ID);
        return played;
    }

private:
    std::filesystem::path m_dir;
    std::vector<int> m_ids;
    DirectAudio m_audio;
    DirectAudio* m_pOld;
};

}  // namespace TestSupport
