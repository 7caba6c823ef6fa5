/*
 * Tests how a failed check is reported, and the checked helpers that rely on it. A report ends the
 * process, so most failing checks run inside EXPECT_EXIT or EXPECT_FATAL, which match what was
 * written to standard error. The log.txt left behind in a scratch folder is then read and compared
 * byte for byte. The last test instead installs a handler that throws, so a failed check can be
 * caught in the test process itself.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/TestSupport.h"
#include "vok/system/AssertReport.h"
#include "vok/utile/_Template.h"

namespace {

struct NameCase {
    const char* pretty;
    const char* expected;
};

// The return type, the parameter list and trailing qualifiers are dropped, and the "[with T =
// ...]" part is put back into the name. So "T& Vok::Array<T>::operator[](int) [with T = short]"
// gives "Vok::Array<short>::operator []". Spellings of one type are unified too: "short int"
// becomes "short" and "long unsigned int" becomes "unsigned long".
TEST(QualifiedFunctionName, TurnsCompilerSignaturesIntoMethodNames) {
    const NameCase cases[] = {
        {"void Vok::GameMain::Impl::MakeScene(int)", "Vok::GameMain::Impl::MakeScene"},
        {"static Vok::TextureManager& Vok::TextureManager::Get()", "Vok::TextureManager::Get"},
        {"T& Vok::Array<T>::operator[](int) [with T = short]", "Vok::Array<short>::operator []"},
        {"Vok::Array<T>::Array(int) [with T = short]", "Vok::Array<short>::Array"},
        {"E SafeIntToEnumCast(int, int, int) [with E = Vok::Step]", "SafeIntToEnumCast"},
        {"static int Easing::Calc(int, int, int, int, int)", "Easing::Calc"},
        {"std::map<int, std::basic_string<wchar_t> > Vok::Stage::Names() const", "Vok::Stage::Names"},
        {"bool Vok::Key::operator==(const Vok::Key&) const", "Vok::Key::operator =="},
        {"int main()", "main"},
        {"T& Vok::Array<T>::operator[](int) [with T = short int]", "Vok::Array<short>::operator []"},
        {"void Vok::Box<T>::Put() [with T = long unsigned int]", "Vok::Box<unsigned long>::Put"},
        // Inside lambdas: the enclosing function.
        {"Vok::K::M(int)::<lambda(int)>", "Vok::K::M"},
        {"Vok::K::M(int)::<lambda(int)>::<lambda()>", "Vok::K::M"},
        {"Vok::K::N() const::<lambda()> mutable", "Vok::K::N"},
        {"Vok::K::P<double>(double)::<lambda(auto:1)> [with auto:1 = int]", "Vok::K::P<double>"},
        {"Vok::Array<T>::At(int)::<lambda()> [with T = short]", "Vok::Array<short>::At"},
    };
    for (const auto& c : cases) EXPECT_EQ(Vok::QualifiedFunctionName(c.pretty), c.expected) << c.pretty;
}

TEST(QualifiedFunctionName, ALambdaInAMethodGivesTheMethod) {
    struct Holder {
        static std::string Name() {
            // The lambda is called on the spot, so __PRETTY_FUNCTION__ expands inside its body and
            // carries the real compiler's lambda suffix, not a hand-written one.
            return [] { return Vok::QualifiedFunctionName(__PRETTY_FUNCTION__); }();
        }
    };
    EXPECT_EQ(Holder::Name().find("<lambda"), std::string::npos) << Holder::Name();
    EXPECT_NE(Holder::Name().find("Holder::Name"), std::string::npos) << Holder::Name();
}

TEST(AssertReport, WritesTheEntryInCrLfAndEndsTheProcess) {
    TestSupport::ScopedWorkDir dir;
    // The child process shares this working folder, so the log.txt it writes is still there for
    // the parent to read after the child has ended.
    EXPECT_EXIT(AssertReport("src/vok/x.cpp", L"a==b", 42, "Vok::X::Y"), ::testing::ExitedWithCode(ASSERT_EXIT_CODE),
                "Func=Vok::X::Y");
    EXPECT_EQ(TestSupport::ReadFile("log.txt"), "File=src/vok/x.cpp\r\nLine=42\r\nFunc=Vok::X::Y\r\nmes=a==b\r\n");

    // A second report appends; an empty expression leaves out the "mes=" line.
    EXPECT_EXIT(AssertReport("f.cpp", L"", 7, "F"), ::testing::ExitedWithCode(ASSERT_EXIT_CODE), "");
    const std::string both =
        "File=src/vok/x.cpp\r\nLine=42\r\nFunc=Vok::X::Y\r\nmes=a==b\r\n"
        "File=f.cpp\r\nLine=7\r\nFunc=F\r\n";
    EXPECT_EQ(TestSupport::ReadFile("log.txt"), both);

    // A null text makes an empty entry.
    EXPECT_EXIT(AssertReport(nullptr, L"x", 1, "F"), ::testing::ExitedWithCode(ASSERT_EXIT_CODE), "");
    EXPECT_EQ(TestSupport::ReadFile("log.txt"), both);
}

TEST(AssertReport, LogsInCodePage932AndNarrowLogPrecedesTheEntry) {
    TestSupport::ScopedWorkDir dir;
    AppendLog(std::string("image\\missing.dds"));
    EXPECT_EXIT(VOK_ASSERT_IN(1 == 2, "Vok::TextureManager::Load"), ::testing::ExitedWithCode(ASSERT_EXIT_CODE), "");
    std::string log = TestSupport::ReadFile("log.txt");
    // rfind with position 0 matches at the very start only. The narrow text had no line end, so
    // "File=" follows it directly.
    EXPECT_EQ(log.rfind("image\\missing.ddsFile=", 0), 0u) << log;
    EXPECT_NE(log.find("\r\nFunc=Vok::TextureManager::Load\r\nmes=1 == 2\r\n"), std::string::npos) << log;

    AppendLog(std::wstring(L"表示\n"));
    // Only the bytes added since the last read are compared. The two characters become four bytes
    // in code page 932, the second of which equals a backslash and must pass through unchanged,
    // and "\n" becomes "\r\n".
    EXPECT_EQ(TestSupport::ReadFile("log.txt").substr(log.size()), "\x95\x5C\x8E\xA6\r\n");
}

// The apology box (also on standard error, as the last thing the process writes) speaks of
// log.txt only when the entry was written.
TEST(AssertReport, ApologyBoxMentionsTheLogOnlyWhenItWasWritten) {
    // This text is used as a regular expression, hence the escaped brackets.
    const std::string head =
        "\\[エラー発生。申し訳ありません＞＜\\] 作品を遊んでいただきまして\nありがとうございます。\n\n"
        "まことに申し訳ありませんが\n不具合発生により、\nアプリケーションを終了いたします。\n\n"
        "この後にもう一度ウィンドウが出るかもしれませんが\n適当に消していただいて大丈夫です。";
    const std::string logSentence =
        "\n\n尚、log.txtファイルが生成されておりますので\n添付してメールいただけると幸いです。\n"
        "修正に使わせていただきます。";
    {
        TestSupport::ScopedWorkDir dir;
        // The closing "$" demands that nothing follows the box text. Without it the second case
        // below would also pass if the log sentence were printed.
        EXPECT_EXIT(VOK_FAIL(), ::testing::ExitedWithCode(ASSERT_EXIT_CODE), head + logSentence + "\n$");
    }
    {
        TestSupport::ScopedWorkDir dir;
        std::filesystem::create_directory("log.txt");  // a folder where the log should be
        EXPECT_EXIT(VOK_FAIL(), ::testing::ExitedWithCode(ASSERT_EXIT_CODE), head + "\n$");
    }
}

TEST(FixedArray, ChecksEveryAccess) {
    Vok::Array<short> a(3);
    EXPECT_EQ(a.m_Size, 3);
    EXPECT_EQ(a[2], 0);
    a[1] = 5;
    EXPECT_EQ(a[1], 5);
    Vok::Array<int> empty(0);
    EXPECT_EQ(empty.m_Size, 0);
    // Index -1 and index 3 are the nearest values outside 0..2, so both ends of the range are
    // tried.
    EXPECT_FATAL(a[-1], "Func=Vok::Array<short>::operator \\[\\]\nmes=index>=0 && index<m_Size");
    EXPECT_FATAL(a[3], "mes=index>=0 && index<m_Size");
    EXPECT_FATAL(empty[0], "mes=index>=0 && index<m_Size");
    // The failing expression is a negated string literal, which is always false, so the literal
    // doubles as the message in the report.
    EXPECT_FATAL(Vok::Array<int>(-1), "Func=Vok::Array<int>::Array\nmes=!\"invalid Array construction!\"");
}

// The fixed underlying type int makes casts of values without an enumerator, such as 5 or -1, well
// defined.
enum Step : int { STEP_A, STEP_B, STEP_C, STEP_MAX };

TEST(EnumSteps, CastAcceptsStartToSentryInclusive) {
    EXPECT_EQ(SafeIntToEnumCast<Step>(0, 0, 3), STEP_A);
    EXPECT_EQ(SafeIntToEnumCast<Step>(3, 0, 3), STEP_MAX);
    EXPECT_FATAL(SafeIntToEnumCast<Step>(4, 0, 3), "Func=SafeIntToEnumCast\nmes=value<=sentryEnum");
    EXPECT_FATAL(SafeIntToEnumCast<Step>(-1, 0, 3), "mes=value>=startEnum");
    // The value 0 also lies below the start 2, yet the report names the sentry, so the range
    // itself is checked before the value.
    EXPECT_FATAL(SafeIntToEnumCast<Step>(0, 2, 2), "mes=sentryEnum>startEnum");
}

TEST(EnumSteps, LoopsWrapAndCompareUnsigned) {
    struct Case {
        int value, sentry, plus, minus;
    };
    // With sentry 3, stepping up from 2 reaches the sentry and wraps to 0, and stepping down from
    // 0 gives 2. Values outside the range are not pulled back on the way down: 5 gives 4 and -1
    // gives -2.
    const Case cases[] = {
        {0, 3, 1, 2}, {1, 3, 2, 0}, {2, 3, 0, 1}, {0, 1, 0, 0}, {5, 3, 0, 4}, {-1, 3, 0, -2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EnumPlusplusLoop(static_cast<Step>(c.value), static_cast<Step>(c.sentry)), c.plus) << c.value;
        EXPECT_EQ(EnumMinusminusLoop(static_cast<Step>(c.value), static_cast<Step>(c.sentry)), c.minus) << c.value;
    }
    EXPECT_FATAL(EnumPlusplusLoop(STEP_A, STEP_A), "mes=sentryEnum>startEnum");
}

TEST(EnumSteps, IsEnableReferenceReallyChecks) {
    int x = 1;
    EXPECT_TRUE(IsEnableReference(&x));
    // The address of a reference may be assumed non-null by a compiler, so this makes sure the
    // comparison is still carried out.
    EXPECT_FATAL(IsEnableReference(static_cast<int*>(nullptr)), "mes=&refValue!=NULL");
}

}  // namespace

namespace {

// Holds copies of the texts, so a caught value does not depend on the pointers the handler was
// given.
struct Reported {
    std::wstring expression;
    std::string function;
    unsigned int line;
};

// Leaves by exception, so control does not return to the report and the process lives on.
void ThrowIt(const char*, const wchar_t* expression, unsigned int line, const char* function) {
    throw Reported{expression, function, line};
}

int g_Seen = 0;
void CountIt(const char*, const wchar_t*, unsigned int, const char*) { ++g_Seen; }

// A handler sees each failed check first: one that throws leaves the check without an entry in
// log.txt; one that returns lets the program's report go on.
TEST(AssertReport, HandlerSeesTheCheckFirst) {
    TestSupport::ScopedWorkDir dir;
    // Setting a handler returns the one before it. The three calls in this test check that chain,
    // and the last one puts back null so that later tests get the plain report.
    EXPECT_EQ(SetFatalReportHandler(ThrowIt), nullptr);
    try {
        VOK_ASSERT(1 + 1 == 3);
        ADD_FAILURE() << "the check went on";
    } catch (const Reported& r) {
        EXPECT_EQ(r.expression, L"1 + 1 == 3");
        // googletest builds the class name from the suite and test names and puts the body in
        // TestBody, which is the function the check must report.
        EXPECT_NE(r.function.find("AssertReport_HandlerSeesTheCheckFirst_Test::TestBody"), std::string::npos);
        EXPECT_GT(r.line, 0u);
    }
    EXPECT_FALSE(std::filesystem::exists("log.txt"));
    EXPECT_EQ(SetFatalReportHandler(CountIt), ThrowIt);
    EXPECT_EXIT(
        {
            g_Seen = 0;
            AssertReport("f.cpp", L"x", 1, "F");
        },
        ::testing::ExitedWithCode(ASSERT_EXIT_CODE), "Func=F");
    EXPECT_EQ(SetFatalReportHandler(nullptr), CountIt);
}

}  // namespace
