#include "vok/utile/HashStructure.h"

#include <cwchar>

#include "vok/file/FileOutput.h"

namespace Vok {
namespace {

// A character as UTF-16 sees it: above U+FFFF, its surrogate pair.
unsigned HighUnit(unsigned long v) { return v > 0xFFFF && v <= 0x10FFFF ? 0xD800 + ((v - 0x10000) >> 10) : v; }
unsigned LowUnit(unsigned long v) { return 0xDC00 + ((v - 0x10000) & 0x3FF); }
bool IsPair(unsigned long v) { return v > 0xFFFF && v <= 0x10FFFF; }

}  // namespace

bool Utf16Less::UnitsLess(unsigned long va, unsigned long vb) {
    const unsigned ha = HighUnit(va), hb = HighUnit(vb);
    if (ha != hb) return ha < hb;
    // The same high surrogate: the low one decides (a lone unit is the shorter sequence).
    if (IsPair(va) != IsPair(vb)) return !IsPair(va);
    return LowUnit(va) < LowUnit(vb);
}

HashStructure& HashStructure::operator=(const HashStructure& other) {
    m_Name = other.m_Name;
    if (this != &other) {
        m_Values = other.m_Values;
        m_Children = other.m_Children;
    }
    return *this;
}

const std::wstring& HashStructure::GetValue(const std::wstring& key) const {
    auto it = m_Values.find(key);
    return it == m_Values.end() ? GetEmptyString() : it->second;
}

HashStructure* HashStructure::FindChild(const std::wstring& key) {
    auto it = m_Children.find(key);
    return it == m_Children.end() ? nullptr : &it->second;
}

const HashStructure* HashStructure::FindChild(const std::wstring& key) const {
    auto it = m_Children.find(key);
    return it == m_Children.end() ? nullptr : &it->second;
}

std::vector<const std::wstring*> HashStructure::ValuesByIndex(const ValueMap& values) {
    std::vector<const std::wstring*> byIndex(values.size(), nullptr);
    for (const auto& [key, value] : values) {
        // Only the decimal form IntToWString gives: no sign, no leading zero.
        if (key.empty() || key.size() > 10 || (key[0] == L'0' && key.size() > 1)) continue;
        unsigned long long index = 0;
        bool digits = true;
        for (wchar_t c : key) {
            if (c < L'0' || c > L'9') {
                digits = false;
                break;
            }
            index = index * 10 + static_cast<unsigned>(c - L'0');
        }
        if (digits && index < byIndex.size()) byIndex[index] = &value;
    }
    return byIndex;
}

std::wstring HashStructure::MakeRecordName(const std::wstring& listName, int index) {
    std::wstring name = listName + L"_";
    SetRecordIndex(name, name.size(), index);
    return name;
}

void HashStructure::SetRecordIndex(std::wstring& name, size_t prefix, int index) {
    wchar_t digits[16];
    int n = 0;
    // The decimal form IntToWString gives (a negative index keeps its sign before the digits).
    const bool negative = index < 0;
    unsigned long long v = negative ? 0ull - static_cast<long long>(index) : static_cast<unsigned long long>(index);
    do {
        digits[n++] = static_cast<wchar_t>(L'0' + v % 10);
        v /= 10;
    } while (v);
    if (negative) digits[n++] = L'-';
    name.resize(prefix);
    if (n < MAX_KETA) name.append(static_cast<size_t>(MAX_KETA - n), L'0');
    while (n > 0) name += digits[--n];
}

}  // namespace Vok

namespace {

// Characters that no written form of a value keeps: a '"' opens or closes quotes wherever it
// stands, a zero character ends the line when it is written, and a byte 0x1A ends the file when it
// is read. Written as they are, any of them would take the rest of the file with it.
bool HasNoWrittenForm(wchar_t c) { return c == L'"' || c == L'\0' || c == L'\x1A'; }

// Whether the reader gives `value` back when it is written bare: not empty, and none of the
// characters that the reader drops or treats specially.
bool ReadsBackBare(const std::wstring& value) {
    if (value.empty()) return false;
    for (wchar_t c : value)
        if (c == L'\t' || c == L'\n' || c == L' ' || c == L',' || c == L'=' || c == L'{' || c == L'}' ||
            HasNoWrittenForm(c))
            return false;
    return true;
}

// How a value is written (appended to `out`). One that would not read back bare is put in quotes,
// inside which the reader keeps every character. Quotes around the whole value (the list savers'
// form) are taken as those quotes, since the reader drops them either way. The characters without
// a written form are left out, so that such a value reads back without them and the rest of the
// file stays whole.
void AppendValueText(const std::wstring& value, std::wstring& out) {
    if (ReadsBackBare(value)) {
        out += value;
        return;
    }
    size_t from = 0, to = value.size();
    if (value.size() >= 2 && value.front() == L'"' && value.back() == L'"') {
        from = 1;
        to = value.size() - 1;
    }
    out += L'"';
    for (size_t i = from; i < to; ++i)
        if (!HasNoWrittenForm(value[i])) out += value[i];
    out += L'"';
}

// Whether the values are exactly the keys "0" to n - 1.
bool IsArrayForm(const std::vector<const std::wstring*>& byIndex) {
    if (byIndex.empty()) return false;
    for (const std::wstring* value : byIndex)
        if (!value) return false;
    return true;
}

}  // namespace

namespace {

// The decimal form of n (what IntToWString gives), made in place.
void AssignDecimal(std::wstring& out, size_t n) {
    wchar_t digits[24];
    wchar_t* p = digits + 24;
    do {
        *--p = static_cast<wchar_t>(L'0' + n % 10);
        n /= 10;
    } while (n);
    out.assign(p, digits + 24);
}

// The characters that the reader treats apart from keeping them in the token.
bool IsPlain(wchar_t c) {
    switch (c) {
        case L'\t':
        case L'\n':
        case L' ':
        case L'"':
        case L',':
        case L'=':
        case L'{':
        case L'}': return false;
        default: return true;
    }
}

}  // namespace

void HashStructureText::Parse(Vok::HashStructure& node, int depth) {
    // The token and the key of this block live in buffers kept per nesting level, so that their
    // room is made once and not again for every block.
    while (m_Buffers.size() <= static_cast<size_t>(m_Nesting)) m_Buffers.emplace_back();
    std::wstring& token = m_Buffers[static_cast<size_t>(m_Nesting)].first;
    std::wstring& key = m_Buffers[static_cast<size_t>(m_Nesting)].second;
    token.clear();
    key.clear();
    bool quote = false;
    bool keyMode = true;

    // A value goes under its key (replacing one there), or under the number of values so far.
    // It is looked for first just after the value stored last: a written file gives its keys in
    // the map's order, and a list's numbers mostly follow each other there too ("1", "10", "11").
    Vok::HashStructure::ValueMap& values = node.m_Values;
    auto hint = values.end();
    auto store = [&]() {
        const std::wstring* k = &key;
        if (key.empty()) {
            AssignDecimal(m_Number, values.size());
            k = &m_Number;
        }
        hint = std::next(values.insert_or_assign(hint, *k, token));
    };

    const wchar_t* const text = m_Text.data();
    const size_t size = m_Text.size();
    while (m_ReadPos < size) {
        if (quote) {
            // Inside quotes every character is kept; the closing quote stores the value.
            const wchar_t* from = text + m_ReadPos;
            const wchar_t* close = std::wmemchr(from, L'"', size - m_ReadPos);
            if (!close) {
                token.append(from, size - m_ReadPos);
                m_ReadPos = static_cast<unsigned int>(size);
                break;
            }
            token.append(from, static_cast<size_t>(close - from));
            m_ReadPos = static_cast<unsigned int>(close - text) + 1;
            store();
            token.clear();
            quote = false;
            continue;
        }
        const wchar_t c = text[m_ReadPos++];
        switch (c) {
            case L'\t': break;
            case L'\n':
                token.clear();
                keyMode = true;
                break;
            case L' ':
                if (keyMode) token.clear();
                break;
            case L'"': quote = true; break;
            case L',':
                if (!token.empty()) store();
                token.clear();
                break;
            case L'=':
                key = token;
                token.clear();
                keyMode = false;
                break;
            case L'{': {
                if (m_Nesting >= MAX_NEST_DEPTH) {
                    SkipBlock();
                    break;
                }
                ++m_Nesting;
                if (depth == 0) {
                    node.m_Name = key;
                    depth = 1;
                    Parse(node, depth);
                } else {
                    // Blocks usually come in their map order: each then goes in at the end.
                    Vok::HashStructure& child =
                        node.m_Children.insert_or_assign(node.m_Children.end(), key, Vok::HashStructure(key))->second;
                    ++depth;
                    Parse(child, depth);
                }
                --m_Nesting;
                break;
            }
            case L'}': return;
            default: {
                // The character and the plain ones after it, taken as one run.
                size_t end = m_ReadPos;
                while (end < size && IsPlain(text[end])) ++end;
                token.append(text + m_ReadPos - 1, end - m_ReadPos + 1);
                m_ReadPos = static_cast<unsigned int>(end);
                break;
            }
        }
    }
}

void HashStructureText::SkipBlock() {
    if (!m_Skipped) {
        m_Skipped = true;
        AppendLog("text tree: blocks nested more than " + std::to_string(MAX_NEST_DEPTH) + " deep were skipped\n");
    }
    int open = 1;
    bool quote = false;
    while (m_ReadPos < m_Text.size() && open > 0) {
        const wchar_t c = m_Text[m_ReadPos++];
        if (c == L'"') quote = !quote;
        else if (!quote && c == L'{') ++open;
        else if (!quote && c == L'}') --open;
    }
}

void HashStructureText::Write(const Vok::HashStructure& node, int depth) {
    Vok::FileOutput* out = Vok::FileOutput::GetGlobalFh();
    const size_t tabs = depth > 0 ? static_cast<size_t>(depth) : 0u;
    // One line buffer for the node's lines (the children have their own).
    std::wstring line(tabs, L'\t');
    line += node.m_Name;
    line += L"={\n";
    out->WriteString(line);
    // Only values that include the key "0" can be a value list.
    // A value list's keys are "0" to n - 1, and "0" sorts before every other one of them (and
    // before any key it could be mixed with that would spoil the list anyway).
    const bool maybeList = !node.m_Values.empty() && node.m_Values.begin()->first == L"0";
    const std::vector<const std::wstring*> byIndex =
        maybeList ? Vok::HashStructure::ValuesByIndex(node.m_Values) : std::vector<const std::wstring*>();
    auto valueLine = [&](const std::wstring* key, const std::wstring& value) {
        line.assign(tabs + 1, L'\t');
        if (key) {
            line += *key;
            line += L'=';
        }
        AppendValueText(value, line);
        line += L",\n";
        out->WriteString(line);
    };
    if (IsArrayForm(byIndex)) {
        for (const std::wstring* value : byIndex) valueLine(nullptr, *value);
    } else {
        for (const auto& [key, value] : node.m_Values) valueLine(&key, value);
    }
    for (const auto& entry : node.m_Children) Write(entry.second, depth + 1);
    line.assign(tabs, L'\t');
    line += depth == 0 ? L"}\n" : L"},\n";
    out->WriteString(line);
}
