#include "platform/CodePage.h"

#include <gtest/gtest.h>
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

}  // namespace
