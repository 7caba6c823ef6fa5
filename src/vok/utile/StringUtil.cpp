/*
 * Converts integers to decimal wide text and back, and splits, cleans and cuts strings. The
 * integer readers go through ReadAs, which hands the target type's limits to ReadNumber and gives
 * the caller's failure value when the text is refused. In the other direction the two Decimal
 * functions make the digits from an unsigned magnitude and a sign flag, so the lowest value of a
 * type needs no special case. The CP932 conversions are left to the platform layer. Nothing is
 * kept between calls except one shared empty string.
 */
#include "vok/utile/StringUtil.h"

#include <cstdio>
#include <ctime>
#include <limits>

#include "platform/CodePage.h"

namespace {

// White space before a number: the ASCII blanks and the full-width space (CP932 0x8140), which
// the program's Japanese character classes count as a blank too.
bool IsLeadingBlank(wchar_t c) { return c == L' ' || (c >= L'\t' && c <= L'\r') || c == L'\x3000'; }

// The number reader shared by the StringTo... functions (digits and signs by the "C" rules,
// whatever the global locale). Gives false when no digit can be read or the number lies outside
// [minValue, maxValue].
bool ReadNumber(const std::wstring& text, long long minValue, unsigned long long maxValue, long long& negOut,
                unsigned long long& posOut, bool& negative) {
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && IsLeadingBlank(text[i])) ++i;
    negative = false;
    if (i < n && (text[i] == L'+' || text[i] == L'-')) {
        negative = text[i] == L'-';
        ++i;
    }
    // At least one digit must follow the sign directly: "-", "+ 5" and "abc" all fail here.
    if (i >= n || text[i] < L'0' || text[i] > L'9') return false;
    // The magnitude that still fits: maxValue, or -minValue for a negative number.
    const unsigned long long limit =
        negative ? (minValue < 0 ? static_cast<unsigned long long>(-(minValue + 1)) + 1u : 0u) : maxValue;
    unsigned long long magnitude = 0;
    bool overflow = false;
    for (; i < n && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        unsigned digit = static_cast<unsigned>(text[i] - L'0');
        // The test comes before the multiplication, so magnitude cannot wrap. With limit 65535,
        // 6553 followed by 5 passes because (65535 - 5) / 10 is 6553; followed by 6 the bound is
        // 6552 and the number overflows.
        if (magnitude > (limit - digit) / 10u) overflow = true;
        else magnitude = magnitude * 10u + digit;
    }
    if (overflow) return false;
    if (negative) {
        if (minValue >= 0) return false;  // an unsigned type takes no minus sign
        // Subtracting 1 before the negation and again after it keeps the lowest long long
        // reachable, whose magnitude has no positive signed counterpart.
        negOut = magnitude == 0 ? 0 : -static_cast<long long>(magnitude - 1u) - 1;
    } else {
        posOut = magnitude;
    }
    return true;
}

// Exactly one of neg and pos is filled on success, and the sign flag tells which. The range check
// in ReadNumber is what makes the narrowing casts keep the value.
template <class T>
T ReadAs(const std::wstring& text, T failure) {
    long long neg = 0;
    unsigned long long pos = 0;
    bool negative = false;
    if (!ReadNumber(text, static_cast<long long>(std::numeric_limits<T>::min()),
                    static_cast<unsigned long long>(std::numeric_limits<T>::max()), neg, pos, negative))
        return failure;
    return negative ? static_cast<T>(neg) : static_cast<T>(pos);
}

}  // namespace

int GetDigitCount(int value) {
    // Widened first because the lowest int has no positive int counterpart: -2147483648 becomes
    // 2147483648 and counts 10 digits.
    long long v = value;
    if (v < 0) v = -v;
    int count = 1;
    while (v >= 10) {
        v /= 10;
        ++count;
    }
    return count;
}

namespace {

// Fills the buffer from its end, since the lowest digit comes out first. The largest 64-bit
// magnitude takes 20 digits and the sign one more, so 24 places are enough. The loop body runs
// before its test, which gives 0 its one digit.
std::wstring Decimal(unsigned long long magnitude, bool negative) {
    wchar_t buf[24];
    wchar_t* p = buf + 24;
    do {
        *--p = static_cast<wchar_t>(L'0' + magnitude % 10u);
        magnitude /= 10u;
    } while (magnitude);
    if (negative) *--p = L'-';
    return std::wstring(p, buf + 24);
}

template <class T>
std::wstring Decimal(T value) {
    // The unsigned subtraction gives the magnitude without negating a signed value: for -5, 0 -
    // (2^64 - 5) wraps to 5.
    if (value < 0) return Decimal(0ull - static_cast<unsigned long long>(static_cast<long long>(value)), true);
    return Decimal(static_cast<unsigned long long>(value), false);
}

}  // namespace

std::wstring IntToWString(int value) { return Decimal(value); }

std::wstring IntToWStringZeroPad(int value) {
    std::wstring text = IntToWString(value);
    // A negative single digit stays unpadded: -5 gives "-5".
    if (value >= 0 && value <= 9) text.insert(0, L"0");
    return text;
}

std::wstring IntToWStringSpacePad(int value) { return IntToWString(value); }

std::wstring ToWString(unsigned int value) { return Decimal(value); }
std::wstring ToWString(int value) { return Decimal(value); }
std::wstring ToWString(unsigned short value) { return Decimal(value); }

std::wstring& AppendToString(std::wstring& str, const wchar_t* value) {
    // A null pointer appends nothing.
    if (value) str += value;
    return str;
}
std::wstring& AppendToString(std::wstring& str, const std::wstring& value) { return str += value; }
std::wstring& AppendToString(std::wstring& str, int value) { return str += Decimal(value); }
std::wstring& AppendToString(std::wstring& str, long value) { return str += Decimal(value); }
std::wstring& AppendToString(std::wstring& str, short value) { return str += Decimal(value); }
std::wstring& AppendToString(std::wstring& str, wchar_t value) { return str += value; }

// The range check is that of int, not of the result: "200" gives -56 and "300" gives 44, while a
// failed read gives -1.
signed char StringToChar(const std::wstring& text) {
    int value = ReadAs<int>(text, -1);
    return static_cast<signed char>(static_cast<unsigned char>(value & 0xFF));
}

// "65535" does not fit and gives -1, which a caller casting to unsigned short sees as 65535 again;
// "40000" gives -1 as well.
short StringToShort(const std::wstring& text) { return ReadAs<short>(text, -1); }
unsigned short StringToUShort(const std::wstring& text) { return ReadAs<unsigned short>(text, 1); }
int StringToInt(const std::wstring& text) { return ReadAs<int>(text, -1); }
unsigned int StringToUInt(const std::wstring& text) { return ReadAs<unsigned int>(text, 1); }

bool StringToBool(const std::wstring& text) { return text == L"true" || text == L"TRUE"; }

// Text after the digits does not matter, so "12abc" counts as a number. A zero written in another
// way, such as "00" or "+0", does not.
bool IsNumberString(const std::wstring& text) {
    if (text == L"0") return true;
    // 0 is also what a failed read gives: only a non-zero value proves a number.
    int value = ReadAs<int>(text, 0);
    return value != 0;
}

std::vector<std::wstring> SplitString(const std::wstring& text, char separator) {
    // A separator above 0x7F is sign-extended and so becomes a negative value before the cast;
    // ASCII separators keep their code.
    const wchar_t sep = static_cast<wchar_t>(static_cast<signed char>(separator));
    std::vector<std::wstring> pieces;
    size_t start = 0;
    for (size_t pos = text.find(sep); pos != std::wstring::npos; pos = text.find(sep, start)) {
        pieces.push_back(text.substr(start, pos - start));
        start = pos + 1;
    }
    // What follows the last separator is added even when empty: "a,,b" gives "a", "" and "b", and
    // "a," gives "a" and "".
    pieces.push_back(text.substr(start));
    return pieces;
}

// Going through WCharVectorToWString brings in its special case: a text that is a single zero
// character once the quotes are gone comes back as "NULL".
std::wstring RemoveQuotes(const std::wstring& text) {
    std::vector<wchar_t> chars;
    chars.reserve(text.size());
    for (wchar_t c : text)
        if (c != L'"') chars.push_back(c);
    return WCharVectorToWString(chars);
}

std::wstring GetTimeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    wchar_t buf[32];
    // The year is counted from 1900 and the month from 0 in std::tm, hence the two additions.
    std::swprintf(buf, sizeof(buf) / sizeof(buf[0]), L"%04d%02d%02d%02d%02d%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return buf;
}

// Callers may keep the reference, since the string is built on the first call and lives until the
// program ends.
const std::wstring& GetEmptyString() {
    static const std::wstring empty;
    return empty;
}

std::string WideToNarrow(const std::wstring& text) { return Platform::WideToCp932(std::wstring(text.c_str())); }

std::wstring NarrowToWide(const std::string& text) { return Platform::Cp932ToWide(std::string(text.c_str())); }

std::string CharVectorToString(const std::vector<char>& bytes) {
    size_t n = 0;
    while (n < bytes.size() && bytes[n] != '\0') ++n;
    return std::string(bytes.data(), n);
}

std::wstring WCharVectorToWString(const std::vector<wchar_t>& chars) {
    // The special case needs exactly one element: an empty array, or two zeros, gives an empty
    // string.
    if (chars.size() == 1 && chars[0] == L'\0') return L"NULL";
    size_t n = 0;
    while (n < chars.size() && chars[n] != L'\0') ++n;
    return std::wstring(chars.data(), n);
}
