#pragma once
// Number and text conversions used everywhere: numbers to wide text and back, wide text to the
// code page of the files (CP932) and back, splitting and cleaning script values, time stamps.
//
// Numbers are plain decimal digits with an optional minus sign, never grouped. The readers share
// one rule: leading white space (the full-width space too) is skipped, an optional '+' or '-' and
// decimal digits are read up to the first character that cannot continue the number, and the rest
// is ignored. A read fails when no digit comes or when the number does not fit the type; then the
// failure value is given.
#include <string>
#include <vector>

// Number of decimal digits of the absolute value (1 for 0 to 9).
int GetDigitCount(int value);

std::wstring IntToWString(int value);
// 0 to 9 get one leading "0" (5 gives "05"); every other number is written as it is.
std::wstring IntToWStringZeroPad(int value);
// Same text as IntToWString: the padding inserts no spaces.
std::wstring IntToWStringSpacePad(int value);

std::wstring ToWString(unsigned int value);
std::wstring ToWString(int value);
std::wstring ToWString(unsigned short value);

// Appends the value's text (a character: the character itself) and returns the string.
std::wstring& AppendToString(std::wstring& str, const wchar_t* value);
std::wstring& AppendToString(std::wstring& str, const std::wstring& value);
std::wstring& AppendToString(std::wstring& str, int value);
std::wstring& AppendToString(std::wstring& str, long value);
std::wstring& AppendToString(std::wstring& str, short value);
std::wstring& AppendToString(std::wstring& str, wchar_t value);

// Text to number; the failure value follows each name.
signed char StringToChar(const std::wstring& text);       // reads an int, keeps its low 8 bits; -1
short StringToShort(const std::wstring& text);            // -1
unsigned short StringToUShort(const std::wstring& text);  // 1 (a '-' sign fails too)
int StringToInt(const std::wstring& text);                // -1
unsigned int StringToUInt(const std::wstring& text);      // 1 (a '-' sign fails too)
bool StringToBool(const std::wstring& text);              // true only for "true" and "TRUE"

// Whether the reader takes a non-zero int from the text, or the text is exactly "0".
bool IsNumberString(const std::wstring& text);

// The pieces between separators, in order, empty pieces kept ("" gives one empty piece).
std::vector<std::wstring> SplitString(const std::wstring& text, char separator);

// A copy without any '"'; like WCharVectorToWString, the result ends at a zero character.
std::wstring RemoveQuotes(const std::wstring& text);

// Local time as YYYYMMDDhhmmss (always 14 digits).
std::wstring GetTimeStamp();

// One shared empty string, for lookups that find nothing.
const std::wstring& GetEmptyString();

// Wide text to the files' code page and back. Both read their input up to the first zero
// character, as a zero-terminated text; unmappable characters become '?' (and undecodable bytes
// U+30FB), so ordinary text never fails.
std::string WideToNarrow(const std::wstring& text);
std::wstring NarrowToWide(const std::string& text);

// The bytes up to the first zero byte (all of them when there is none).
std::string CharVectorToString(const std::vector<char>& bytes);
// The characters up to the first zero character; "NULL" for an array of exactly one zero.
std::wstring WCharVectorToWString(const std::vector<wchar_t>& chars);
