#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "support/TestSupport.h"
#include "vok/file/FileInput.h"
#include "vok/file/FileOutput.h"
#include "vok/file/FileOutputImpl.h"

namespace {

using TestSupport::ReadFile;
using TestSupport::WriteFile;

// The text a file yields through ReadAll and the lines through ReadLine until it reports the end.
struct LineRead {
    std::wstring line;
    bool result;
};

struct TextCase {
    const char* name;
    std::string bytes;
    std::wstring text;
    std::vector<LineRead> lines;  // after these, ReadLine gives false and leaves the line alone
    unsigned int size;            // bytes held
};

TEST(FileInput, TextModeReadsLikeAWindowsTextStream) {
    const std::wstring longLine(1000, L'x');
    const TextCase cases[] = {
        {"no final end of line", "a\nb", L"a\nb\n", {{L"a", true}, {L"b", true}}, 4},
        {"final LF", "a\nb\n", L"a\nb\n\n", {{L"a", true}, {L"b", true}, {L"", false}}, 5},
        {"CR LF", "a\r\nb\r\n", L"a\nb\n\n", {{L"a", true}, {L"b", true}, {L"", false}}, 5},
        {"empty file", "", L"\n", {{L"", false}}, 1},
        {"empty lines",
         "abc\n\nxyz\n",
         L"abc\n\nxyz\n\n",
         {{L"abc", true}, {L"", false}, {L"xyz", true}, {L"", false}},
         10},
        {"0x1A ends the file",
         "ab\ncd\x1A"
         "ef\n",
         L"ab\ncd\n",
         {{L"ab", true}, {L"cd", true}},
         6},
        {"a lone CR stays", "a\rb\r\r\n", L"a\rb\r\n\n", {{L"a\rb\r", true}, {L"", false}}, 6},
        {"long line", std::string(1000, 'x') + "\n", longLine + L"\n\n", {{longLine, true}, {L"", false}}, 1002},
        {"CP932 text", "\x95\x5C\x8E\xA6\r\n\x83\x5C", L"表示\nソ\n", {{L"表示", true}, {L"ソ", true}}, 8},
        {"invalid CP932", "a\xA0\n", L"a\u30FB\n\n", {{L"a\u30FB", true}, {L"", false}}, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::ScopedWorkDir dir;
        WriteFile("data/t.txt", c.bytes);
        for (Vok::FileMode mode : {Vok::FILE_MODE_TEXT, Vok::FILE_MODE_SCRIPT}) {
            Vok::FileInput in(L".\\data\\t.txt", mode);
            EXPECT_TRUE(in.IsStatusOK());
            std::wstring text;
            EXPECT_EQ(in.ReadAll(text), c.text);
            EXPECT_EQ(text, c.text);
            EXPECT_EQ(in.GetFileSize(), c.size);
            std::wstring line = L"unchanged";
            for (const auto& expected : c.lines) {
                EXPECT_EQ(in.ReadLine(line), expected.result);
                EXPECT_EQ(line, expected.line);
            }
            line = L"unchanged";
            EXPECT_FALSE(in.ReadLine(line));
            EXPECT_EQ(line, L"unchanged");
            EXPECT_FALSE(in.ReadLine(line));
        }
    }
}

TEST(FileInput, BinaryModesKeepOrInvertTheBytes) {
    TestSupport::ScopedWorkDir dir;
    WriteFile("b.bin", std::string("\x00\xFF", 2));
    Vok::FileInput inverted(L"b.bin", Vok::FILE_MODE_INVERT);
    EXPECT_EQ(inverted.GetFileSize(), 2u);
    std::wstring text;
    EXPECT_EQ(inverted.ReadAll(text), L"\u30FB");  // 0xFF 0x00: one undecodable byte, then the end

    WriteFile("b.txt",
              "a\r\nb\x1A"
              "c");
    Vok::FileInput binary(L"b.txt", Vok::FILE_MODE_BINARY);
    EXPECT_EQ(binary.GetFileSize(), 6u);
    EXPECT_EQ(binary.ReadAll(text),
              L"a\r\nb\x1A"
              L"c");
    std::wstring line = L"-";
    EXPECT_TRUE(binary.ReadLine(line));
    EXPECT_EQ(line, L"a\r");
    // The last line has no '\n': true, and the line is left as it was.
    EXPECT_TRUE(binary.ReadLine(line));
    EXPECT_EQ(line, L"a\r");
    EXPECT_FALSE(binary.ReadLine(line));
}

TEST(FileInput, FindsNamesWithoutRegardToCase) {
    TestSupport::ScopedWorkDir dir;
    WriteFile("Data/StartEvent.TXT", "event1\r\n");
    Vok::FileInput in(L".\\data\\startevent.txt", Vok::FILE_MODE_TEXT);
    std::wstring line;
    EXPECT_TRUE(in.ReadLine(line));
    EXPECT_EQ(line, L"event1");
}

TEST(FileInputDeathTest, FailuresEndInTheFatalReport) {
    TestSupport::ScopedWorkDir dir;
    WriteFile("empty.bin", "");
    // EXPECT_FATAL runs in a working directory of its own: the file is named by its full path.
    const std::wstring empty = Platform::Utf8ToWide((dir.Path() / "empty.bin").string());
    EXPECT_FATAL(Vok::FileInput(empty.c_str(), Vok::FILE_MODE_BINARY), "mes=this->m_fileSize>0");
    EXPECT_FATAL(Vok::FileInput(empty.c_str(), Vok::FILE_MODE_INVERT), "mes=this->m_fileSize>0");
    EXPECT_FATAL(Vok::FileInput(nullptr, Vok::FILE_MODE_TEXT), "Func=Vok::FileInput::Impl::Open\r?\nmes=fileName");
    EXPECT_FATAL(Vok::FileInput(L"", Vok::FILE_MODE_TEXT), "mes=strlen\\(fileName\\)>0");
    EXPECT_FATAL(Vok::FileInput(L"data", Vok::FILE_MODE_TEXT), "mes=!\"ERROR! NOT OPEN FILE\"");
    // A file without a size whose reading fails (this process's own memory fails at address 0):
    // the read error ends in the report, not in an exception out of the stream.
    EXPECT_FATAL(Vok::FileInput(L"/proc/self/mem", Vok::FILE_MODE_BINARY), "Func=Vok::FileInput::Impl::Open");
}

TEST(FileInputDeathTest, AMissingFileLogsItsNameBeforeTheEntry) {
    TestSupport::ScopedWorkDir dir;
    EXPECT_EXIT(Vok::FileInput(L"data\\表.txt", Vok::FILE_MODE_TEXT), testing::ExitedWithCode(ASSERT_EXIT_CODE),
                "NOT OPEN FILE");
    const std::string log = ReadFile("log.txt");
    EXPECT_EQ(log.rfind("data\\\x95\x5C.txtFile=", 0), 0u) << log;
    EXPECT_NE(log.find("\r\nFunc=Vok::FileInput::Impl::Open\r\nmes=!\"ERROR! NOT OPEN FILE\"\r\n"), std::string::npos)
        << log;
}

TEST(FileOutput, WritesLatestTxtInTextModeAndReplacesItWhole) {
    TestSupport::ScopedWorkDir dir;
    std::filesystem::create_directory("save");
    WriteFile("save/latest.txt", "old content that is longer\r\n");
    {
        Vok::FileOutput out;
        EXPECT_EQ(Vok::FileOutput::GetGlobalFh(), &out);
        EXPECT_TRUE(out.WriteString(L"x\n"));
        EXPECT_TRUE(out.WriteString(L""));
        EXPECT_TRUE(out.WriteString(L"表\\～\n"));
        // Until the output is closed the earlier file stands as it was.
        EXPECT_EQ(ReadFile("save/latest.txt"), "old content that is longer\r\n");
    }
    EXPECT_EQ(ReadFile("save/latest.txt"), "x\r\n\x95\x5C\\\x81\x60\r\n");
    EXPECT_FALSE(std::filesystem::exists("save/latest.txt.tmp"));

    // The global file is free again.
    { Vok::FileOutput again; }
    EXPECT_EQ(ReadFile("save/latest.txt"), "");
}

// A character that CP932 cannot hold is written as '?', and log.txt names the line it changed;
// text CP932 holds leaves the log alone.
TEST(FileOutput, ACharacterTheCodePageCannotHoldIsLogged) {
    TestSupport::ScopedWorkDir dir;
    {
        Vok::FileOutput::Impl out(L"t.txt", Vok::FILE_MODE_TEXT, 0);
        EXPECT_TRUE(out.WriteString(L"\tpath=stamp/花.png,\n"));
        EXPECT_FALSE(std::filesystem::exists("log.txt"));
        EXPECT_TRUE(out.WriteString(L"\tpath=stamp/\u0101\u00E9.png,\n"));
    }
    EXPECT_EQ(ReadFile("t.txt"), "\tpath=stamp/\x89\xd4.png,\r\n\tpath=stamp/??.png,\r\n");
    const std::string log = ReadFile("log.txt");
    EXPECT_NE(log.find("t.txt: characters that CP932 cannot hold were written as '?' in: \tpath=stamp/??.png,\r\n"),
              std::string::npos)
        << log;
}

TEST(FileOutput, ImplWritesBinaryInvertedAndAppending) {
    TestSupport::ScopedWorkDir dir;
    {
        Vok::FileOutput::Impl out(L"b.bin", Vok::FILE_MODE_INVERT, 0);
        EXPECT_TRUE(out.Write("\x00\xFF\n", 3));
        EXPECT_TRUE(out.WriteString(L"a\n"));
        EXPECT_EQ(out.GetByteTotal(), 5);
    }
    EXPECT_EQ(ReadFile("b.bin"), std::string("\xFF\x00\xF5\x9E\xF5", 5));
    {
        Vok::FileOutput::Impl out(L"b.bin", Vok::FILE_MODE_BINARY, 1);
        EXPECT_TRUE(out.WriteString(L"z\n"));
    }
    EXPECT_EQ(ReadFile("b.bin"), std::string("\xFF\x00\xF5\x9E\xF5z\n", 7));
    // Reading the inverted part back gives the bytes that were written.
    Vok::FileInput in(L"b.bin", Vok::FILE_MODE_INVERT);
    EXPECT_EQ(in.GetFileSize(), 7u);
}

TEST(FileOutputDeathTest, FailuresEndInTheFatalReport) {
    TestSupport::ScopedWorkDir dir;
    EXPECT_FATAL(
        {
            std::filesystem::create_directory("save");
            Vok::FileOutput first;
            Vok::FileOutput second;
        },
        "mes=m_globalFh==NULL");
    EXPECT_FATAL(Vok::FileOutput::GetGlobalFh(), "Func=Vok::FileOutput::GetGlobalFh\r?\nmes=m_globalFh");
    EXPECT_FATAL(
        {
            Vok::FileOutput::Impl out(L"b.bin", Vok::FILE_MODE_BINARY, 0);
            out.WriteString(L"");
        },
        "mes=size>0");
    EXPECT_FATAL(Vok::FileOutput::Impl(L"", Vok::FILE_MODE_TEXT, 0), "mes=strlen\\(fileName\\)>0");
    // No folder "save": the name goes to log.txt, then the report.
    EXPECT_FATAL(Vok::FileOutput(), "mes=!\"ERROR! NOT OPEN FILE\"");
}

TEST(FileOutputDeathTest, AFailedWriteLeavesTheEarlierFileWhole) {
    TestSupport::ScopedWorkDir dir;
    WriteFile("keep.txt", "earlier save\r\n");
    // A disk that fills up (a file size limit here): the report comes and the earlier file is
    // still whole.
    EXPECT_EXIT(
        {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit;
            limit.rlim_cur = limit.rlim_max = 8192;
            setrlimit(RLIMIT_FSIZE, &limit);
            Vok::FileOutput::Impl out(L"keep.txt", Vok::FILE_MODE_TEXT, 0);
            for (int i = 0; i < 100000; ++i) out.WriteString(L"0123456789012345678901234567890123456789\n");
        },
        testing::ExitedWithCode(ASSERT_EXIT_CODE), "ERROR! FileOutput::Impl::(IsStatusOK|Close)");
    EXPECT_EQ(ReadFile("keep.txt"), "earlier save\r\n");
}

// Which report a full disk gives depends only on how far the save got: a write that fails on its
// way to the disk is the status check's report, whether it is the save's first block, one of many
// or the last lines going out on closing; a save that fits in the stream's own buffer fails only
// when the file is closed.
TEST(FileOutputDeathTest, AFullDiskGivesTheReportOfTheWriteThatFailed) {
    struct Case {
        int lines;  // of 42 bytes each on disk
        const char* report;
    };
    const Case cases[] = {
        {60, "ERROR! FileOutput::Impl::Close\\(\\)"},         // 2,520 bytes
        {500, "ERROR! FileOutput::Impl::IsStatusOK\\(\\)"},   // 21,000 bytes
        {1600, "ERROR! FileOutput::Impl::IsStatusOK\\(\\)"},  // 67,200 bytes
        {5000, "ERROR! FileOutput::Impl::IsStatusOK\\(\\)"},  // 210,000 bytes
    };
    for (const Case& c : cases) {
        TestSupport::ScopedWorkDir dir;
        std::filesystem::create_directory("save");
        WriteFile("save/latest.txt", "earlier save\r\n");
        EXPECT_EXIT(
            {
                std::signal(SIGXFSZ, SIG_IGN);
                rlimit limit;
                limit.rlim_cur = limit.rlim_max = c.lines > 60 ? 8192 : 1000;
                setrlimit(RLIMIT_FSIZE, &limit);
                Vok::FileOutput out;
                for (int i = 0; i < c.lines; ++i) out.WriteString(L"0123456789012345678901234567890123456789\n");
            },
            testing::ExitedWithCode(ASSERT_EXIT_CODE), c.report)
            << c.lines << " lines";
        EXPECT_EQ(ReadFile("save/latest.txt"), "earlier save\r\n") << c.lines << " lines";
    }
}

// The new content is written to a file of its own, created exclusively beside the target: a link
// lying at a predictable name is never written through, two outputs open at once each replace the
// file whole, and no temporary file is left behind.
TEST(FileOutput, TheTemporaryFileIsUniqueAndNeverALinkThatWasThere) {
    TestSupport::ScopedWorkDir dir;
    WriteFile("outside.txt", "not to be touched");
    std::filesystem::create_symlink("outside.txt", "keep.txt.tmp");
    {
        Vok::FileOutput::Impl first(L"keep.txt", Vok::FILE_MODE_TEXT, 0);
        Vok::FileOutput::Impl second(L"keep.txt", Vok::FILE_MODE_TEXT, 0);
        for (int i = 0; i < 1000; ++i) {
            first.WriteString(L"first\n");
            second.WriteString(L"second\n");
        }
    }
    EXPECT_EQ(ReadFile("outside.txt"), "not to be touched");
    std::string expected;
    for (int i = 0; i < 1000; ++i) expected += "first\r\n";
    EXPECT_EQ(ReadFile("keep.txt"), expected);  // the one closed last replaced the file whole
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 3);  // outside.txt, the link and keep.txt
}

}  // namespace
