// The sample game's scripts as shipped: each one reads without a lexical error, every file and
// event it names exists in the built data set, and every character it shows has a glyph in the
// font that draws it (messages in type 1, captions in type 3, choice names in type 0).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "support/TestSupport.h"
#include "vok/game/Event.h"
#include "vok/graphics/FontTable.h"
#include "vok/system/DebugWindow.h"

namespace {

namespace fs = std::filesystem;

// One "key=value" line of a statement, with the statement's name; a statement without pairs
// gives one with an empty key and value.
struct Pair {
    std::string command;
    std::string key;
    std::string value;  // without the quotes
    bool quoted;
    int line;
};

// The pairs of a script source (UTF-8): a line "name(" opens a statement, ")" closes it.
std::vector<Pair> ReadPairs(const fs::path& file) {
    std::ifstream in(file);
    std::vector<Pair> pairs;
    std::string command, text;
    int n = 0;
    while (std::getline(in, text)) {
        ++n;
        if (text.rfind("//", 0) == 0 || text.empty()) continue;
        if (text.back() == '(') {
            command = text.substr(0, text.size() - 1);
            pairs.push_back({command, "", "", true, n});
            continue;
        }
        if (text == ")") {
            command.clear();
            continue;
        }
        const size_t eq = text.find('=');
        if (command.empty() || eq == std::string::npos) continue;
        Pair p{command, text.substr(0, eq), text.substr(eq + 1), false, n};
        if (p.value.size() >= 2 && p.value.front() == '"' && p.value.back() == '"') {
            p.value = p.value.substr(1, p.value.size() - 2);
            p.quoted = true;
        }
        pairs.push_back(p);
    }
    return pairs;
}

// The characters of the text that the font type draws with no glyph of their own.
std::string Missing(int fontType, const std::string& utf8) {
    const Vok::FontTypeTable& table = Vok::GetFontTable(fontType);
    std::string missing;
    for (wchar_t c : Platform::Utf8ToWide(utf8)) {
        if (c == L'\n') continue;
        if (static_cast<uint32_t>(c) > 0xFFFF || table.charMap[static_cast<size_t>(c)].page == Vok::FONT_NO_PAGE)
            missing += Platform::WideToUtf8(std::wstring(1, c));
    }
    return missing;
}

const char* const EVENTS[] = {"opening", "forest", "camp"};

TEST(SampleGameData, ScriptsReadAndNameWhatExists) {
    const fs::path source = fs::path(HOROMEKI_SOURCE_DIR) / "game" / "data";
    const fs::path dataset = HOROMEKI_DATASET_DIR;
    std::ifstream start(source / "startevent.txt");
    std::string first;
    std::getline(start, first);
    EXPECT_EQ(first, "opening");

    std::set<std::string> commands;
    for (const char* event : EVENTS) {
        SCOPED_TRACE(event);
        const std::vector<Pair> pairs = ReadPairs(source / (std::string(event) + ".txt"));
        ASSERT_FALSE(pairs.empty());
        for (const Pair& p : pairs) {
            SCOPED_TRACE("line " + std::to_string(p.line) + ": " + p.key + "=" + p.value);
            commands.insert(p.command);
            auto exists = [&](const std::string& rel) {
                std::string path = rel;
                for (char& c : path)
                    if (c == '\\') c = '/';
                EXPECT_TRUE(fs::exists(dataset / path)) << path;
            };
            if (p.command == "field" && p.key == "load") exists(p.value);
            if (p.command == "actor" && p.key == "fieldTextureName") exists("image/" + p.value);
            if (p.command == "actor" && p.key == "mesWindowTextureName") {
                exists("image/" + p.value + "_00.png");
                exists("image/" + p.value + "_01.png");
            }
            if (p.command == "sound" && (p.key == "loadbgm" || p.key == "loadsound")) exists("sound/" + p.value);
            if (p.command == "goto" && p.key == "event") exists("data/" + p.value + ".txt");
            if (p.command == "message") {
                EXPECT_EQ(Missing(1, p.value), "");
                // A line fits the window's 16 columns (the window does not wrap).
                EXPECT_LE(Platform::Utf8ToWide(p.value).size(), 16u);
            }
            if (p.command == "caption" && p.key == "text") {
                EXPECT_EQ(Missing(3, p.value), "");
            }
            if (p.command == "select" && p.key == "add") {
                const std::string name = p.value.substr(p.value.find(',') + 1);
                EXPECT_EQ(Missing(0, name), "");
                EXPECT_LE(Platform::Utf8ToWide(name).size(), 15u);
            }
            // Words reach the commands only in quotes; a bare word would read a variable.
            const bool bareWordAllowed = p.command == "if" && p.key == "param1";
            if (!p.quoted && !bareWordAllowed && p.value != "true" && p.value != "false") {
                EXPECT_NE(p.value.find_first_of("0123456789"), std::string::npos) << "a bare word";
            }
        }
    }
    // Between them the events use every one of the stage's fifteen commands.
    for (const char* c : {"index", "input", "camera", "sound", "caption", "actor", "field", "makeeventindex", "window",
                          "message", "refresh", "scroll", "action", "select", "stage"})
        EXPECT_TRUE(commands.count(c)) << c;

    // Each script reads as the program reads it (CP932 from the data set), labels scanned.
    TestSupport::ScopedDataSetDir dir;
    Vok::DebugWindow::Create();
    for (const char* event : EVENTS) {
        const std::string path = std::string("data\\") + event + ".txt";
        Vok::Event script(std::wstring(path.begin(), path.end()));
        EXPECT_GT(script.GetTextLength(), 100u) << event;
    }
    Vok::DebugWindow::Destroy();
}

}  // namespace
