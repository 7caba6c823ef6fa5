// The field and its file: loading, saving byte for byte, the hit grid and the defaults of a field
// file with keys missing.
#include "vok/game/Field.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "support/SampleFieldFile.h"
#include "support/TestSupport.h"
#include "vok/file/FileOutput.h"
#include "vok/utile/HashStructure.h"

namespace {

using TestSupport::ReadFile;
using TestSupport::WriteFile;
using Vok::DispData;
using Vok::Field;
using Vok::FieldData;
using Vok::HashStructure;
using Vok::StampGroup;

// Needs bare "\n" line ends: a "\r" already in the text would be doubled. "a\nb" becomes "a\r\nb",
// so literals can stay readable here while the comparisons run on the bytes of a saved file.
std::string Crlf(const std::string& lf) {
    std::string out;
    for (char c : lf) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

using TestSupport::SAMPLE_FIELD_FILE;

// Saves the field as the field editor does: the root "local savedata" with "version" = "1.0",
// the field's data, written as save\latest.txt. Returns the file's bytes.
std::string SaveAsEditor(const FieldData& data) {
    // The path is relative, so callers hold a ScopedWorkDir. The directory has to be there before
    // the output is opened, and a second save in the same test finds it already made, which
    // create_directories accepts.
    std::filesystem::create_directories("save");
    {
        HashStructure root(L"local savedata");
        root.m_Values[L"version"] = L"1.0";
        Field::SaveData(data, root);
        // The writer is not handed this object; it only has to be alive while Write runs. The
        // enclosing block ends its life before the file is read back.
        Vok::FileOutput out;
        HashStructureText writer;
        writer.Write(root, 0);
    }
    return ReadFile("save/latest.txt");
}

// A failed load is recorded but does not stop the test, so the caller still gets a field to look
// at. The bytes go to field.txt on each call, replacing the file of an earlier call, and that is
// the name a log message shows.
std::unique_ptr<Field> LoadFile(const std::string& bytes) {
    WriteFile("field.txt", bytes);
    auto field = std::make_unique<Field>();
    EXPECT_TRUE(field->Load(L"field.txt"));
    return field;
}

// No log file counts as an empty one, so comparing with "" means that nothing was reported,
// whether or not the file was created.
std::string LogText() { return std::filesystem::exists("log.txt") ? ReadFile("log.txt") : std::string(); }

TEST(FieldFile, TheSampleLoadsAndSavesBackByteForByte) {
    TestSupport::ScopedWorkDir dir;
    auto field = LoadFile(Crlf(SAMPLE_FIELD_FILE));
    const FieldData& d = field->m_FieldData;
    EXPECT_EQ(d.name, L"sample");
    EXPECT_EQ(d.width, 3);
    EXPECT_EQ(d.height, 2);
    // Cells are stored row by row: the 0 at index 2 is cell (2, 0), and the second row starts at
    // index 3.
    EXPECT_EQ(d.hitData, (std::vector<uint16_t>{1, 1, 0, 1, 1, 1}));
    EXPECT_EQ(d.imageList, (std::deque<std::wstring>{L"image\\bg006.png", L"image\\stage.png"}));
    ASSERT_EQ(d.dispList.size(), 1u);
    EXPECT_EQ(d.dispList[0].type, 1);
    EXPECT_EQ(d.dispList[0].priority, 80);
    ASSERT_EQ(d.dispList[0].stamps.size(), 1u);
    // Members not set here keep the defaults of DispData, so the comparison below also covers the
    // stamp's priority, scale, rotation and colours.
    DispData stamp;
    stamp.dst = {48, 80};
    stamp.imageIndex = 1;
    stamp.parts = {0, 0, 32, 32};
    EXPECT_EQ(d.dispList[0].stamps[0], stamp);
    EXPECT_EQ(field->m_pCamera2D, nullptr);

    EXPECT_EQ(SaveAsEditor(d), Crlf(SAMPLE_FIELD_FILE));
    EXPECT_EQ(LogText(), "");
}

TEST(FieldFile, EveryFieldOfGroupsAndStampsComesBack) {
    TestSupport::ScopedWorkDir dir;
    FieldData data;
    data.name = L"野原_01";
    data.width = 4;
    data.height = 2;
    // Hit values are unsigned 16-bit in memory but written signed, so the list holds both sides of
    // the sign change: 32767 stays as it is, 32768 becomes 32768 - 65536 = -32768, and 65535
    // becomes -1.
    data.hitData = {0, 1, 2, 65535, 32767, 32768, 7, 0};
    data.imageList = {L"stamp/dummy.png", L"stamp/草.png", L"image\\tree.png"};
    for (int g = 0; g < 2; ++g) {
        StampGroup group;
        group.type = g == 0 ? 0 : 2;
        group.priority = static_cast<uint16_t>(g == 0 ? 0 : 65535);
        for (int s = 0; s < 3; ++s) {
            DispData stamp;
            // Coordinates run up to the largest int, and the unsigned members below start at or
            // near the top of their range, so a conversion through a narrower or wrongly signed
            // type would change them.
            stamp.dst = {-5 + 100 * s, 2147483647 - s};
            stamp.priority = 4294967295u - static_cast<uint32_t>(s);
            stamp.scale = DispData::FIXED_ONE / 2 + static_cast<uint32_t>(s);  // 0.5 in 4.28
            stamp.rot = 0xFF000000u + static_cast<uint32_t>(g);                // 15.9375 rad
            stamp.color = 0x80FF2010u + static_cast<uint32_t>(s);              // alpha 0x80
            stamp.colorIndex = 239;
            stamp.imageIndex = static_cast<uint32_t>(1 + s % 2);
            // The smallest int is written as a subtraction because 2147483648 alone does not fit
            // an int.
            stamp.parts = {-2147483647 - 1, 16 * s, 33, 128};
            group.stamps.push_back(stamp);
        }
        data.dispList.push_back(group);
    }
    const std::string saved = SaveAsEditor(data);
    EXPECT_NE(saved.find("\t\t\"-1\",\r\n\t\t\"32767\",\r\n\t\t\"-32768\",\r\n"), std::string::npos);
    // Unlike the hit values, a stamp's priority is written unsigned: 4294967295, not -1.
    EXPECT_NE(saved.find("\t\t\tpriority=4294967295,\r\n"), std::string::npos);
    EXPECT_NE(saved.find("\t\t\t\tx=-2147483648,\r\n"), std::string::npos);

    auto field = LoadFile(saved);
    EXPECT_EQ(field->m_FieldData, data);
    // Saving into a node that holds an earlier save replaces it: the same file as a first save.
    FieldData other = data;
    // These values differ from those in data, so anything left over from the first save into the
    // node would show as a difference in the bytes.
    other.dispList[0].stamps[0].dst = {1, 2};
    other.width = 9;
    other.name = L"other";
    HashStructure twice(L"local savedata");
    twice.m_Values[L"version"] = L"1.0";
    Field::SaveData(other, twice);
    Field::SaveData(data, twice);
    {
        Vok::FileOutput out;
        HashStructureText().Write(twice, 0);
    }
    EXPECT_EQ(ReadFile("save/latest.txt"), saved);
    // Saving what was loaded gives the same bytes again.
    EXPECT_EQ(SaveAsEditor(field->m_FieldData), saved);
}

TEST(FieldFile, HitValuesByCell) {
    TestSupport::ScopedWorkDir dir;
    auto field = LoadFile(Crlf(SAMPLE_FIELD_FILE));
    struct Cell {
        int x, y, hit;
    };
    // Both coordinates are checked, not just the resulting index: (3, 0) would give index 0 * 3 +
    // 3 = 3, which holds 1, yet the answer has to be 0. The extreme values must be turned away
    // before an index is computed from them.
    const Cell cells[] = {
        {0, 0, 1},
        {2, 0, 0},
        {0, 1, 1},
        {2, 1, 1},  // inside
        {3, 0, 0},
        {0, 2, 0},
        {-1, 0, 0},
        {0, -1, 0},
        {3, 2, 0},  // outside
        {-2147483647 - 1, 0, 0},
        {0, 2147483647, 0},
    };
    for (const Cell& c : cells) EXPECT_EQ(field->GetHitData(c.x, c.y), c.hit) << c.x << "," << c.y;

    // 65535 is written "-1" and reads back as -1: walkable.
    field->m_FieldData.hitData[2] = 65535;
    const std::string saved = SaveAsEditor(field->m_FieldData);
    // The "1" of cell (1, 0) in front pins the position: the -1 stands third in the list.
    EXPECT_NE(saved.find("\t\t\"1\",\r\n\t\t\"-1\",\r\n"), std::string::npos);
    auto again = LoadFile(saved);
    EXPECT_EQ(again->m_FieldData.hitData[2], 65535);
    EXPECT_EQ(again->GetHitData(2, 0), -1);
}

TEST(FieldFile, AShortHitListReadsAsWallsBeyondItsEnd) {
    TestSupport::ScopedWorkDir dir;
    std::string text = SAMPLE_FIELD_FILE;
    // The search pattern is the last list entry with the closing brace after it, and the 7
    // characters removed are that entry alone: two tabs, "1" in quotes, a comma and a newline. It
    // matches bare newlines, so Crlf comes afterwards.
    text.replace(text.find("\t\t\"1\",\n\t},\n"), 7, "");  // five hit values for 3 x 2 cells
    auto field = LoadFile(Crlf(text));
    ASSERT_EQ(field->m_FieldData.hitData.size(), 5u);
    EXPECT_EQ(field->GetHitData(1, 1), 1);  // index 4, the last value
    EXPECT_EQ(field->GetHitData(2, 1), 0);  // index 5, beyond the list: a wall, no fatal report
    EXPECT_NE(LogText().find("field.txt"), std::string::npos) << LogText();
    EXPECT_NE(LogText().find("HitData holds 5 values for 3 x 2 cells"), std::string::npos) << LogText();
    // The list is kept as read: saving does not invent cells.
    const std::string saved = SaveAsEditor(field->m_FieldData);
    EXPECT_EQ(LoadFile(saved)->m_FieldData.hitData.size(), 5u);
}

TEST(FieldFile, MissingKeysTakeTheConversionsFailureValues) {
    TestSupport::ScopedWorkDir dir;
    struct Case {
        const char* name;
        std::string text;
        FieldData expected;
    };
    // Name and lists stay empty; only the numbers show the failure value, which is -1 for the
    // signed members and 1 for the unsigned ones further down.
    FieldData empty;
    empty.width = -1;
    empty.height = -1;

    FieldData bare = empty;  // a group and a stamp with no keys at all
    StampGroup group;
    group.type = -1;
    group.priority = 1;
    DispData stamp;
    stamp.dst = {-1, -1};
    stamp.priority = stamp.scale = stamp.rot = stamp.color = stamp.colorIndex = stamp.imageIndex = 1;
    stamp.parts = {-1, -1, -1, -1};
    group.stamps.push_back(stamp);
    bare.dispList.push_back(group);

    FieldData noX = bare;  // a stamp whose "dst" has only "y"
    noX.dispList[0].stamps[0].dst = {-1, 7};

    const Case cases[] = {
        {"an empty file", "", empty},
        {"text that is no tree", "just some words\n", empty},
        {"a root without keys", "local savedata={\n}\n", empty},
        {"a group and a stamp without keys", "r={\n\tStampGroupData_00000={\n\t\tDispData_00000={\n\t\t},\n\t},\n}\n",
         bare},
        {"a stamp without dst x",
         "r={\n\tStampGroupData_00000={\n\t\tDispData_00000={\n\t\t\tdst={\n\t\t\t\ty=7,\n"
         "\t\t\t},\n\t\t},\n\t},\n}\n",
         noX},
    };
    // LoadFile also expects Load to return true, so text that cannot be read as a tree still
    // counts as a loaded field.
    for (const Case& c : cases) {
        auto field = LoadFile(Crlf(c.text));
        EXPECT_EQ(field->m_FieldData, c.expected) << c.name;
        EXPECT_EQ(field->GetHitData(0, 0), 0) << c.name;
    }
    // The cases share one directory, so this covers them all. A size of -1 x -1 with no hit values
    // is not reported as a short list, although the product would be 1.
    EXPECT_EQ(LogText(), "");
}

TEST(FieldFile, ALoadReplacesEverythingTheFieldHeld) {
    TestSupport::ScopedWorkDir dir;
    auto field = LoadFile(Crlf(SAMPLE_FIELD_FILE));
    // The lists are made longer than those in the second file, so a load that only overwrote or
    // appended would leave a trace.
    field->m_FieldData.dispList.resize(4);
    field->m_FieldData.imageList.push_back(L"stamp/extra.png");
    field->m_FieldData.hitData.push_back(9);
    WriteFile("other.txt",
              Crlf("r={\n\tLoadImageData={\n\t\t\"a.png\",\n\t},\n\tStampGroupData_00000={\n\t\ttype=2,\n\t},\n}\n"));
    EXPECT_TRUE(field->Load(L"other.txt"));
    const FieldData& d = field->m_FieldData;
    EXPECT_EQ(d.name, L"");
    // The missing key gives -1 rather than keeping the 3 of the first load.
    EXPECT_EQ(d.width, -1);
    EXPECT_TRUE(d.hitData.empty());
    EXPECT_EQ(d.imageList, (std::deque<std::wstring>{L"a.png"}));
    ASSERT_EQ(d.dispList.size(), 1u);
    EXPECT_EQ(d.dispList[0].type, 2);
    EXPECT_TRUE(d.dispList[0].stamps.empty());
}

TEST(FieldFile, NamesThatDoNotSurviveAFieldFileAreTold) {
    struct Case {
        std::wstring text;
        bool storable;
    };
    // Refused are separators and brackets of the tree text, blanks and control characters, and
    // characters without a CP932 form. A real question mark must pass, and the text with a zero
    // character needs its length given, or it would end after "a".
    const Case cases[] = {
        {L"stamp/tree.png", true},
        {L"image\\bg006.png", true},
        {L"", true},
        {L"野原_01＿.png", true},
        {L"a?b", true},
        {L"stamp/my tree.png", false},
        {L"a\tb", false},
        {L"a,b", false},
        {L"a=b", false},
        {L"a\"b", false},
        {L"{a", false},
        {L"a}", false},
        {L"a\nb", false},
        {L"a\x1A", false},
        {std::wstring(L"a\0b", 3), false},
        {L"\u00E9t\u00E9.png", false},  // no CP932 form
        {L"\U0001F600.png", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Field::IsStorableName(c.text), c.storable) << c.text.size();

    // What is storable comes back the same through a saved file.
    TestSupport::ScopedWorkDir dir;
    // The empty name is among the storable ones, so an empty list entry has to survive the round
    // trip too.
    FieldData data;
    for (const Case& c : cases)
        if (c.storable) data.imageList.push_back(c.text);
    data.name = L"野原_01＿";
    EXPECT_EQ(LoadFile(SaveAsEditor(data))->m_FieldData, data);
}

TEST(Field, IsALivingThatDoesNothingPerFrame) {
    // Held through the base type, so the calls below go the way they would for any other Living.
    std::unique_ptr<Vok::Living> living = std::make_unique<Field>();
    EXPECT_EQ(living->Proc(), 0);
    living->Draw();
}

TEST(FieldDeathTest, AMissingFileEndsInTheFatalReportAfterItsName) {
    // A missing file does not make Load return false; it ends in the fatal report, unlike the
    // unreadable contents tested above.
    EXPECT_FATAL(
        {
            Field field;
            field.Load(L"data\\nofield.txt");
        },
        "mes=!\"ERROR! NOT OPEN FILE\"");
}

}  // namespace
