#include "platform/CodePage.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>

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
    bool ascii = true;
    for (size_t i = 0; i < n; ++i) ascii &= static_cast<unsigned char>(bytes[i]) < 0x80;
    if (ascii) return std::wstring(bytes, bytes + n);  // each byte widened, without a fill first
    if (conv.Usable()) {
        out.resize(n);
        size_t written = 0;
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
