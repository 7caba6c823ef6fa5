#include "vok/utile/HashStructure.h"

#include "vok/file/FileOutput.h"

namespace Vok {
namespace {

// Where a character lies in UTF-16: one unit, or a surrogate pair above U+FFFF.
struct Utf16Units {
    explicit Utf16Units(wchar_t c) {
        unsigned long v = static_cast<unsigned long>(c) & 0xFFFFFFFFul;
        if (v > 0xFFFF && v <= 0x10FFFF) {
            v -= 0x10000;
            unit[0] = static_cast<unsigned>(0xD800 + (v >> 10));
            unit[1] = static_cast<unsigned>(0xDC00 + (v & 0x3FF));
            count = 2;
        } else {
            unit[0] = static_cast<unsigned>(v);
        }
    }
    unsigned unit[2] = {0, 0};
    int count = 1;
};

}  // namespace

bool Utf16Less::operator()(const std::wstring& a, const std::wstring& b) const {
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        if (a[i] == b[i]) continue;
        Utf16Units ua(a[i]), ub(b[i]);
        if (ua.unit[0] != ub.unit[0]) return ua.unit[0] < ub.unit[0];
        // Same high surrogate: the low one decides (a single unit sorts first, being shorter).
        if (ua.count != ub.count) return ua.count < ub.count;
        return ua.unit[1] < ub.unit[1];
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

std::wstring HashStructure::MakeRecordName(const std::wstring& listName, int index) {
    std::wstring digits = IntToWString(index);
    std::wstring name = listName + L"_";
    if (static_cast<int>(digits.size()) < MAX_KETA) name.append(MAX_KETA - digits.size(), L'0');
    return name + digits;
}

}  // namespace Vok

namespace {

// Whether the reader gives `value` back when it is written bare: not empty, and none of the
// characters that the reader drops or treats specially.
bool ReadsBackBare(const std::wstring& value) {
    return !value.empty() && value.find_first_of(L"\t\n ,=\"{}") == std::wstring::npos;
}

// How a value is written. One that would not read back bare is put in quotes, inside which the
// reader keeps every character; a value that already is one quoted text (the list savers' form)
// stays as it is. A value holding a '"' elsewhere has no form that reads back and is written as is.
std::wstring ValueText(const std::wstring& value) {
    if (ReadsBackBare(value)) return value;
    if (value.size() >= 2 && value.front() == L'"' && value.back() == L'"' &&
        value.find(L'"', 1) == value.size() - 1)
        return value;
    if (value.find(L'"') != std::wstring::npos) return value;
    return L"\"" + value + L"\"";
}

// Whether the values are exactly the keys "0" to n - 1, written in index order.
bool IsArrayForm(const Vok::HashStructure::ValueMap& values) {
    if (values.find(L"0") == values.end()) return false;
    for (size_t i = 0; i < values.size(); ++i)
        if (values.find(IntToWString(static_cast<int>(i))) == values.end()) return false;
    return true;
}

}  // namespace

void HashStructureText::Parse(Vok::HashStructure& node, int depth) {
    std::wstring token;
    std::wstring key;
    bool quote = false;
    bool keyMode = true;

    auto store = [&]() {
        if (key.empty())
            node.m_Values[IntToWString(static_cast<int>(node.m_Values.size()))] = token;
        else
            node.m_Values[key] = token;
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
        case L'\t':
            break;
        case L'\n':
            token.clear();
            keyMode = true;
            break;
        case L' ':
            if (keyMode) token.clear();
            break;
        case L'"':
            quote = true;
            break;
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
            VOK_ASSERT(m_Nesting<MAX_NEST_DEPTH);
            ++m_Nesting;
            if (depth == 0) {
                node.m_Name = key;
                depth = 1;
                Parse(node, depth);
            } else {
                Vok::HashStructure& child = node.m_Children.insert_or_assign(key, Vok::HashStructure(key)).first->second;
                ++depth;
                Parse(child, depth);
            }
            --m_Nesting;
            break;
        }
        case L'}':
            return;
        default:
            token += c;
            break;
        }
    }
}

void HashStructureText::Write(const Vok::HashStructure& node, int depth) {
    Vok::FileOutput* out = Vok::FileOutput::GetGlobalFh();
    const std::wstring tabs(depth > 0 ? static_cast<size_t>(depth) : 0u, L'\t');

    out->WriteString(tabs + node.m_Name + L"={\n");
    if (IsArrayForm(node.m_Values)) {
        for (size_t i = 0; i < node.m_Values.size(); ++i)
            out->WriteString(tabs + L"\t" + ValueText(node.GetValue(IntToWString(static_cast<int>(i)))) + L",\n");
    } else {
        for (const auto& [key, value] : node.m_Values)
            out->WriteString(tabs + L"\t" + key + L"=" + ValueText(value) + L",\n");
    }
    for (const auto& entry : node.m_Children) Write(entry.second, depth + 1);
    out->WriteString(tabs + (depth == 0 ? L"}\n" : L"},\n"));
}
