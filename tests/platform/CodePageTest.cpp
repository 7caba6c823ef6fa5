#include "platform/CodePage.h"

#include <gtest/gtest.h>
#include <cerrno>
#include <iconv.h>

#include <string>

namespace {

// What iconv makes of the whole text in one go; false where it cannot convert all of it.
bool IconvWhole(const std::string& bytes, std::wstring& out) {
    iconv_t cd = iconv_open("WCHAR_T", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    out.assign(bytes.size() + 1, L'\0');
    char* src = const_cast<char*>(bytes.data());
    size_t left = bytes.size();
    char* dst = reinterpret_cast<char*>(out.data());
    size_t room = out.size() * sizeof(wchar_t);
    const bool ok = iconv(cd, &src, &left, &dst, &room) != static_cast<size_t>(-1) && left == 0;
    iconv_close(cd);
    out.resize(out.size() - room / sizeof(wchar_t));
    return ok;
}

// What iconv makes of the text with each byte it cannot start a character with taken as U+30FB
// and stepped over: the decoding of a text that does not convert whole.
std::wstring IconvRepaired(const std::string& bytes) {
    iconv_t cd = iconv_open("WCHAR_T", "CP932");
    std::wstring out;
    if (cd == reinterpret_cast<iconv_t>(-1)) return out;
    char* src = const_cast<char*>(bytes.data());
    size_t left = bytes.size();
    while (left > 0) {
        wchar_t c = 0;
        char* dst = reinterpret_cast<char*>(&c);
        size_t room = sizeof c;
        const size_t r = iconv(cd, &src, &left, &dst, &room);
        if (room == 0) out += c;
        if (r == static_cast<size_t>(-1) && errno != E2BIG) {
            out += L'\x30FB';
            ++src;
            --left;
        }
    }
    iconv_close(cd);
    return out;
}

// CP932 text is decoded by a table filled from iconv: every single high byte and every pair of
// bytes, alone between ASCII and all together in one text, gives what iconv gives.
TEST(CodePage, EveryByteAndPairDecodesAsIconvDecodesIt) {
    std::string all;
    std::wstring allWide;
    int decoded = 0;
    for (int lead = 0x80; lead < 0x100; ++lead) {
        for (int trail = -1; trail < 0x100; ++trail) {
            std::string piece(1, static_cast<char>(lead));
            if (trail >= 0) piece += static_cast<char>(trail);
            const std::string text = "x" + piece + "y";
            std::wstring expected;
            if (!IconvWhole(text, expected)) continue;
            ASSERT_EQ(Platform::Cp932ToWide(text), expected) << std::hex << lead << " " << trail;
            ++decoded;
            // One character from the piece alone: it decodes the same inside any text.
            std::wstring alone;
            if (IconvWhole(piece, alone) && alone.size() == 1) {
                all += piece;
                allWide += alone;
            }
        }
    }
    EXPECT_GT(decoded, 7000);
    EXPECT_EQ(Platform::Cp932ToWide(all), allWide);
}

// A pair that iconv does not take as one character gives no character of its own either: its bytes
// are repaired, inside a text and at its end (a lead byte that is the text's last byte).
TEST(CodePage, EveryByteAndPairIconvRefusesIsRepaired) {
    int repaired = 0;
    for (int lead = 0x80; lead < 0x100; ++lead) {
        for (int trail = -1; trail < 0x100; ++trail) {
            std::string piece(1, static_cast<char>(lead));
            if (trail >= 0) piece += static_cast<char>(trail);
            for (const std::string& text : {"x" + piece + "y", "x" + piece}) {
                std::wstring whole;
                if (IconvWhole(text, whole)) continue;
                ASSERT_EQ(Platform::Cp932ToWide(text), IconvRepaired(text)) << std::hex << lead << " " << trail;
                ++repaired;
            }
        }
    }
    EXPECT_GT(repaired, 1000);
}

}  // namespace
