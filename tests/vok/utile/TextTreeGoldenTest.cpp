// Golden text trees: a few hundred generated trees (names and values with the characters the
// format treats specially, value lists, record lists, deep nesting) written as the field editor
// writes them, read back and written again, and generated texts read as field files are read.
// The bytes written and the trees read must hash to the values recorded in
// text_tree_golden.txt; HOROMEKI_RECORD_GOLDEN=1 writes the file anew from the code as it is.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "support/Golden.h"
#include "support/TestSupport.h"
#include "support/TextTrees.h"
#include "vok/file/FileInput.h"
#include "vok/file/FileOutput.h"
#include "vok/utile/HashStructure.h"

namespace {

using Vok::HashStructure;

const char* const GOLDEN_FILE = HOROMEKI_SOURCE_DIR "/tests/vok/utile/text_tree_golden.txt";
constexpr int TREE_COUNT = 200;
constexpr int TEXT_COUNT = 100;

// The cases' generator (its stream number fixes the recorded sequence).
struct Rng : TestSupport::Rng {
    explicit Rng(uint64_t seed) : TestSupport::Rng(seed, 7) {}
};

std::wstring Text(Rng& rng, int maxLength) {
    static const wchar_t pieces[] = L"abcXYZ019_ ,={}\"\t\n\x1A.-\\/#日本語ｱ\x00e9\x4e02";
    const int n = sizeof(pieces) / sizeof(wchar_t) - 1;
    std::wstring s;
    const int length = rng.Below(maxLength + 1);
    for (int i = 0; i < length; ++i) {
        // Mostly plain letters and digits, now and then a special character.
        s += rng.Below(3) ? pieces[rng.Below(9)] : pieces[rng.Below(n)];
    }
    return s;
}

HashStructure Tree(Rng& rng, const std::wstring& name, int depth) {
    HashStructure node(name);
    const int values = rng.Below(6);
    if (rng.Below(4) == 0) {
        for (int i = 0; i < values + 1; ++i) node.m_Values[IntToWString(i)] = Text(rng, 8);  // a value list
    } else {
        for (int i = 0; i < values; ++i) node.m_Values[Text(rng, 6)] = Text(rng, 10);
    }
    if (depth < 5) {
        const int children = rng.Below(depth == 0 ? 6 : 4);
        for (int i = 0; i < children; ++i) {
            std::wstring childName = rng.Below(3) ? HashStructure::MakeRecordName(L"Rec", rng.Below(20)) : Text(rng, 5);
            node.m_Children.insert_or_assign(childName, Tree(rng, childName, depth + 1));
        }
    }
    return node;
}

// A dump of a tree that does not go through the writer.
void Dump(const HashStructure& node, std::string& out) {
    out += "[" + Platform::WideToUtf8(node.m_Name) + "]";
    for (const auto& [k, v] : node.m_Values) out += Platform::WideToUtf8(k) + "\x1f" + Platform::WideToUtf8(v) + "\x1e";
    out += "{";
    for (const auto& [k, child] : node.m_Children) {
        out += Platform::WideToUtf8(k) + ":";
        Dump(child, out);
    }
    out += "}";
}

using TestSupport::WriteTree;

HashStructure Read(const std::string& bytes) {
    TestSupport::WriteFile("in.txt", bytes);
    Vok::FileInput in(L"in.txt", Vok::FILE_MODE_TEXT);
    HashStructureText reader;
    in.ReadAll(reader.m_Text);
    reader.Parse(reader.m_Root, 0);
    return reader.m_Root;
}

// A tree written, read back and written again: both files and the tree read.
std::string TreeTrace(int index) {
    Rng rng(static_cast<uint64_t>(index));
    const HashStructure root = Tree(rng, index % 2 ? L"local savedata" : Text(rng, 6), 0);
    const std::string first = WriteTree(root);
    const HashStructure back = Read(first);
    std::string trace = first + "\n--\n";
    Dump(back, trace);
    return trace + "\n--\n" + WriteTree(back);
}

// A generated text (in the program's code page, with CR LF or LF line ends) read as a field file.
std::string TextTrace(int index) {
    Rng rng(static_cast<uint64_t>(index) + 100000u);
    static const char* const parts[] = {"a",
                                        "b=",
                                        "=",
                                        ",",
                                        "{",
                                        "}",
                                        "\"",
                                        "\n",
                                        "\r\n",
                                        " ",
                                        "\t",
                                        "x=1,",
                                        "v={",
                                        "},",
                                        "\"q q\"",
                                        "7",
                                        "local savedata={",
                                        "\x1a"};
    std::string text;
    const int n = rng.Below(80);
    for (int i = 0; i < n; ++i) text += parts[rng.Below(17) + (i == n - 1 && rng.Below(8) == 0 ? 1 : 0)];
    std::string trace;
    Dump(Read(text), trace);
    return trace;
}

TEST(TextTreeGolden, GeneratedTreesAndTextsGiveTheRecordedBytesAndTrees) {
    TestSupport::ScopedWorkDir dir;
    std::vector<uint64_t> hashes;
    for (int i = 0; i < TREE_COUNT; ++i) hashes.push_back(TestSupport::Fnv1a(TreeTrace(i)));
    for (int i = 0; i < TEXT_COUNT; ++i) hashes.push_back(TestSupport::Fnv1a(TextTrace(i)));
    if (TestSupport::RecordGolden(GOLDEN_FILE, hashes)) GTEST_SKIP() << "recorded " << GOLDEN_FILE;
    ASSERT_TRUE(std::ifstream(GOLDEN_FILE)) << GOLDEN_FILE;
    const std::vector<uint64_t> recorded = TestSupport::ReadGolden(GOLDEN_FILE);
    ASSERT_EQ(recorded.size(), hashes.size());
    for (int i = 0; i < TREE_COUNT; ++i) EXPECT_EQ(hashes[i], recorded[i]) << "tree " << i << ":\n" << TreeTrace(i);
    for (int i = 0; i < TEXT_COUNT; ++i) EXPECT_EQ(hashes[TREE_COUNT + i], recorded[TREE_COUNT + i]) << "text " << i;
}

}  // namespace
