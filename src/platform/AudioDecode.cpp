// Ogg Vorbis decoding for the sound engine (libvorbisfile), whole files at a time.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <new>

#include "platform/Audio.h"

namespace Platform {
namespace {

// The most an Ogg Vorbis stream's own length claim may make the decoder set aside up front
// (six minutes of stereo at 44100 Hz).
constexpr uint64_t MAX_PRESIZED_BYTES = 64u << 20;

// Decodes the whole stream into *out behind the header room: false on a decoding error or PCM
// that with the header room would not fit 32-bit sizes.
bool DecodeSamples(OggVorbis_File* vf, uint32_t channels, size_t headerRoom, std::vector<unsigned char>* out) {
    // The stream's sample count gives the size; a stream that decodes longer grows the buffer.
    // The count comes from the file's last page and may be anything, so it sizes the buffer only
    // up to a bound; beyond it the buffer grows with what really decodes.
    const ogg_int64_t total = ov_pcm_total(vf, -1);
    const uint64_t frameBytes = uint64_t{channels} * 2;
    uint64_t capacity = 0;
    if (total > 0) capacity = std::min<uint64_t>(uint64_t(total), MAX_PRESIZED_BYTES / frameBytes) * frameBytes;
    out->assign(headerRoom + static_cast<size_t>(capacity), 0);
    size_t n = 0;
    for (;;) {
        if (out->size() - headerRoom - n < 4096) out->resize(out->size() + std::max<size_t>(65536, out->size() / 2));
        int bitstream = 0;
        long got = ov_read(vf, reinterpret_cast<char*>(out->data() + headerRoom + n),
                           static_cast<int>(std::min<size_t>(out->size() - headerRoom - n, 1 << 20)),
                           0 /* little-endian */, 2 /* 16-bit */, 1 /* signed */, &bitstream);
        if (got == 0) break;
        if (got < 0 || n + static_cast<size_t>(got) > 0xFFFFFFFFu - headerRoom) return false;
        n += static_cast<size_t>(got);
    }
    out->resize(headerRoom + n);
    return true;
}

}  // namespace

bool DecodeOggVorbis(const std::filesystem::path& file, size_t headerRoom, std::vector<unsigned char>* out,
                     uint32_t* channels, uint32_t* rate) {
    if (!out || !channels || !rate) return false;
    // Only a regular file is decoded: a named pipe without a writer would hold a blocking open for
    // ever, so the file is opened without waiting, checked, then read as usual.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::fcntl(fd, F_SETFL, 0) != 0) {
        ::close(fd);
        return false;
    }
    FILE* f = ::fdopen(fd, "rb");
    if (!f) {
        ::close(fd);
        return false;
    }
    OggVorbis_File vf;
    if (ov_open(f, &vf, nullptr, 0) != 0) {
        std::fclose(f);
        return false;
    }
    vorbis_info* info = ov_info(&vf, -1);
    if (!info || info->channels <= 0 || info->channels > 255) {
        ov_clear(&vf);
        return false;
    }
    const uint32_t channelCount = static_cast<uint32_t>(info->channels);
    const uint32_t sampleRate = static_cast<uint32_t>(info->rate);

    std::vector<unsigned char> pcm;
    bool decoded = false;
    try {
        decoded = DecodeSamples(&vf, channelCount, headerRoom, &pcm);
    } catch (const std::bad_alloc&) {
        decoded = false;  // more sound than memory: the load fails like any other
    }
    ov_clear(&vf);  // also closes the file
    if (!decoded) return false;
    *channels = channelCount;
    *rate = sampleRate;
    *out = std::move(pcm);
    return true;
}

}  // namespace Platform
