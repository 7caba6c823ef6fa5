/*
 * Pins down the text helpers with inputs and expected results: numbers to and from wide text,
 * splitting, quote removal, time stamps, and conversion between wide text and CP932 bytes. The
 * larger tests loop over a local table and pass one input to several helpers, so a row shows where
 * the helpers agree and where they differ. Code page conversion is checked in both directions,
 * through the general helpers and through the Platform calls. The tests share no fixture and can
 * run in any order.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cwctype>

#include "platform/CodePage.h"
#include "vok/utile/StringUtil.h"

namespace {

// One text and what each reader must return for it. The numeric fields are wide enough to hold
// both -1 and 4294967295, so signed and unsigned results compare without wrapping.
struct NumberCase {
    const wchar_t* text;
    long long asInt;     // StringToInt
    // A text with a minus sign gives the failure value 1 here, even "-0".
    long long asUInt;    // StringToUInt
    // Out of range fails instead of wrapping: "32768" gives -1, not -32768.
    long long asShort;   // StringToShort
    long long asUShort;  // StringToUShort
    // Unlike the short readers this one keeps the low eight bits of the int result: "300" gives
    // 300 - 256 = 44 and "128" gives -128.
    int asChar;          // StringToChar
    // Tells a real -1 from the failure value: "-1" is a number, "abc" is not, though both read as
    // -1. Zero counts only when written as "0"; "00" and "-0" are refused.
    bool isNumber;       // IsNumberString
};

TEST(StringToNumber, ReadsLikeTheStreamAndGivesEachFailureValue) {
    const NumberCase cases[] = {
        {L"12", 12, 12, 12, 12, 12, true},
        {L"-3", -3, 1, -3, 1, -3, true},
        {L"+7", 7, 7, 7, 7, 7, true},
        {L" 8", 8, 8, 8, 8, 8, true},
        {L"  \t-7", -7, 1, -7, 1, -7, true},
        {L"\x3000"
         L"8",
         8, 8, 8, 8, 8, true},  // the full-width space is white space too
        {L"\x3000", -1, 1, -1, 1, -1, false},
        {L"12abc", 12, 12, 12, 12, 12, true},
        {L"007", 7, 7, 7, 7, 7, true},
        {L"0", 0, 0, 0, 0, 0, true},
        {L"00", 0, 0, 0, 0, 0, false},
        {L"-0", 0, 1, 0, 1, 0, false},
        {L"abc", -1, 1, -1, 1, -1, false},
        {L"", -1, 1, -1, 1, -1, false},
        {L"true", -1, 1, -1, 1, -1, false},
        {L"+", -1, 1, -1, 1, -1, false},
        {L"-", -1, 1, -1, 1, -1, false},
        {L"- 5", -1, 1, -1, 1, -1, false},
        {L"0x10", 0, 0, 0, 0, 0, false},
        {L"1 2", 1, 1, 1, 1, 1, true},
        {L"q", -1, 1, -1, 1, -1, false},
        // The overflow boundaries of each type.
        {L"2147483647", INT_MAX, 2147483647LL, -1, 1, -1, true},
        {L"2147483648", -1, 2147483648LL, -1, 1, -1, false},
        {L"-2147483648", INT_MIN, 1, -1, 1, 0, true},
        {L"-2147483649", -1, 1, -1, 1, -1, false},
        {L"4294967295", -1, 4294967295LL, -1, 1, -1, false},
        {L"4294967296", -1, 1, -1, 1, -1, false},
        {L"99999999999999999999999", -1, 1, -1, 1, -1, false},
        {L"32767", 32767, 32767, 32767, 32767, -1, true},
        {L"32768", 32768, 32768, -1, 32768, 0, true},
        {L"-32768", -32768, 1, -32768, 1, 0, true},
        {L"-32769", -32769, 1, -1, 1, -1, true},
        {L"65535", 65535, 65535, -1, 65535, -1, true},
        {L"65536", 65536, 65536, -1, 1, 0, true},
        {L"255", 255, 255, 255, 255, -1, true},
        {L"300", 300, 300, 300, 300, 44, true},
        {L"-1", -1, 1, -1, 1, -1, true},
        {L"128", 128, 128, 128, 128, -128, true},
    };
    for (const auto& c : cases) {
        // The readers' failure messages show only values, so the trace adds the text of the row.
        SCOPED_TRACE(testing::Message() << "text \"" << Platform::WideToUtf8(c.text) << "\"");
        EXPECT_EQ(StringToInt(c.text), c.asInt);
        EXPECT_EQ(StringToUInt(c.text), c.asUInt);
        EXPECT_EQ(StringToShort(c.text), c.asShort);
        EXPECT_EQ(StringToUShort(c.text), c.asUShort);
        EXPECT_EQ(StringToChar(c.text), c.asChar);
        EXPECT_EQ(IsNumberString(c.text), c.isNumber);
    }
}

TEST(StringToNumber, BoolIsTrueOnlyForTheTwoSpellings) {
    EXPECT_TRUE(StringToBool(L"true"));
    EXPECT_TRUE(StringToBool(L"TRUE"));
    // White space is not skipped here, unlike in the number readers, and mixed case or digits
    // count as false.
    for (const wchar_t* t : {L"True", L"1", L"", L" true", L"yes"}) EXPECT_FALSE(StringToBool(t));
}

TEST(NumberToString, DigitsAndPadding) {
    const struct {
        int value;
        // The sign is not counted, and 0 has one digit. INT_MIN is the edge case, as its positive
        // value does not fit in an int.
        int digits;
        const wchar_t* text;
        // Padding fills up to two characters, so 5 becomes "05" while "-5" is already long enough.
        const wchar_t* zeroPad;
    } cases[] = {
        {0, 1, L"0", L"00"},
        {5, 1, L"5", L"05"},
        {9, 1, L"9", L"09"},
        {10, 2, L"10", L"10"},
        {12, 2, L"12", L"12"},
        {123, 3, L"123", L"123"},
        {-5, 1, L"-5", L"-5"},
        {-9, 1, L"-9", L"-9"},
        {-10, 2, L"-10", L"-10"},
        {INT_MAX, 10, L"2147483647", L"2147483647"},
        {INT_MIN, 10, L"-2147483648", L"-2147483648"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetDigitCount(c.value), c.digits) << c.value;
        EXPECT_EQ(IntToWString(c.value), c.text);
        // No space is expected for one-digit values either: 5 stays "5".
        EXPECT_EQ(IntToWStringSpacePad(c.value), c.text);
        EXPECT_EQ(IntToWStringZeroPad(c.value), c.zeroPad);
    }
    // This value would come out as -1 if it passed through an int.
    EXPECT_EQ(ToWString(4294967295u), L"4294967295");
    EXPECT_EQ(ToWString(-12), L"-12");
    EXPECT_EQ(ToWString(static_cast<unsigned short>(65535)), L"65535");

    std::wstring s = L"a";
    // The nested calls work only because AppendToString changes s in place and returns it by
    // reference; a returned copy would lose the later pieces.
    AppendToString(AppendToString(AppendToString(s, 12), L"/"), static_cast<short>(-32768));
    AppendToString(AppendToString(s, L'表'), std::wstring(L"x"));
    // Needs more than 32 bits, so it shows that the long value is not cut down.
    AppendToString(s, 5000000000L);
    EXPECT_EQ(s, L"a12/-32768表x5000000000");
}

TEST(SplitString, KeepsEmptyPieces) {
    using V = std::vector<std::wstring>;
    // Empty input gives one empty piece, not an empty list.
    EXPECT_EQ(SplitString(L"", ','), V{L""});
    EXPECT_EQ(SplitString(L"a", ','), V{L"a"});
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(SplitString(L"a,,b", ','), (V{L"a", L"", L"b"}));
    EXPECT_EQ(SplitString(L"a,", ','), (V{L"a", L""}));
    EXPECT_EQ(SplitString(L",a", ','), (V{L"", L"a"}));
    EXPECT_EQ(SplitString(L"1,表,\"x y\"", ','), (V{L"1", L"表", L"\"x y\""}));
}

TEST(RemoveQuotes, DropsQuotesAndEndsAtAZeroCharacter) {
    EXPECT_EQ(RemoveQuotes(L"\"abc\""), L"abc");
    EXPECT_EQ(RemoveQuotes(L"a\"b\"c"), L"abc");
    EXPECT_EQ(RemoveQuotes(L"\"\""), L"");
    // The explicit length puts the zero inside the string; built from the literal alone it would
    // already end at "ab".
    EXPECT_EQ(RemoveQuotes(std::wstring(L"ab\0cd", 5)), L"ab");
    EXPECT_EQ(WCharVectorToWString({}), L"");
    // A zero in first place gives the word "NULL", while a later zero just ends the text.
    EXPECT_EQ(WCharVectorToWString({L'\0'}), L"NULL");
    EXPECT_EQ(WCharVectorToWString({L'a', L'\0', L'b'}), L"a");
    EXPECT_EQ(CharVectorToString({}), "");
    EXPECT_EQ(CharVectorToString({'a', 'b'}), "ab");
    EXPECT_EQ(CharVectorToString({'a', '\0', 'b'}), "a");
}

TEST(GetTimeStamp, IsFourteenDigits) {
    std::wstring stamp = GetTimeStamp();
    ASSERT_EQ(stamp.size(), 14u);
    for (wchar_t c : stamp) EXPECT_TRUE(std::iswdigit(c));
    EXPECT_GE(StringToInt(stamp.substr(0, 4)), 2000);
    EXPECT_TRUE(GetEmptyString().empty());
    // Both calls must return the same object, so a reference to it does not point to a temporary.
    EXPECT_EQ(&GetEmptyString(), &GetEmptyString());
}

TEST(CodePage, RoundTripsCp932AndReplacesWhatItCannotHold) {
    // Several rows have 0x5C, the backslash, as the second byte of a character: the third holds ソ
    // (83 5C), a real backslash (5C), then 表 (95 5C).
    const struct {
        const wchar_t* wide;
        const char* cp932;
    } cases[] = {
        {L"image\\bg006.png", "image\\bg006.png"},
        {L"表", "\x95\x5C"},
        {L"ソ\\表示", "\x83\x5C\x5C\x95\x5C\x8E\xA6"},
        {L"～", "\x81\x60"},
        {L"①", "\x87\x40"},
        {L"~", "~"},
        {L"ホロメキ", "\x83\x7A\x83\x8D\x83\x81\x83\x4C"},
        {L"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WideToNarrow(c.wide), c.cp932) << Platform::WideToUtf8(c.wide);
        EXPECT_EQ(NarrowToWide(c.cp932), c.wide) << Platform::WideToUtf8(c.wide);
    }
    // Characters outside CP932 become '?', the rest of the text stays.
    EXPECT_EQ(WideToNarrow(L"a\u00E9b\U0001F600c"), "a?b?c");
    // A zero character ends the text.
    EXPECT_EQ(WideToNarrow(std::wstring(L"ab\0cd", 5)), "ab");
    EXPECT_EQ(NarrowToWide(std::string("ab\0cd", 5)), L"ab");
    // Bytes that are no CP932 become U+30FB; a lead byte cut off at the end too.
    EXPECT_EQ(NarrowToWide("a\xA0z"), L"a\u30FBz");
    EXPECT_EQ(NarrowToWide("a\x95"), L"a\u30FB");
    // Each bad byte gets its own replacement; a run is not merged into one.
    EXPECT_EQ(NarrowToWide("\xFF\xFF"), L"\u30FB\u30FB");
}

}  // namespace

namespace {

// ASCII is copied directly rather than converted: it must give what the converter would give.
TEST(CodePage, AsciiAndMixedTextConvertAsOneWhole) {
    std::string all;
    // Starts at 1 because a zero character would end the text.
    for (int c = 1; c < 0x80; ++c) all += static_cast<char>(c);
    std::wstring wide;
    for (int c = 1; c < 0x80; ++c) wide += static_cast<wchar_t>(c);
    EXPECT_EQ(Platform::Cp932ToWide(all), wide);
    EXPECT_EQ(Platform::WideToCp932(wide), all);
    // A trail byte in the ASCII range right after a run of high bytes stays with its lead byte.
    EXPECT_EQ(Platform::Cp932ToWide("ab\x95\x5C\x83\x5Cz\x81\x60\\"), L"ab表ソz～\\");
    EXPECT_EQ(Platform::Cp932ToWide("\x81"), L"\u30FB");
    // A space cannot be a trail byte, so only the lead byte is replaced and the space survives.
    EXPECT_EQ(Platform::Cp932ToWide("\x81 x"), L"\u30FB x");
    EXPECT_EQ(Platform::WideToCp932(L"x表\\y\u00E9①"), "x\x95\x5C\\y?\x87\x40");
}

}  // namespace
