#pragma once
// Text trees: the format of field files and of the field editor's saves. A node has a name, named
// text values and named child nodes; every value is text and the loaders convert what they need.
//
//   local savedata={
//   	name=demo,
//   	HitData={
//   		"1",
//   	},
//   }
//
// HashStructureText reads such text into a tree and writes a tree through the global FileOutput.
// On top of the tree, lists are laid out in two ways: records as children named after the list
// with "_" and a five-digit index, and plain values as one child whose values have the keys
// "0", "1", ... (the ...StlContainer templates below).
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "vok/system/AssertReport.h"
#include "vok/utile/StringUtil.h"

namespace Vok {

// Orders keys by their UTF-16 code units, one by one (a prefix first): upper-case Latin letters
// come before lower-case ones, and the order is the same as on a 16-bit wchar_t system.
struct Utf16Less {
    bool operator()(const std::wstring& a, const std::wstring& b) const {
        const size_t n = a.size() < b.size() ? a.size() : b.size();
        const wchar_t* pa = a.data();
        const wchar_t* pb = b.data();
        for (size_t i = 0; i < n; ++i) {
            if (pa[i] == pb[i]) continue;
            const unsigned long va = static_cast<unsigned long>(pa[i]) & 0xFFFFFFFFul;
            const unsigned long vb = static_cast<unsigned long>(pb[i]) & 0xFFFFFFFFul;
            if (va <= 0xFFFF && vb <= 0xFFFF) return va < vb;
            return UnitsLess(va, vb);
        }
        return a.size() < b.size();
    }
    // Two different characters of which at least one is above U+FFFF.
    static bool UnitsLess(unsigned long va, unsigned long vb);
};

class HashStructure {
public:
    using ValueMap = std::map<std::wstring, std::wstring, Utf16Less>;
    using ChildMap = std::map<std::wstring, HashStructure, Utf16Less>;

    // Index digits and highest index of a record list's child names.
    static constexpr int MAX_KETA = 5;
    static constexpr int MAX_DATASIZE = 99999;

    explicit HashStructure(const std::wstring& name = std::wstring()) : m_Name(name) {}
    HashStructure(const HashStructure&) = default;
    // Moves hand the values and children over without copying them (a node put into its parent).
    HashStructure(HashStructure&&) noexcept = default;
    HashStructure& operator=(HashStructure&&) noexcept = default;
    // The name is copied first; the values and children are replaced by copies of the other's.
    HashStructure& operator=(const HashStructure& other);

    // Lookups that insert nothing: the value of the key, or the shared empty string; the child of
    // the key, or null.
    const std::wstring& GetValue(const std::wstring& key) const;
    HashStructure* FindChild(const std::wstring& key);
    const HashStructure* FindChild(const std::wstring& key) const;

    // The name of element `index` of a record list: name, "_" and the index with leading zeros to
    // five digits ("DispData_00007").
    static std::wstring MakeRecordName(const std::wstring& listName, int index);
    // The same in place: `name` keeps its first `prefix` characters (the list's name and "_")
    // and gets the index's digits after them.
    static void SetRecordIndex(std::wstring& name, size_t prefix, int index);

    // For i = 0 to size - 1, the value under the key i in decimal, or null where there is none.
    static std::vector<const std::wstring*> ValuesByIndex(const ValueMap& values);

    // Record lists: each element loads itself from its child (element.LoadData(node)) and saves
    // itself into a new child (element.SaveData(node)). Loading replaces the list's contents with
    // the elements of the children _00000, _00001, ... up to the first missing index.
    template <class Container>
    static void LoadUserDataStlContainer(const std::wstring& name, HashStructure& node, Container& list);
    template <class Container>
    static void SaveUserDataStlContainer(const std::wstring& name, HashStructure& node, Container list);

    // Value lists of unsigned 16-bit numbers (written as signed 16-bit decimal numbers: 65535 is
    // "-1") or of wide strings, each value saved inside double quotes.
    template <class Container>
    static void LoadValueStlContainer(const std::wstring& name, HashStructure& node, Container& list);
    template <class Container>
    static void SaveValueStlContainer(const std::wstring& name, HashStructure& node, Container list);

    std::wstring m_Name;
    ValueMap m_Values;
    ChildMap m_Children;

private:
    static void ValueFromText(const std::wstring& text, unsigned short& out) {
        out = static_cast<unsigned short>(StringToShort(text));
    }
    static void ValueFromText(const std::wstring& text, std::wstring& out) { out = text; }
    static std::wstring ValueToText(unsigned short value) {
        std::wstring text = L"\"";
        AppendToString(text, static_cast<short>(value));
        return text += L"\"";
    }
    static std::wstring ValueToText(const std::wstring& value) { return L"\"" + value + L"\""; }
};

}  // namespace Vok

// Reading and writing the text form of a tree. One object serves one parse or one write: the read
// position moves through the text and is not reset.
class HashStructureText {
public:
    // Blocks nested deeper than this are skipped whole (to their matching '}'), with a line in
    // log.txt: the reader never fails and never recurses without bound.
    static constexpr int MAX_NEST_DEPTH = 1000;

    HashStructureText() : m_Root(L"") {}

    // Reads the text from the read position into `node`: call it with the root and depth 0. Every
    // text gives a tree, possibly empty or partial.
    void Parse(Vok::HashStructure& node, int depth);
    // Writes `node` and its subtree at indentation `depth` (tabs) through the global FileOutput,
    // one line per call of its WriteString.
    void Write(const Vok::HashStructure& node, int depth);

    std::wstring m_Text;
    unsigned int m_ReadPos = 0;
    int m_StartDepth = 0;
    Vok::HashStructure m_Root;

private:
    // Moves the read position past the block just opened, to its matching '}' (quotes respected).
    void SkipBlock();

    int m_Nesting = 0;  // blocks open in the running parse
    // The token and the key of each open block, by nesting level (a deque: a deeper level added
    // leaves the outer ones where they are).
    std::deque<std::pair<std::wstring, std::wstring>> m_Buffers;
    std::wstring m_Number;   // the key of a value without one
    bool m_Skipped = false;  // a block too deep was skipped (logged once per parse)
};

namespace Vok {

template <class Container>
void HashStructure::LoadUserDataStlContainer(const std::wstring& name, HashStructure& node, Container& list) {
    list.clear();
    // Every element of the list loads; indices from 100000 on take their natural six digits.
    std::wstring childName = name + L"_";
    const size_t prefix = childName.size();
    ChildMap& children = node.m_Children;
    auto next = children.end();
    for (int i = 0;; ++i) {
        SetRecordIndex(childName, prefix, i);
        // The elements usually follow each other in the map: the child after the last one found
        // is tried first.
        if (next == children.end() || next->first != childName) next = children.find(childName);
        if (next == children.end()) break;
        typename Container::value_type element{};
        element.LoadData(next->second);
        list.push_back(std::move(element));
        ++next;
    }
}

template <class Container>
void HashStructure::SaveUserDataStlContainer(const std::wstring& name, HashStructure& node, Container list) {
    std::wstring childName = name + L"_";
    const size_t prefix = childName.size();
    int i = 0;
    for (auto& element : list) {
        SetRecordIndex(childName, prefix, i++);
        HashStructure child(childName);
        element.SaveData(child);
        // The names grow in the map's order: each usually goes in at the end.
        node.m_Children.insert_or_assign(node.m_Children.end(), childName, std::move(child));
    }
}

template <class Container>
void HashStructure::LoadValueStlContainer(const std::wstring& name, HashStructure& node, Container& list) {
    list.clear();
    const HashStructure* child = node.FindChild(name);
    if (!child) return;
    const std::vector<const std::wstring*> byIndex = ValuesByIndex(child->m_Values);
    list.resize(byIndex.size());
    auto value = byIndex.begin();
    for (auto& element : list) {
        ValueFromText(*value ? **value : GetEmptyString(), element);
        ++value;
    }
}

template <class Container>
void HashStructure::SaveValueStlContainer(const std::wstring& name, HashStructure& node, Container list) {
    HashStructure child(name);
    int i = 0;
    // Each key is looked for first just after the one before: "1", "10", "11", ... mostly follow
    // each other in the map's order.
    auto hint = child.m_Values.end();
    for (const auto& element : list)
        hint = std::next(child.m_Values.emplace_hint(hint, IntToWString(i++), ValueToText(element)));
    node.m_Children.insert_or_assign(name, std::move(child));
}

}  // namespace Vok
