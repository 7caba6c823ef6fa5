#include "platform/CodePage.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iconv.h>
#include <memory>

namespace Platform {
namespace {

// One conversion descriptor per direction and thread, opened on first use and kept.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter() {
        if (Usable()) iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool Usable() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts inLen bytes. Where the input cannot be converted, `bad` is appended to the output
    // and badStep input bytes are skipped. Returns the number of such substitutions.
    size_t Run(const char* in, size_t inLen, size_t badStep, const std::string& bad, std::string& out) {
        size_t substituted = 0;
        if (!Usable()) return substituted;
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in);
        size_t left = inLen;
        char buf[4096];
        while (left > 0) {
            char* dst = buf;
            size_t room = sizeof(buf);
            size_t r = iconv(m_cd, &src, &left, &dst, &room);
            int err = errno;
            out.append(buf, dst - buf);
            if (r != static_cast<size_t>(-1) || err == E2BIG) continue;
            // EILSEQ, or EINVAL for a sequence cut off at the end: substitute and step over it.
            out += bad;
            ++substituted;
            size_t step = badStep < left ? badStep : left;
            src += step;
            left -= step;
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        }
        char* dst = buf;
        size_t room = sizeof(buf);
        iconv(m_cd, nullptr, nullptr, &dst, &room);
        out.append(buf, dst - buf);
        return substituted;
    }

    // Converts all inLen bytes into out (room bytes) in one go; false, with nothing to rely on in
    // out, where anything cannot be converted or does not fit.
    bool RunWhole(const char* in, size_t inLen, char* out, size_t room, size_t* written) {
        if (!Usable()) return false;
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in);
        size_t left = inLen;
        char* dst = out;
        const bool ok = iconv(m_cd, &src, &left, &dst, &room) != static_cast<size_t>(-1) && left == 0 &&
                        iconv(m_cd, nullptr, nullptr, &dst, &room) != static_cast<size_t>(-1);
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        *written = static_cast<size_t>(dst - out);
        return ok;
    }

private:
    iconv_t m_cd;
};

// CP932 by table: every byte below 0x80, every high byte that is a character alone and every
// pair of a lead byte and a trail byte (0x40 to 0xFC) that is one character, as iconv gives them.
// The table asks iconv once per byte and once per lead byte's row, the row when its lead byte is
// first met; 0 marks what is not such a character, and a text holding any is left to iconv.
class Cp932Table {
public:
    explicit Cp932Table(Converter& conv) : m_conv(conv) {
        char ascii[127];
        for (int i = 0; i < 127; ++i) ascii[i] = static_cast<char>(i + 1);
        wchar_t wide[127];
        size_t written = 0;
        m_usable = m_conv.RunWhole(ascii, sizeof ascii, reinterpret_cast<char*>(wide), sizeof wide, &written) &&
                   written == sizeof wide;
        for (int i = 0; m_usable && i < 127; ++i) m_usable = wide[i] == static_cast<wchar_t>(i + 1);
        for (int b = 0x80; m_usable && b < 0x100; ++b) {
            const char in = static_cast<char>(b);
            wchar_t c = 0;
            if (m_conv.RunWhole(&in, 1, reinterpret_cast<char*>(&c), sizeof c, &written) && written == sizeof c)
                m_single[b - 0x80] = c;
        }
    }

    // Decodes n bytes into out (room for n characters); false where the table has no answer.
    bool Decode(const unsigned char* in, size_t n, wchar_t* out, size_t* produced) {
        if (!m_usable) return false;
        wchar_t* o = out;
        for (size_t i = 0; i < n;) {
            uint64_t word;
            if (i + 8 <= n && (std::memcpy(&word, in + i, sizeof word), (word & 0x8080808080808080ull) == 0)) {
                for (int k = 0; k < 8; ++k) o[k] = static_cast<wchar_t>(in[i + k]);
                o += 8;
                i += 8;
                continue;
            }
            const unsigned char b = in[i];
            if (b < 0x80) {
                *o++ = static_cast<wchar_t>(b);
                ++i;
                continue;
            }
            if (const wchar_t c = m_single[b - 0x80]) {
                *o++ = c;
                ++i;
                continue;
            }
            if (i + 1 >= n) return false;
            const wchar_t* row = m_rowOf[b - 0x80];
            if (!row) row = Row(b);
            const wchar_t c = row[in[i + 1]];
            if (!c) return false;
            *o++ = c;
            i += 2;
        }
        *produced = static_cast<size_t>(o - out);
        return true;
    }

private:
    static constexpr int TRAIL_FIRST = 0x40, TRAIL_LAST = 0xFC;

    const wchar_t* Row(unsigned char lead) {
        std::unique_ptr<wchar_t[]>& row = m_rows[lead - 0x80];
        row = std::make_unique<wchar_t[]>(256);
        m_rowOf[lead - 0x80] = row.get();
        // All pairs of the row in one conversion: one character per pair, an undecodable pair
        // stepped over whole and marked with a zero character.
        std::string pairs;
        for (int t = TRAIL_FIRST; t <= TRAIL_LAST; ++t) {
            pairs += static_cast<char>(lead);
            pairs += static_cast<char>(t);
        }
        std::string wide;
        m_conv.Run(pairs.data(), pairs.size(), 2, std::string(sizeof(wchar_t), '\0'), wide);
        const size_t count = TRAIL_LAST - TRAIL_FIRST + 1;
        if (wide.size() == count * sizeof(wchar_t)) std::memcpy(row.get() + TRAIL_FIRST, wide.data(), wide.size());
        return row.get();
    }

    Converter& m_conv;
    bool m_usable = false;
    wchar_t m_single[128] = {};
    std::unique_ptr<wchar_t[]> m_rows[128];
    const wchar_t* m_rowOf[128] = {};  // the rows made so far
};

std::string WideBytes(const std::wstring& w) {
    return std::string(reinterpret_cast<const char*>(w.data()), w.size() * sizeof(wchar_t));
}

std::wstring FromWideBytes(const std::string& bytes) {
    std::wstring w(bytes.size() / sizeof(wchar_t), L'\0');
    if (!w.empty()) std::memcpy(w.data(), bytes.data(), w.size() * sizeof(wchar_t));
    return w;
}

}  // namespace

// CP932 holds ASCII (0x5C and 0x7E included) as itself, so runs of it are copied directly and
// only the rest goes through iconv: most of the program's text is ASCII.
std::string WideToCp932(const std::wstring& text, bool* lossy) {
    std::string out;
    out.reserve(text.size());
    AppendWideToCp932(text.data(), text.size(), out, lossy);
    return out;
}

void AppendWideToCp932(const wchar_t* text, size_t n, std::string& out, bool* lossy) {
    size_t substituted = 0;
    thread_local Converter conv("CP932", "WCHAR_T");
    for (size_t i = 0; i < n;) {
        size_t j = i;
        if (static_cast<unsigned long>(text[i]) < 0x80) {
            while (j < n && static_cast<unsigned long>(text[j]) < 0x80) ++j;
            const size_t at = out.size();
            out.resize(at + (j - i));
            char* dst = out.data() + at;
            for (size_t k = i; k < j; ++k) *dst++ = static_cast<char>(text[k]);
        } else {
            while (j < n && static_cast<unsigned long>(text[j]) >= 0x80) ++j;
            substituted +=
                conv.Run(reinterpret_cast<const char*>(text + i), (j - i) * sizeof(wchar_t), sizeof(wchar_t), "?", out);
        }
        i = j;
    }
    if (lossy) *lossy = substituted > 0;
}

std::wstring Cp932ToWide(const std::string& bytes) { return Cp932ToWide(bytes.data(), bytes.size()); }

std::wstring Cp932ToWide(const char* bytes, size_t n) {
    thread_local Converter conv("WCHAR_T", "CP932");
    thread_local const std::string bad = WideBytes(std::wstring(1, L'\x30FB'));
    std::wstring out;
    // The code page keeps no state between characters: a text that converts without a single
    // substitution in one go gives what the runs below give one by one. Every byte gives at most
    // one character.
    // ASCII or not, eight bytes at a time.
    bool ascii = true;
    size_t i = 0;
    for (; ascii && i + 8 <= n; i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + i, sizeof word);
        ascii = (word & 0x8080808080808080ull) == 0;
    }
    for (; ascii && i < n; ++i) ascii = static_cast<unsigned char>(bytes[i]) < 0x80;
    if (ascii) return std::wstring(bytes, bytes + n);  // each byte widened, without a fill first
    if (conv.Usable()) {
        out.resize(n);
        size_t written = 0;
        thread_local Cp932Table table(conv);
        if (table.Decode(reinterpret_cast<const unsigned char*>(bytes), n, out.data(), &written)) {
            out.resize(written);
            return out;
        }
        if (conv.RunWhole(bytes, n, reinterpret_cast<char*>(out.data()), n * sizeof(wchar_t), &written)) {
            out.resize(written / sizeof(wchar_t));
            return out;
        }
        out.clear();
    }
    out.reserve(n);
    std::string converted;
    for (size_t i = 0; i < n;) {
        size_t j = i;
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            while (j < n && static_cast<unsigned char>(bytes[j]) < 0x80) out += static_cast<wchar_t>(bytes[j++]);
        } else {
            // A run of high bytes and the byte after it, which may be the trail byte of a pair
            // (0x40 to 0x7E); an ASCII byte never leads a pair, so the next run starts afresh.
            while (j < n && static_cast<unsigned char>(bytes[j]) >= 0x80) ++j;
            if (j < n) ++j;
            converted.clear();
            conv.Run(bytes + i, j - i, 1, bad, converted);
            out += FromWideBytes(converted);
        }
        i = j;
    }
    return out;
}

std::string WideToUtf8(const std::wstring& text) {
    thread_local Converter conv("UTF-8", "WCHAR_T");
    std::string out;
    conv.Run(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t), sizeof(wchar_t), "?", out);
    return out;
}

std::wstring Utf8ToWide(const std::string& text) {
    thread_local Converter conv("WCHAR_T", "UTF-8");
    std::string out;
    conv.Run(text.data(), text.size(), 1, WideBytes(std::wstring(1, L'\xFFFD')), out);
    return FromWideBytes(out);
}

}  // namespace Platform
