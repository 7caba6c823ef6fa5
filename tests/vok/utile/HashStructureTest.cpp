#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "support/SampleFieldFile.h"
#include "support/Golden.h"
#include "support/TestSupport.h"
#include "support/TextTrees.h"
#include "vok/file/FileInput.h"
#include "vok/file/FileOutput.h"
#include "vok/utile/HashStructure.h"

namespace {

using Vok::HashStructure;
using ValueMap = HashStructure::ValueMap;

HashStructure ParseText(const std::wstring& text) {
    HashStructureText reader;
    reader.m_Text = text;
    reader.Parse(reader.m_Root, 0);
    return reader.m_Root;
}

using TestSupport::WriteTree;

// Reads a file as a field file is read: text mode, the whole text, one parse.
HashStructure ReadTree(const wchar_t* path) {
    Vok::FileInput in(path, Vok::FILE_MODE_TEXT);
    std::wstring text;
    in.ReadAll(text);
    return ParseText(text);
}

std::string Crlf(const std::string& lf) {
    std::string out;
    for (char c : lf) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

struct ParseCase {
    const char* name;
    std::wstring text;
    std::wstring rootName;
    ValueMap rootValues;
    std::wstring child;  // a child to look at ("" for none)
    ValueMap childValues;
};

TEST(HashStructureText, ParseFollowsTheReadingRules) {
    const ParseCase cases[] = {
        {"no comma stores nothing", L"r={\n\tx=1\n}", L"r", {}, L"", {}},
        {"the key persists", L"r={\n\tx=1,\n\t2,\n}", L"r", {{L"x", L"2"}}, L"", {}},
        {"quotes store an empty value", L"r={\n\tx=\"\",\n\ty=,\n}", L"r", {{L"x", L""}}, L"", {}},
        {"bare values get indices", L"r={\n\t1,\n\t2,\n}", L"r", {{L"0", L"1"}, {L"1", L"2"}}, L"", {}},
        {"after the root", L"a={}\nb={\n\tx=1,\n}", L"a", {}, L"b", {{L"x", L"1"}}},
        {"no block at all", L"x=1,\ny=2,", L"", {{L"x", L"1"}, {L"y", L"2"}}, L"", {}},
        {"a space before '=' starts the key",
         L"local savedata={\n\tname=demo,\n}",
         L"savedata",
         {{L"name", L"demo"}},
         L"",
         {}},
        {"spaces in bare values are dropped", L"r={\n\tx=a b,\n}", L"r", {{L"x", L"ab"}}, L"", {}},
        {"quotes keep every character",
         L"r={\n\tx=\"stamp\\my tree, {1}=\t\",\n}",
         L"r",
         {{L"x", L"stamp\\my tree, {1}=\t"}},
         L"",
         {}},
        {"a stray '}' ends the block",
         L"r={\n\tc={\n\t\tx=1,\n\t}}\n\ty=2,\n}",
         L"r",
         {{L"y", L"2"}},
         L"c",
         {{L"x", L"1"}}},
        {"a missing '}' ends with the text", L"r={\n\tc={\n\t\tx=1,", L"r", {}, L"c", {{L"x", L"1"}}},
        {"an unterminated quote keeps its text out", L"r={\n\tx=\"abc,\n}\n", L"r", {}, L"", {}},
        {"CR is part of a token", L"r={\r\n\tx=1\r,\r\n}", L"r", {{L"x", L"1\r"}}, L"", {}},
        {"a block replaces its namesake",
         L"r={\n\tc={\n\t\tx=1,\n\t},\n\tc={\n\t\ty=2,\n\t},\n}",
         L"r",
         {},
         L"c",
         {{L"y", L"2"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HashStructure root = ParseText(c.text);
        EXPECT_EQ(root.m_Name, c.rootName);
        EXPECT_EQ(root.m_Values, c.rootValues);
        if (c.child.empty()) {
            EXPECT_TRUE(root.m_Children.empty());
        } else {
            ASSERT_NE(root.FindChild(c.child), nullptr);
            EXPECT_EQ(root.FindChild(c.child)->m_Name, c.child);
            EXPECT_EQ(root.FindChild(c.child)->m_Values, c.childValues);
        }
    }
}

TEST(HashStructure, KeysAreOrderedByUtf16CodeUnits) {
    ValueMap values{{L"size", L""},   {L"HitData", L""}, {L"colorIndex", L""}, {L"color", L""}, {L"\U00010000", L""},
                    {L"\uE000", L""}, {L"", L""}};
    std::vector<std::wstring> keys;
    for (const auto& [key, value] : values) keys.push_back(key);
    // U+10000 is the surrogate pair D800 DC00 in UTF-16, below U+E000.
    EXPECT_EQ(keys,
              (std::vector<std::wstring>{L"", L"HitData", L"color", L"colorIndex", L"size", L"\U00010000", L"\uE000"}));
}

TEST(HashStructure, AssignmentCopiesTheSubtree) {
    HashStructure a(L"a");
    a.m_Values[L"x"] = L"1";
    a.m_Children[L"c"] = HashStructure(L"c");
    HashStructure b(L"b");
    b.m_Values[L"y"] = L"2";
    b = a;
    a.m_Children[L"c"].m_Values[L"z"] = L"3";
    EXPECT_EQ(b.m_Name, L"a");
    EXPECT_EQ(b.m_Values, (ValueMap{{L"x", L"1"}}));
    EXPECT_TRUE(b.m_Children.at(L"c").m_Values.empty());
    b = b;
    EXPECT_EQ(b.m_Values.size(), 1u);
    EXPECT_EQ(b.GetValue(L"none"), L"");
    EXPECT_EQ(b.FindChild(L"none"), nullptr);
}

// A stamp and a stamp group of a field, as the field's records load and save themselves.
struct Stamp {
    int x = 0, y = 0;
    unsigned int color = 0xFFFFFFFF;
    void LoadData(HashStructure& node) {
        x = StringToInt(node.m_Children[L"dst"].GetValue(L"x"));
        y = StringToInt(node.m_Children[L"dst"].GetValue(L"y"));
        color = StringToUInt(node.GetValue(L"color"));
    }
    void SaveData(HashStructure& node) {
        HashStructure dst(L"dst");
        dst.m_Values[L"x"] = IntToWString(x);
        dst.m_Values[L"y"] = IntToWString(y);
        node.m_Children[L"dst"] = dst;
        node.m_Values[L"color"] = ToWString(color);
    }
    bool operator==(const Stamp&) const = default;
};

struct Group {
    int type = 0;
    std::deque<Stamp> stamps;
    void LoadData(HashStructure& node) {
        type = StringToInt(node.GetValue(L"type"));
        HashStructure::LoadUserDataStlContainer(L"DispData", node, stamps);
    }
    void SaveData(HashStructure& node) {
        node.m_Values[L"type"] = IntToWString(type);
        HashStructure::SaveUserDataStlContainer(L"DispData", node, stamps);
    }
    bool operator==(const Group&) const = default;
};

using TestSupport::SAMPLE_FIELD_FILE;

TEST(HashStructureText, TheExampleFieldFileReadsAndWritesBackByteForByte) {
    TestSupport::ScopedWorkDir dir;
    TestSupport::WriteFile("field.txt", Crlf(SAMPLE_FIELD_FILE));
    HashStructure root = ReadTree(L"field.txt");

    EXPECT_EQ(root.m_Name, L"savedata");
    EXPECT_EQ(root.GetValue(L"name"), L"sample");
    EXPECT_EQ(root.FindChild(L"LoadImageData")->m_Values,
              (ValueMap{{L"0", L"image\\bg006.png"}, {L"1", L"image\\stage.png"}}));
    const HashStructure& stamp = root.m_Children[L"StampGroupData_00000"].m_Children[L"DispData_00000"];
    EXPECT_EQ(stamp.GetValue(L"scale"), L"268435456");
    EXPECT_EQ(stamp.FindChild(L"parts")->GetValue(L"h"), L"32");

    // The lists come back through the loaders; the savers put them out in the same form.
    std::vector<unsigned short> hits;
    std::deque<std::wstring> images;
    HashStructure::LoadValueStlContainer(L"HitData", root, hits);
    HashStructure::LoadValueStlContainer(L"LoadImageData", root, images);
    EXPECT_EQ(hits, (std::vector<unsigned short>{1, 1, 0, 1, 1, 1}));
    EXPECT_EQ(images, (std::deque<std::wstring>{L"image\\bg006.png", L"image\\stage.png"}));
    HashStructure::SaveValueStlContainer(L"HitData", root, hits);
    HashStructure::SaveValueStlContainer(L"LoadImageData", root, images);

    // The editor names its root "local savedata" when it saves.
    root.m_Name = L"local savedata";
    EXPECT_EQ(WriteTree(root), Crlf(SAMPLE_FIELD_FILE));
}

TEST(HashStructureText, WriterUsesArrayOrderOnlyForTheKeysZeroToNMinusOne) {
    TestSupport::ScopedWorkDir dir;
    HashStructure root(L"r");
    HashStructure eleven(L"a");
    for (int i = 0; i <= 10; ++i) eleven.m_Values[IntToWString(i)] = IntToWString(i * 2);
    root.m_Children[L"a"] = eleven;
    HashStructure gaps(L"b");
    gaps.m_Values = {{L"0", L"x"}, {L"1", L"y"}, {L"10", L"z"}};
    root.m_Children[L"b"] = gaps;
    root.m_Children[L"e"] = HashStructure(L"e");

    std::string expected = "r={\n\ta={\n";
    for (int i = 0; i <= 10; ++i) expected += "\t\t" + std::to_string(i * 2) + ",\n";
    expected += "\t},\n\tb={\n\t\t0=x,\n\t\t1=y,\n\t\t10=z,\n\t},\n\te={\n\t},\n}\n";
    EXPECT_EQ(WriteTree(root), Crlf(expected));

    // Both read back as they were.
    HashStructure back = ReadTree(L"save\\latest.txt");
    EXPECT_EQ(back.m_Children.at(L"a").m_Values, eleven.m_Values);
    EXPECT_EQ(back.m_Children.at(L"b").m_Values, gaps.m_Values);
}

TEST(HashStructureText, ValuesThatWouldNotReadBackAreWrittenInQuotes) {
    TestSupport::ScopedWorkDir dir;
    HashStructure root(L"r");
    const ValueMap values = {
        {L"empty", L""},
        {L"space", L"stamp\\my tree.png"},
        {L"comma", L"a,b"},
        {L"eq", L"a=b"},
        {L"tab", L"a\tb"},
        {L"brace", L"{x}"},
        {L"kanji", L"表示～①"},
        {L"plain", L"image\\bg006.png"},
        {L"quoted", L"\"a b\""},
        // No written form keeps a '"' inside the value, a zero character or a 0x1A: they are left
        // out, and the rest of the file still reads back.
        {L"inner", L"my \"best\".png"},
        {L"lone", L"a\"b"},
        {L"ctrlz", L"x\x1Ay"},
        {L"nul", std::wstring(L"p\0q", 3)},
    };
    root.m_Values = values;
    HashStructure list(L"L");
    list.m_Values = {{L"0", L"a"}, {L"1", L""}, {L"2", L"c"}, {L"3", L"\"stamp\\a\"b.png\""}};
    root.m_Children[L"L"] = list;

    const std::string text = WriteTree(root);
    EXPECT_NE(text.find("\tplain=image\\bg006.png,\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\tspace=\"stamp\\my tree.png\",\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\tempty=\"\",\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\tquoted=\"a b\",\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\tlone=\"ab\",\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\t\t\"stamp\\ab.png\",\r\n"), std::string::npos) << text;

    HashStructure back = ReadTree(L"save\\latest.txt");
    ValueMap expected = values;
    expected[L"quoted"] = L"a b";  // a value that carries its own quotes comes back without them
    expected[L"inner"] = L"my best.png";
    expected[L"lone"] = L"ab";
    expected[L"ctrlz"] = L"xy";
    expected[L"nul"] = L"pq";
    EXPECT_EQ(back.m_Values, expected);
    ValueMap listBack = list.m_Values;
    listBack[L"3"] = L"stamp\\ab.png";
    EXPECT_EQ(back.m_Children.at(L"L").m_Values, listBack);
}

// Values come in any order, repeated, with keys that differ only in case or above U+FFFF, and
// without keys: the map read is the one that storing them one by one gives (the last value of a
// key stands; a value without a key goes under the last key given, or before any, under the
// number of values so far).
TEST(HashStructureText, ValuesInAnyOrderGiveTheMapOfStoringThemOneByOne) {
    static const wchar_t* const keys[] = {
        L"",  L"a", L"A", L"b",      L"aa",     L"Aa",         L"0",          L"1",          L"10",
        L"2", L"9", L"z", L"\uFFFF", L"\uE000", L"\U00010000", L"\U0001F600", L"\U0001F601", L"k\U0001F600"};
    TestSupport::Rng rng(5, 11);
    for (int n = 0; n < 300; ++n) {
        std::wstring text = L"r={\n";
        ValueMap expected;
        std::wstring current;  // the last key given: a value without one goes under it
        const int count = rng.Below(40);
        for (int i = 0; i < count; ++i) {
            // Mostly values without keys at first, then mostly with.
            const std::wstring key = rng.Below(count) > i ? L"" : keys[rng.Below(static_cast<int>(std::size(keys)))];
            const std::wstring value = L"v" + std::to_wstring(i);
            text += key.empty() ? L"\t" + value + L",\n" : L"\t" + key + L"=" + value + L",\n";
            if (!key.empty()) current = key;
            expected[current.empty() ? std::to_wstring(expected.size()) : current] = value;
        }
        text += L"}\n";
        EXPECT_EQ(ParseText(text).m_Values, expected) << Platform::WideToUtf8(text);
    }
}

// A record list among children whose names sort between its elements' ("L_000010" after
// "L_00001"), a gap, and elements added out of order: each element is found by its name.
TEST(HashStructureContainers, RecordListsFindEachElementByName) {
    HashStructure node(L"n");
    for (const wchar_t* name : {L"L_00003", L"L_00000", L"L_000010", L"L_00001a", L"L_00002", L"L_00001", L"L_0000",
                                L"L_00005", L"l_00004", L"L_00001\U0001F600"}) {
        HashStructure child(name);
        child.m_Values[L"color"] = std::wstring(name).substr(2);
        node.m_Children.insert_or_assign(name, child);
    }
    std::deque<Stamp> stamps;
    HashStructure::LoadUserDataStlContainer(L"L", node, stamps);
    ASSERT_EQ(stamps.size(), 4u);
    for (unsigned i = 0; i < 4; ++i) EXPECT_EQ(stamps[i].color, i);
}

TEST(HashStructureContainers, RecordListsLoadUpToTheFirstMissingIndex) {
    HashStructure node(L"n");
    for (const wchar_t* name : {L"DispData_00000", L"DispData_00001", L"DispData_00003", L"DispData_0"}) {
        HashStructure child(name);
        child.m_Values[L"color"] = L"7";
        node.m_Children[name] = child;
    }
    std::deque<Stamp> stamps(5);
    HashStructure::LoadUserDataStlContainer(L"DispData", node, stamps);
    EXPECT_EQ(stamps.size(), 2u);
    EXPECT_EQ(stamps[1].color, 7u);
    EXPECT_EQ(stamps[1].x, -1);  // absent values read as the empty text

    EXPECT_EQ(HashStructure::MakeRecordName(L"DispData", 7), L"DispData_00007");
    EXPECT_EQ(HashStructure::MakeRecordName(L"DispData", 12345), L"DispData_12345");
    EXPECT_EQ(HashStructure::MakeRecordName(L"DispData", 100000), L"DispData_100000");

    // Saving an empty list adds nothing and leaves other children alone.
    HashStructure::SaveUserDataStlContainer(L"Other", node, std::deque<Stamp>{});
    EXPECT_EQ(node.m_Children.size(), 4u);
    HashStructure::LoadUserDataStlContainer(L"Other", node, stamps);
    EXPECT_TRUE(stamps.empty());
}

TEST(HashStructureContainers, GroupsAndStampsSaveAndLoadInOrder) {
    TestSupport::ScopedWorkDir dir;
    std::vector<Group> groups(2);
    groups[0].type = 2;
    groups[0].stamps = {Stamp{1, 2, 3}, Stamp{-4, 5, 4294967295u}};
    groups[1].type = 0;
    HashStructure root(L"local savedata");
    HashStructure::SaveUserDataStlContainer(L"StampGroupData", root, groups);
    HashStructure back = ReadTree((WriteTree(root), L"save\\latest.txt"));
    std::vector<Group> loaded;
    HashStructure::LoadUserDataStlContainer(L"StampGroupData", back, loaded);
    EXPECT_EQ(loaded, groups);
}

TEST(HashStructureContainers, ListsOfTheLargestCountLoadWhole) {
    // 100000 records: indices 0 to 99999, every one loads.
    HashStructure node(L"n");
    std::vector<Group> groups(100000);
    for (size_t i = 0; i < groups.size(); ++i) groups[i].type = static_cast<int>(i);
    HashStructure::SaveUserDataStlContainer(L"G", node, groups);
    std::vector<Group> loaded;
    HashStructure::LoadUserDataStlContainer(L"G", node, loaded);
    ASSERT_EQ(loaded.size(), 100000u);
    EXPECT_EQ(loaded.back().type, 99999);

    // Value lists beyond 100000 elements keep every element, through the file.
    TestSupport::ScopedWorkDir dir;
    HashStructure root(L"r");
    std::vector<unsigned short> hits(100005);
    for (size_t i = 0; i < hits.size(); ++i) hits[i] = static_cast<unsigned short>(i % 7 + 1);
    HashStructure::SaveValueStlContainer(L"HitData", root, hits);
    HashStructure back = ReadTree((WriteTree(root), L"save\\latest.txt"));
    std::vector<unsigned short> hitsBack;
    HashStructure::LoadValueStlContainer(L"HitData", back, hitsBack);
    EXPECT_EQ(hitsBack, hits);
}

TEST(HashStructureContainers, ValueListsQuoteTheirElements) {
    TestSupport::ScopedWorkDir dir;
    HashStructure root(L"r");
    HashStructure::SaveValueStlContainer(L"H", root, std::vector<unsigned short>{65535, 32768, 0, 7});
    HashStructure::SaveValueStlContainer(L"S", root, std::deque<std::wstring>{L"a", L""});
    HashStructure::SaveValueStlContainer(L"E", root, std::deque<std::wstring>{});
    EXPECT_EQ(root.m_Children.at(L"H").m_Values,
              (ValueMap{{L"0", L"\"-1\""}, {L"1", L"\"-32768\""}, {L"2", L"\"0\""}, {L"3", L"\"7\""}}));
    EXPECT_EQ(WriteTree(root), Crlf("r={\n\tE={\n\t},\n\tH={\n\t\t\"-1\",\n\t\t\"-32768\",\n\t\t\"0\",\n\t\t\"7\",\n"
                                    "\t},\n\tS={\n\t\t\"a\",\n\t\t\"\",\n\t},\n}\n"));

    HashStructure back = ReadTree(L"save\\latest.txt");
    std::vector<unsigned short> hits;
    std::deque<std::wstring> strings{L"old"}, none{L"old"}, missing{L"old"};
    HashStructure::LoadValueStlContainer(L"H", back, hits);
    HashStructure::LoadValueStlContainer(L"S", back, strings);
    HashStructure::LoadValueStlContainer(L"E", back, none);
    HashStructure::LoadValueStlContainer(L"M", back, missing);
    EXPECT_EQ(hits, (std::vector<unsigned short>{65535, 32768, 0, 7}));
    EXPECT_EQ(strings, (std::deque<std::wstring>{L"a", L""}));
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(missing.empty());

    // Keyless values in a block load in their order.
    HashStructure keyless = ParseText(L"r={\n\tv={\n\t\t5,\n\t\t6,\n\t},\n}");
    HashStructure::LoadValueStlContainer(L"v", keyless, hits);
    EXPECT_EQ(hits, (std::vector<unsigned short>{5, 6}));
}

std::wstring Nested(int depth) {
    std::wstring text;
    for (int i = 0; i < depth; ++i) text += L"a={";
    return text;
}

// The depth of the deepest block of a tree.
int Depth(const HashStructure& node) {
    int deepest = 0;
    for (const auto& [name, child] : node.m_Children) deepest = std::max(deepest, Depth(child));
    return deepest + 1;
}

TEST(HashStructureText, HostileTextGivesATree) {
    TestSupport::ScopedWorkDir dir;
    // Nesting up to the limit parses whole and writes nothing to the log.
    HashStructure deep = ParseText(Nested(HashStructureText::MAX_NEST_DEPTH));
    EXPECT_EQ(deep.m_Name, L"a");
    EXPECT_EQ(Depth(deep), HashStructureText::MAX_NEST_DEPTH);
    EXPECT_FALSE(std::filesystem::exists("log.txt"));
    // Deeper blocks are skipped to their matching '}' (a brace inside quotes does not count): what
    // follows them still reads, the reader never fails and never recurses without bound, and one
    // line in log.txt says so.
    std::wstring text;
    for (int i = 0; i < HashStructureText::MAX_NEST_DEPTH; ++i) text += L"a={\n";
    text += L"lost={\nv=\"}}{\",\nb={\n}\n}\nkept=1,\n";
    HashStructure skipped = ParseText(text);
    EXPECT_EQ(Depth(skipped), HashStructureText::MAX_NEST_DEPTH);
    const HashStructure* innermost = &skipped;
    while (!innermost->m_Children.empty()) innermost = &innermost->m_Children.begin()->second;
    EXPECT_EQ(innermost->GetValue(L"kept"), L"1");
    EXPECT_EQ(ParseText(Nested(1000000)).m_Name, L"a");
    const std::string log = TestSupport::ReadFile("log.txt");
    EXPECT_NE(log.find("nested more than 1000 deep were skipped"), std::string::npos) << log;
    size_t lines = 0;
    for (size_t at = log.find("skipped"); at != std::string::npos; at = log.find("skipped", at + 1)) ++lines;
    EXPECT_EQ(lines, 2u) << "one line for each of the two parses: " << log;

    // Unterminated quotes, stray braces and NUL, invalid CP932 and 0x1A bytes read as a tree.
    const char hostileBytes[] = "r={\r\n\tx=\"a\x00\"b,\r\n}}}\r\n\ty=\xA0\x81,\r\n\"\x1A{{{";
    TestSupport::WriteFile("hostile.txt", std::string(hostileBytes, sizeof(hostileBytes) - 1));
    HashStructure hostile = ReadTree(L"hostile.txt");
    EXPECT_EQ(hostile.m_Name, L"r");
    EXPECT_TRUE(hostile.m_Values.empty());  // the text ends at the NUL byte, inside the quote
    TestSupport::WriteFile("invalid.txt", "r={\r\n\tz=\x81\x20\xFF,\r\n}");
    EXPECT_EQ(ReadTree(L"invalid.txt").GetValue(L"z"), L"\u30FB\u30FB");
}

}  // namespace
