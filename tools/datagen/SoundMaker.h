#pragma once
// Writers for the sound files the data set is made of: RIFF WAVE (PCM 8 and 16 bit), Ogg Vorbis
// (encoded with libvorbisenc) and Standard MIDI Files. Header-only, so that the generator and the
// tests that need sound files of their own share one copy.
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace SoundMaker {

inline void PutLE(std::string& s, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
inline void PutBE(std::string& s, uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A plain PCM WAVE file (format block of 16 bytes) around the given sample bytes.
inline std::string WaveFile(const std::string& sampleBytes, int channels, int rate, int bits) {
    std::string s = "RIFF";
    PutLE(s, static_cast<uint32_t>(36 + sampleBytes.size()), 4);
    s += "WAVEfmt ";
    PutLE(s, 16, 4);
    PutLE(s, 1, 2);
    PutLE(s, static_cast<uint32_t>(channels), 2);
    PutLE(s, static_cast<uint32_t>(rate), 4);
    PutLE(s, static_cast<uint32_t>(rate * channels * bits / 8), 4);
    PutLE(s, static_cast<uint32_t>(channels * bits / 8), 2);
    PutLE(s, static_cast<uint32_t>(bits), 2);
    s += "data";
    PutLE(s, static_cast<uint32_t>(sampleBytes.size()), 4);
    s += sampleBytes;
    return s;
}

inline std::string Wave16(const std::vector<int16_t>& interleaved, int channels, int rate) {
    std::string bytes;
    bytes.reserve(interleaved.size() * 2);
    for (int16_t v : interleaved) PutLE(bytes, static_cast<uint16_t>(v), 2);
    return WaveFile(bytes, channels, rate, 16);
}

inline std::string Wave8(const std::vector<uint8_t>& interleaved, int channels, int rate) {
    return WaveFile(std::string(interleaved.begin(), interleaved.end()), channels, rate, 8);
}

// A float sample (-1..1) as signed 16 bit, clipped.
inline int16_t ToS16(double v) {
    double s = v * 32767.0;
    s = std::max(-32768.0, std::min(32767.0, s));
    return static_cast<int16_t>(s < 0 ? s - 0.5 : s + 0.5);
}

// Ogg Vorbis, variable bit rate at the quality (-0.1 .. 1.0).
inline std::string EncodeOgg(const std::vector<int16_t>& interleaved, int channels, int rate, float quality) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
        vorbis_info_clear(&vi);
        throw std::runtime_error("vorbis encoder cannot take this format");
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "horomeki datagen");
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x486f726f);

    std::string out;
    auto writePage = [&out](const ogg_page& og) {
        out.append(reinterpret_cast<const char*>(og.header), static_cast<size_t>(og.header_len));
        out.append(reinterpret_cast<const char*>(og.body), static_cast<size_t>(og.body_len));
    };
    ogg_packet header, headerComm, headerCode;
    vorbis_analysis_headerout(&vd, &vc, &header, &headerComm, &headerCode);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &headerComm);
    ogg_stream_packetin(&os, &headerCode);
    ogg_page og;
    while (ogg_stream_flush(&os, &og) != 0) writePage(og);

    const size_t frames = interleaved.size() / static_cast<size_t>(channels);
    const size_t chunk = 4096;
    bool eos = false;
    for (size_t at = 0; !eos;) {
        size_t n = std::min(chunk, frames - at);
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buf[c][i] =
                        interleaved[(at + i) * static_cast<size_t>(channels) + static_cast<size_t>(c)] / 32768.0f;
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            at += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og) != 0) {
                    writePage(og);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
        if (n == 0 && !eos) {
            while (ogg_stream_flush(&os, &og) != 0) writePage(og);
            eos = true;
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

// ---- Standard MIDI Files ---------------------------------------------------------------------

struct MidiNote {
    uint32_t tick;    // start
    uint32_t length;  // in ticks
    uint8_t channel;
    uint8_t key;
    uint8_t velocity;
};

inline void PutVarLen(std::string& s, uint32_t v) {
    unsigned char buf[5];
    int n = 0;
    buf[n++] = static_cast<unsigned char>(v & 0x7F);
    while (v >>= 7) buf[n++] = static_cast<unsigned char>(0x80 | (v & 0x7F));
    while (n--) s.push_back(static_cast<char>(buf[n]));
}

// A format-0 file: the tempo, one program per channel (pairs of channel and program), the notes,
// and the end of the track at endTick (so that a looping player keeps the bar length).
inline std::string MidiFile(uint16_t ticksPerBeat, uint32_t microsecondsPerBeat,
                            const std::vector<std::pair<uint8_t, uint8_t>>& programs,
                            const std::vector<MidiNote>& notes, uint32_t endTick) {
    struct Ev {
        uint32_t tick;
        int order;  // note-offs before note-ons at the same tick
        std::string bytes;
    };
    std::vector<Ev> evs;
    std::string tempo = "\xFF\x51\x03";
    PutBE(tempo, microsecondsPerBeat, 3);
    evs.push_back({0, 0, tempo});
    for (auto [ch, prog] : programs) evs.push_back({0, 1, std::string{char(0xC0 | ch), char(prog)}});
    for (const MidiNote& n : notes) {
        evs.push_back({n.tick, 3, std::string{char(0x90 | n.channel), char(n.key), char(n.velocity)}});
        evs.push_back({n.tick + n.length, 2, std::string{char(0x80 | n.channel), char(n.key), char(0)}});
    }
    std::stable_sort(evs.begin(), evs.end(),
                     [](const Ev& a, const Ev& b) { return a.tick != b.tick ? a.tick < b.tick : a.order < b.order; });
    std::string track;
    uint32_t now = 0;
    for (const Ev& e : evs) {
        PutVarLen(track, e.tick - now);
        now = e.tick;
        track += e.bytes;
    }
    PutVarLen(track, endTick > now ? endTick - now : 0);
    track += std::string("\xFF\x2F\x00", 3);

    std::string s = "MThd";
    PutBE(s, 6, 4);
    PutBE(s, 0, 2);
    PutBE(s, 1, 2);
    PutBE(s, ticksPerBeat, 2);
    s += "MTrk";
    PutBE(s, static_cast<uint32_t>(track.size()), 4);
    s += track;
    return s;
}

// A test tune of `bars` bars: chords, a bass on every beat and an eighth-note melody, on three
// programs, looping at the end of its last bar.
inline std::string ChordsBassAndMelody(int bars, uint32_t microsecondsPerBeat) {
    const uint16_t tpb = 480;
    const int roots[4] = {60, 57, 53, 55};
    std::vector<MidiNote> notes;
    for (int bar = 0; bar < bars; ++bar) {
        uint32_t t0 = uint32_t(bar) * 4 * tpb;
        int r = roots[bar % 4];
        for (int k : {0, 4, 7}) notes.push_back({t0, 4u * tpb - 20, 2, uint8_t(r + k - 12), 50});
        for (int b = 0; b < 4; ++b) notes.push_back({t0 + uint32_t(b) * tpb, tpb - 40, 1, uint8_t(r - 24), 80});
        for (int e = 0; e < 8; ++e)
            notes.push_back({t0 + uint32_t(e) * tpb / 2, tpb / 2 - 20, 0, uint8_t(r + 12 + (e * 5) % 12), 90});
    }
    return MidiFile(tpb, microsecondsPerBeat, {{0, 73}, {1, 33}, {2, 48}}, notes, uint32_t(bars) * 4 * tpb);
}

}  // namespace SoundMaker
