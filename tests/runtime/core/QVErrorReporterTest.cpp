/*
 * Follows an error report from the call to its effects: the log entry, the observer's record, the
 * box shown to a person and the crash file. The fixture opens a log in a temporary folder and can
 * put a callback in the person's place, which hands out prepared answers and records the boxes.
 * Answer policy, callbacks and the table of silenced sites are process-wide, so they are reset
 * around each fixture test. Most expectations compare whole texts, which makes the exact line
 * breaks part of what is checked. A separate table at the end covers the texts for result codes.
 */
#include "runtime/core/QVErrorReporter.h"
#include "common/QVScopedCurrentPath.h"
#include "runtime/core/QVLog.h"

#include "common/QVTestSupport.h"
#include "platform/os/QVOSDebugger.h"
#include "platform/os/QVOSMessageBox.h"

#include <boost/functional/hash.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace
{
const std::string kRule = "----------------------------------------\n";

// The log file's text with CRLF line breaks turned back into "\n" and the time stamps removed.
std::string WithoutStamps(const std::string& inText)
{
    std::string result;
    size_t start = 0;
    while (start < inText.size())
    {
        // The line keeps its "\n"; a last line without one runs to the end of the text.
        size_t end = inText.find('\n', start);
        end = end == std::string::npos ? inText.size() : end + 1;
        std::string line = inText.substr(start, end - start);
        start = end;
        // Erases just the "\r" and leaves the "\n" in place.
        if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0)
            line.erase(line.size() - 2, 1);
        const size_t stamp = line.find(">~");
        // A stamp has its seconds padded to seven digits, so it starts with "<0" below 1,000,000
        // seconds, while "<ERROR>" and "<LOG>" do not. "<0000003.046>~<LOG>" becomes "<LOG>".
        if (line.rfind("<0", 0) == 0 && stamp != std::string::npos)
            line.erase(0, stamp + 2);
        result += line;
    }
    return result;
}

// Sequences of box answers, one per report.
struct Answers
{
    // Answers still to be given; boxes and kinds below grow together, so one index describes one
    // box.
    std::vector<QVReportAnswer> queue;
    std::vector<std::string> boxes;
    std::vector<QVReportBox> kinds;
};

// Kept at file level so that a plain function without captures can serve as the trace provider.
QVString gLuaLevels;
QVString ProvideLuaLevels()
{
    return gLuaLevels;
}

// Every report from here has one site, whoever calls.
void ReportFromOneSite(const char* inText)
{
    // File and line are fixed arguments, which makes the key SharedSite_77 for each caller.
    QVReportError("..\\SharedSite", 77, QVString(inText));
}

bool gCursorReleased = false;
void ReleaseCursorForTest()
{
    gCursorReleased = true;
}
} // namespace

// The recorder is a member, so it is in place before SetUp opens the log. Members are destroyed
// after TearDown, which means the log is closed before its folder goes away.
class QVErrorReporterTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A site silenced by an earlier test would otherwise show no box here.
        QVClearReportedErrors();
        mLogPath = mLogFolder.GetPath() / "TolvarLog.txt";
        QVLog::Open(QVString(mLogPath.string()));
    }

    void TearDown() override
    {
        QVLog::Close();
        // Answerers capture the fixture or locals of a test body, so none may stay set for the
        // next test.
        QVErrorReporter::SetBoxAnswerer(nullptr);
        QVErrorReporter::SetCursorReleaser(nullptr);
        QVSetLuaStackTraceProvider(nullptr);
        QVErrorReporter::SetAnswerPolicy(QVReportAnswer::QV_ANSWER_CONTINUE);
        QVOSForceMessageBoxFailure(false);
        QVClearReportedErrors();
        gLuaLevels = QVString();
    }

    // Boxes are answered from the list in order (CONTINUE when it runs out) and recorded.
    void AnswerWith(std::vector<QVReportAnswer> inAnswers)
    {
        // Replaces the waiting answers but keeps the boxes recorded so far; a test that needs a
        // new count resets mAnswers first. While an answerer is set it is asked even under the
        // CONTINUE policy.
        mAnswers.queue = std::move(inAnswers);
        QVErrorReporter::SetBoxAnswerer([this](const QVString& inText, QVReportBox inBox) {
            mAnswers.boxes.push_back(inText.GetStd());
            mAnswers.kinds.push_back(inBox);
            if (mAnswers.queue.empty())
                return QVReportAnswer::QV_ANSWER_CONTINUE;
            const QVReportAnswer answer = mAnswers.queue.front();
            mAnswers.queue.erase(mAnswers.queue.begin());
            return answer;
        });
    }

    std::string LogText() const
    {
        // Ordinary lines may still be buffered, so the log is flushed before its file is read.
        QVLog::Flush();
        return WithoutStamps(QVReadFileBytes(mLogPath));
    }

    QVTempFolder mLogFolder;
    std::filesystem::path mLogPath;
    QVReportRecorder mReports;
    Answers mAnswers;
};

TEST_F(QVErrorReporterTest, SiteKeys)
{
    struct Case
    {
        const char* file;
        uint32_t line;
        const char* key;
    };
    // The key is what follows the last slash of either kind, an underscore and the line. An
    // extension stays, a null file counts as empty, and 4000000000 shows that the line is printed
    // unsigned.
    const Case cases[] = {
        {"..\\QVGameplayContext", 57, "QVGameplayContext_57"},
        {"QVLog", 3, "QVLog_3"},
        {"d:\\projects\\tolvar\\src\\QVVector.h", 4000000000u, "QVVector.h_4000000000"},
        {"src/runtime/QVID", 12, "QVID_12"},
        {"", 0, "_0"},
        {nullptr, 5, "_5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QVErrorReporter::MakeSiteKey(c.file, c.line), c.key) << (c.file ? c.file : "(null)");

    // The macro must stay on the line directly after this one, since the expected key contains its
    // line number.
    const uint32_t line = __LINE__ + 1;
    QV_REPORT_ERROR("from the macro");
    ASSERT_EQ(mReports.GetCount(), 1u);
    EXPECT_EQ(mReports.GetReports()[0].siteKey, QVString("QVErrorReporterTest_") + static_cast<int>(line));
}

TEST_F(QVErrorReporterTest, LogEntryCarriesTheScriptTrace)
{
    // No provider is set yet, so this entry has an empty trace.
    QVReportError("..\\QVWhere", 1, QVString("no script running"));
    gLuaLevels = "[string \"main\"]:3: in function 'Update'\n[C]: ?";
    QVSetLuaStackTraceProvider(&ProvideLuaLevels);
    QVReportError("..\\QVWhere", 2, QVString("inside a script"));
    EXPECT_EQ(QVGetLuaStackTrace(), "Lua stack trace:\n\n" + gLuaLevels + "\n");

    // An entry is its text, a blank line, the trace and one more line break. With an empty trace
    // that leaves three breaks in a row.
    EXPECT_EQ(LogText(), "<ERROR>\t: Error at QVWhere_1: no script running\n\n\n"
                         "<ERROR>\t: Error at QVWhere_2: inside a script\n\nLua stack trace:\n\n"
                         "[string \"main\"]:3: in function 'Update'\n[C]: ?\n\n");
    // The file itself is a Windows text file.
    const std::string raw = QVReadFileBytes(mLogPath);
    EXPECT_NE(raw.find("no script running\r\n\r\n\r\n"), std::string::npos);
}

TEST_F(QVErrorReporterTest, BoxTextOrder)
{
    AnswerWith({});
    gLuaLevels = "level 1";
    QVSetLuaStackTraceProvider(&ProvideLuaLevels);
    QVReportError("..\\QVBoxes", 10, QVString("broken"));
    // Without a provider the second box must leave out the whole Lua part, heading included.
    QVSetLuaStackTraceProvider(nullptr);
    QVReportError("..\\QVBoxes", 11, QVString("broken again"));
    ASSERT_EQ(mAnswers.boxes.size(), 2u);

    // An attached debugger changes both the choices offered and the box kind, so the expectations
    // follow whichever case applies.
    const bool debugger = QVOSIsDebuggerPresent();
    const std::string choices = debugger ? "YES to break and debug\nNO to continue\nCANCEL to suppress this error in the future"
                                         : "OK to create minidump and continue\nCANCEL to suppress this error in the future";
    for (size_t i = 0; i < 2; ++i)
    {
        const std::string& box = mAnswers.boxes[i];
        const std::string head = i == 0 ? "QVBoxes_10\n" + kRule + "broken\n" + kRule + "C++ stack trace:\n\n"
                                        : "QVBoxes_11\n" + kRule + "broken again\n" + kRule + "C++ stack trace:\n\n";
        // Must stop the test on a mismatch, because the next step cuts the head off by its length.
        ASSERT_EQ(box.compare(0, head.size(), head), 0) << box;
        // The native trace begins at the report function and reaches this test.
        const std::string trace = box.substr(head.size());
        EXPECT_NE(trace.find("QVReportError("), std::string::npos) << box;
        // Found before the first line break, so the report function is on the first line of the
        // trace.
        EXPECT_LT(trace.find("QVReportError("), trace.find('\n')) << box;
        EXPECT_NE(trace.find("QVErrorReporterTest_BoxTextOrder_Test::TestBody()"), std::string::npos) << box;
        EXPECT_EQ(trace.find("QVGetNativeStackTrace"), std::string::npos) << box;
        // The choices follow the Lua levels directly, or the rule when there are none.
        const std::string tail = (i == 0 ? kRule + "Lua stack trace:\n\nlevel 1\n" : kRule) + choices;
        // Keeps the unsigned subtraction below from wrapping when the box is shorter than the
        // tail.
        ASSERT_GE(box.size(), tail.size());
        EXPECT_EQ(box.substr(box.size() - tail.size()), tail) << box;
        EXPECT_EQ(mAnswers.kinds[i], debugger ? QVReportBox::QV_BOX_REPORT_DEBUGGER : QVReportBox::QV_BOX_REPORT);
    }
}

TEST_F(QVErrorReporterTest, CancelSilencesTheSite)
{
    using A = QVReportAnswer;
    // One report and its expected outcome; the steps of a case share the table of silenced sites.
    struct Step
    {
        const char* file;
        uint32_t line;
        A answer;          // what the person answers if a box is shown
        bool expectBox;    // a box is shown for this report
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"going on keeps the site active", {{"QVA", 1, A::QV_ANSWER_CONTINUE, true}, {"QVA", 1, A::QV_ANSWER_CONTINUE, true}}},
        {"cancel silences for the rest of the run",
         {{"QVA", 1, A::QV_ANSWER_SILENCE, true}, {"QVA", 1, A::QV_ANSWER_CONTINUE, false}, {"QVA", 1, A::QV_ANSWER_CONTINUE, false}}},
        {"other sites stay active",
         {{"QVA", 1, A::QV_ANSWER_SILENCE, true}, {"QVA", 2, A::QV_ANSWER_CONTINUE, true}, {"QVB", 1, A::QV_ANSWER_CONTINUE, true}}},
        {"the folder is not part of the site",
         {{"..\\QVA", 1, A::QV_ANSWER_SILENCE, true}, {"d:\\x\\QVA", 1, A::QV_ANSWER_CONTINUE, false}}},
    };
    for (const Case& c : cases)
    {
        // The cases reuse QVA_1, so what one case silences must not reach the next.
        QVClearReportedErrors();
        for (size_t i = 0; i < c.steps.size(); ++i)
        {
            const Step& step = c.steps[i];
            // Starts each step with nothing recorded, so the box count for one report is 0 or 1.
            mAnswers = Answers();
            AnswerWith({step.answer});
            QVReportError(step.file, step.line, QVString("text"));
            EXPECT_EQ(mAnswers.boxes.size(), step.expectBox ? 1u : 0u) << c.name << ", step " << i;
        }
    }

    // A silenced site writes the one-line entry only.
    QVLog::Close();
    // Opening starts the file empty, which drops the entries of the steps above and lets the whole
    // text be compared.
    QVLog::Open(QVString(mLogPath.string()));
    QVClearReportedErrors();
    AnswerWith({A::QV_ANSWER_SILENCE});
    QVReportError("QVA", 1, QVString("first"));
    QVReportError("QVA", 1, QVString("second"));
    // The first entry has the blank lines of a full entry; the second ends after its one line.
    EXPECT_EQ(LogText(), "<ERROR>\t: Error at QVA_1: first\n\n\n<ERROR>\t: Error at QVA_1: second\n");
    // Every report reaches the observer, silenced or not.
    const std::vector<QVReportRecorder::Report> reports = mReports.GetReports();
    // The recorder has collected reports since the start of the test, so the last one is the one
    // looked at.
    ASSERT_GE(reports.size(), 2u);
    EXPECT_EQ(reports[reports.size() - 1].text, "second");
    EXPECT_EQ(reports[reports.size() - 1].siteKey, "QVA_1");

    // The table is emptied at the end of the main routine: the site speaks again.
    QVClearReportedErrors();
    mAnswers = Answers();
    AnswerWith({});
    QVReportError("QVA", 1, QVString("third"));
    EXPECT_EQ(mAnswers.boxes.size(), 1u);
}

TEST_F(QVErrorReporterTest, ReportsFromDifferentCallersShareTheirSite)
{
    AnswerWith({QVReportAnswer::QV_ANSWER_SILENCE});
    ReportFromOneSite("first caller");
    // The lambda adds a different call path, yet file and line are the same, so the first answer
    // still holds.
    [] { ReportFromOneSite("second caller"); }();
    EXPECT_EQ(mAnswers.boxes.size(), 1u);
    ASSERT_EQ(mReports.GetCount(), 2u);
    EXPECT_EQ(mReports.GetReports()[1].siteKey, "SharedSite_77");
}

TEST_F(QVErrorReporterTest, SitesWhoseKeysHashAlikeAreSilencedTogether)
{
    // The table keeps 32-bit hashes only; find two keys that share one.
    std::unordered_map<uint32_t, int> seen;
    int first = -1;
    int second = -1;
    // With evenly spread 32-bit hashes, some 80,000 keys are enough to expect a pair, far below
    // the loop's limit.
    for (int line = 1; line < 2000000 && first < 0; ++line)
    {
        const std::string key = "QVHash_" + std::to_string(line);
        // Has to match the reporter's own calculation: the same key text, the same hash function
        // and the same cut to 32 bits.
        const uint32_t hash = static_cast<uint32_t>(boost::hash<std::string>()(key));
        const auto [at, added] = seen.emplace(hash, line);
        // emplace leaves an existing entry alone, so it still holds the earlier line with this
        // hash.
        if (!added)
        {
            first = at->second;
            second = line;
        }
    }
    ASSERT_GT(first, 0);
    AnswerWith({QVReportAnswer::QV_ANSWER_SILENCE});
    QVReportError("QVHash", static_cast<uint32_t>(first), QVString("one"));
    // Nobody has answered for this line, yet it stays quiet because its hash is already in the
    // table.
    QVReportError("QVHash", static_cast<uint32_t>(second), QVString("other"));
    EXPECT_EQ(mAnswers.boxes.size(), 1u);
}

TEST_F(QVErrorReporterTest, PolicyAnswersWithoutABox)
{
    // The silence policy acts like Cancel.
    QVErrorReporter::SetAnswerPolicy(QVReportAnswer::QV_ANSWER_SILENCE);
    QVReportError("QVPolicy", 1, QVString("a"));
    // Neither this policy nor the new answerer undoes the silence: the site was entered in the
    // table by the first report.
    QVErrorReporter::SetAnswerPolicy(QVReportAnswer::QV_ANSWER_CONTINUE);
    AnswerWith({});
    QVReportError("QVPolicy", 1, QVString("b"));
    EXPECT_TRUE(mAnswers.boxes.empty());

    // Asking a person without a display answers at once: the run goes on.
    QVErrorReporter::SetBoxAnswerer(nullptr);
    QVErrorReporter::SetAnswerPolicy(QVReportAnswer::QV_ANSWER_ASK);
    QVOSForceMessageBoxFailure(true);
    // With no answerer, the ASK policy goes to the real message box, which is forced to fail; the
    // box text then goes to standard error.
    testing::internal::CaptureStderr();
    QVReportError("QVPolicy", 2, QVString("nobody there"));
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("QVPolicy_2\n" + kRule + "nobody there\n"), std::string::npos) << printed;
    QVErrorReporter::SetAnswerPolicy(QVReportAnswer::QV_ANSWER_CONTINUE);
    // The failed box counted as continuing, not as Cancel, so the same site must show a box again.
    AnswerWith({});
    QVReportError("QVPolicy", 2, QVString("still active"));
    EXPECT_EQ(mAnswers.boxes.size(), 1u);
}

TEST_F(QVErrorReporterTest, CursorIsReleasedBeforeTheBox)
{
    QVErrorReporter::SetCursorReleaser(&ReleaseCursorForTest);
    gCursorReleased = false;
    bool releasedAtBox = false;
    // Copies the flag at the moment the box would open, which proves the order and not just that
    // the release happened. The answer silences the site for the second half.
    QVErrorReporter::SetBoxAnswerer([&](const QVString&, QVReportBox) {
        releasedAtBox = gCursorReleased;
        return QVReportAnswer::QV_ANSWER_SILENCE;
    });
    QVReportError("QVCursor", 1, QVString("x"));
    EXPECT_TRUE(releasedAtBox);
    // A silenced site shows nothing, so the cursor stays as it is.
    gCursorReleased = false;
    QVReportError("QVCursor", 1, QVString("x"));
    EXPECT_FALSE(gCursorReleased);
}

TEST_F(QVErrorReporterTest, AReportInsideAReportDoesNotWait)
{
    // The answerer runs with the report lock held; a report from there (as from a script trace
    // or a log failure) must not wait for the lock its own thread holds.
    int boxes = 0;
    // A box for the inner report would call this function again and raise the count above one. The
    // inner report must reach the log and the observer without a box.
    QVErrorReporter::SetBoxAnswerer([&](const QVString&, QVReportBox) {
        ++boxes;
        QVReportError("QVInner", 1, QVString("raised while reporting"));
        return QVReportAnswer::QV_ANSWER_CONTINUE;
    });
    QVReportError("QVOuter", 1, QVString("outer"));
    EXPECT_EQ(boxes, 1);
    const std::string log = LogText();
    EXPECT_NE(log.find("<ERROR>\t: Error at QVOuter_1: outer\n\n\n"), std::string::npos) << log;
    EXPECT_NE(log.find("<ERROR>\t: Error at QVInner_1: raised while reporting\n"), std::string::npos) << log;
    EXPECT_TRUE(mReports.Contains("raised while reporting"));
    EXPECT_TRUE(mReports.Contains("outer"));
}

TEST_F(QVErrorReporterTest, OtherThreadsWaitWhileABoxIsOpen)
{
    // These flags are shared by both report threads and the test thread, hence atomic.
    std::atomic<bool> firstBoxOpen{false};
    std::atomic<bool> release{false};
    std::atomic<bool> secondSawFirstOpen{false};
    QVErrorReporter::SetBoxAnswerer([&](const QVString& inText, QVReportBox) {
        if (inText.GetStd().find("first") != std::string::npos)
        {
            // Set before the wait and cleared before the answer is returned, so it is true just
            // while the first report is held inside its box.
            firstBoxOpen = true;
            EXPECT_TRUE(QVWaitUntil([&] { return release.load(); }));
            firstBoxOpen = false;
        }
        else if (firstBoxOpen)
        {
            secondSawFirstOpen = true;
        }
        return QVReportAnswer::QV_ANSWER_CONTINUE;
    });
    std::thread first([] { QVReportError("QVThreads", 1, QVString("first")); });
    // Before the box opens the report resolves its call stack, and the symbol reader parses the
    // executable's debug information once per thread: about a second on an idle machine, up to
    // half a minute on a loaded one. The deadline is for a report that never opens its box.
    EXPECT_TRUE(QVWaitUntil([&] { return firstBoxOpen.load(); }, std::chrono::seconds(120)));
    std::atomic<bool> secondDone{false};
    // Started once the first box is known to be open, so this report meets a lock that is already
    // held.
    std::thread second([&] {
        QVReportError("QVThreads", 2, QVString("second"));
        secondDone = true;
    });
    // The second report cannot finish while the first box is open.
    for (int i = 0; i < 100; ++i)
        std::this_thread::yield();
    // The yields give the second thread a chance to run. An early finish would show here, though a
    // slow thread can also keep this false.
    EXPECT_FALSE(secondDone);
    // Has to come before the joins, as the first thread is waiting for it.
    release = true;
    first.join();
    second.join();
    EXPECT_TRUE(secondDone);
    // The first flag is cleared while the lock is still held, so a second box that opens
    // afterwards finds it false.
    EXPECT_FALSE(secondSawFirstOpen);
    EXPECT_EQ(mReports.GetCount(), 2u);
}

TEST_F(QVErrorReporterTest, OkWritesTheCrashFileAfterTheLock)
{
    if (QVOSIsDebuggerPresent())
        GTEST_SKIP() << "OK breaks into the attached debugger instead";
    QVTempFolder work;
    // The crash file goes to the current folder, which is moved into the temporary one. Declared
    // after that folder, so the old path is restored before the folder is deleted.
    QVScopedCurrentPath inside(work.GetPath());
    // The first report is accepted and must leave a file; the second is merely continued and must
    // not.
    AnswerWith({QVReportAnswer::QV_ANSWER_ACCEPT, QVReportAnswer::QV_ANSWER_CONTINUE});
    QVReportError("..\\QVDumpSite", 9, QVString("dump me"));
    QVReportError("..\\QVDumpSite", 10, QVString("no dump"));

    const std::filesystem::path file = work.GetPath() / "TOLVAR DUMP 1060500 - QVDumpSite_9.mdmp";
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_FALSE(std::filesystem::exists(work.GetPath() / "TOLVAR DUMP 1060500 - QVDumpSite_10.mdmp"));
    // Despite its extension the file is plain text with CRLF line breaks, so it can be searched
    // directly.
    const std::string text = QVReadFileBytes(file);
    EXPECT_NE(text.find("Title: QVDumpSite_9\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Call stack:\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("OkWritesTheCrashFileAfterTheLock"), std::string::npos) << text;
    EXPECT_NE(text.find("TOLVAR MEMORY STATS"), std::string::npos) << text;
    // The report lock is free again: a report from the same thread goes the full way.
    EXPECT_EQ(mAnswers.boxes.size(), 2u);
}

TEST_F(QVErrorReporterTest, ReportWithDump)
{
    QVTempFolder work;
    QVScopedCurrentPath inside(work.GetPath());
    // Script errors are never silenced: every one shows its box.
    AnswerWith({QVReportAnswer::QV_ANSWER_SILENCE, QVReportAnswer::QV_ANSWER_SILENCE});
    // Title and text are the same both times and both boxes are answered with SILENCE, so a second
    // box proves the table is not consulted.
    QVScriptError(QVString("attempt to call a nil value"));
    QVScriptError(QVString("attempt to call a nil value"));
    ASSERT_EQ(mAnswers.boxes.size(), 2u);
    // This kind of box holds the message alone, without site, rules or stack traces.
    EXPECT_EQ(mAnswers.boxes[0], "attempt to call a nil value");
    EXPECT_EQ(mAnswers.kinds[0], QVReportBox::QV_BOX_DUMP);
    EXPECT_EQ(LogText(), "<ERROR>\t: Error: ScriptError - attempt to call a nil value\n"
                         "<ERROR>\t: Error: ScriptError - attempt to call a nil value\n");
    ASSERT_EQ(mReports.GetCount(), 2u);
    EXPECT_EQ(mReports.GetReports()[0].siteKey, "ScriptError");
    // Nobody pressed OK: no crash file piles up in a run without a person.
    EXPECT_FALSE(std::filesystem::exists(work.GetPath() / "TOLVAR DUMP 1060500 - ScriptError.mdmp"));

    // A plain return, not a skip, because the checks above have already counted.
    if (QVOSIsDebuggerPresent())
        return;
    // The new answers apply to the next box; ACCEPT is what makes the reporter write the file.
    AnswerWith({QVReportAnswer::QV_ANSWER_ACCEPT});
    QVReportErrorWithDump("ShaderError", QVString("cannot compile"));
    const std::string text = QVReadFileBytes(work.GetPath() / "TOLVAR DUMP 1060500 - ShaderError.mdmp");
    EXPECT_NE(text.find("Title: ShaderError\r\n"), std::string::npos) << text;
}

TEST(QVHResultText, Texts)
{
    struct Case
    {
        uint32_t code;
        const char* text;
    };
    // The IDispatch number is the low word minus 0x200: 0x0201 gives 1 and 0xFFFF gives 65535 -
    // 512 = 65023. At 0x0200 the result would be 0, which falls to the unknown text, printed in
    // hex without padding.
    const Case cases[] = {
        {0x80070057u, "The parameter is incorrect."},
        {0x80004005u, "Unspecified error"},
        {0x80040201u, "IDispatch error #1"},
        {0x8004FFFFu, "IDispatch error #65023"},
        {0x80040200u, "Unknown error 0x80040200"},
        {0x12345u, "Unknown error 0x12345"},
    };
    // Codes with the top bit set do not fit a signed literal, so they are stored unsigned and cast
    // for the call.
    for (const Case& c : cases)
        EXPECT_EQ(QVGetHResultText(static_cast<int32_t>(c.code)), c.text) << std::hex << c.code;
}
