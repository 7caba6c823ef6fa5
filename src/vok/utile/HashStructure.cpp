#include "vok/utile/HashStructure.h"

#include "vok/file/FileOutput.h"

namespace Vok {
namespace {

// A character as UTF-16 sees it: above U+FFFF, its surrogate pair.
unsigned HighUnit(unsigned long v) { return v > 0xFFFF && v <= 0x10FFFF ? 0xD800 + ((v - 0x10000) >> 10) : v; }
unsigned LowUnit(unsigned long v) { return 0xDC00 + ((v - 0x10000) & 0x3FF); }
bool IsPair(unsigned long v) { return v > 0xFFFF && v <= 0x10FFFF; }

}  // namespace

bool Utf16Less::operator()(const std::wstring& a, const std::wstring& b) const {
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    const wchar_t* pa = a.data();
    const wchar_t* pb = b.data();
    for (size_t i = 0; i < n; ++i) {
        if (pa[i] == pb[i]) continue;
        const unsigned long va = static_cast<unsigned long>(pa[i]) & 0xFFFFFFFFul;
        const unsigned long vb = static_cast<unsigned long>(pb[i]) & 0xFFFFFFFFul;
        if (va <= 0xFFFF && vb <= 0xFFFF) return va < vb;
        const unsigned ha = HighUnit(va), hb = HighUnit(vb);
        if (ha != hb) return ha < hb;
        // The same high surrogate: the low one decides (a lone unit is the shorter sequence).
        if (IsPair(va) != IsPair(vb)) return !IsPair(va);
        return LowUnit(va) < LowUnit(vb);
    }
    return a.size() < b.size();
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
    std::wstring digits = IntToWString(index);
    std::wstring name = listName + L"_";
    if (static_cast<int>(digits.size()) < MAX_KETA) name.append(MAX_KETA - digits.size(), L'0');
    return name + digits;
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

// How a value is written. One that would not read back bare is put in quotes, inside which the
// reader keeps every character. Quotes around the whole value (the list savers' form) are taken as
// those quotes, since the reader drops them either way. The characters without a written form are
// left out, so that such a value reads back without them and the rest of the file stays whole.
std::wstring ValueText(const std::wstring& value) {
    if (ReadsBackBare(value)) return value;
    std::wstring inner = value;
    if (inner.size() >= 2 && inner.front() == L'"' && inner.back() == L'"') inner = inner.substr(1, inner.size() - 2);
    std::erase_if(inner, HasNoWrittenForm);
    return L"\"" + inner + L"\"";
}

// Whether the values are exactly the keys "0" to n - 1.
bool IsArrayForm(const std::vector<const std::wstring*>& byIndex) {
    if (byIndex.empty()) return false;
    for (const std::wstring* value : byIndex)
        if (!value) return false;
    return true;
}

}  // namespace

void HashStructureText::Parse(Vok::HashStructure& node, int depth) {
    std::wstring token;
    std::wstring key;
    bool quote = false;
    bool keyMode = true;

    auto store = [&]() {
        if (key.empty()) node.m_Values[IntToWString(static_cast<int>(node.m_Values.size()))] = token;
        else node.m_Values[key] = token;
    };

    while (m_ReadPos < m_Text.size()) {
        const wchar_t c = m_Text[m_ReadPos++];
        if (quote) {
            // Inside quotes every character is kept; the closing quote stores the value.
            if (c == L'"') {
                store();
                token.clear();
                quote = false;
            } else {
                token += c;
            }
            continue;
        }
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
                    Vok::HashStructure& child =
                        node.m_Children.insert_or_assign(key, Vok::HashStructure(key)).first->second;
                    ++depth;
                    Parse(child, depth);
                }
                --m_Nesting;
                break;
            }
            case L'}': return;
            default: token += c; break;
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
    const std::wstring tabs(depth > 0 ? static_cast<size_t>(depth) : 0u, L'\t');

    out->WriteString(tabs + node.m_Name + L"={\n");
    const std::vector<const std::wstring*> byIndex = Vok::HashStructure::ValuesByIndex(node.m_Values);
    if (IsArrayForm(byIndex)) {
        for (const std::wstring* value : byIndex) out->WriteString(tabs + L"\t" + ValueText(*value) + L",\n");
    } else {
        for (const auto& [key, value] : node.m_Values)
            out->WriteString(tabs + L"\t" + key + L"=" + ValueText(value) + L",\n");
    }
    for (const auto& entry : node.m_Children) Write(entry.second, depth + 1);
    out->WriteString(tabs + (depth == 0 ? L"}\n" : L"},\n"));
}
