#include "shell/QVMain.h"

#include "QVScopedWorkingFolder.h"
#include "common/QVTestSupport.h"
#include "runtime/context/QVContext.h"
#include "runtime/context/QVContextBlock.h"
#include "runtime/core/QVLog.h"
#include "runtime/core/QVTimer.h"
#include "shell/QVInput.h"
#include "shell/QVSystem_Windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
class QVIdleContext : public QVContext
{
public:
    QVIdleContext() : QVContext(QV_KIND_GAMEPLAY) {}
    void Update() override {}
    bool HandleMessage(QVMessage* inMessage) override { return QVContext::HandleMessage(inMessage); }
};

// What the recording game saw; outlives the game, which the main routine deletes.
struct QVGameRecord
{
    std::vector<std::string> calls;
    int timerReads = 0;
    int inputReads = 0;
    std::vector<bool> gameplayCurrentInRun;
    std::vector<std::string> typedTextInRun;
    std::vector<uint32_t> windowMessages;
};

// A game object that records how the main routine drives it and closes the window (posts
// WM_DESTROY) during its inQuitAtRun-th frame; with inQuitAtRun 0 its start-up fails.
class QVRecordingGame : public QVGameInterface
{
public:
    QVRecordingGame(QVGameRecord& ioRecord, int inQuitAtRun) : mrRecord(ioRecord), mQuitAtRun(inQuitAtRun) {}
    ~QVRecordingGame() override { mrRecord.calls.push_back("Destroy"); }

    void Init() override
    {
        mrRecord.calls.push_back("Init");
        if (mQuitAtRun == 0)
            QVReportStartupFailure("no device");
    }
    void Run() override
    {
        mrRecord.calls.push_back("Run");
        mrRecord.gameplayCurrentInRun.push_back(QVContext::GetCurrentContext() == &mContext);
        mrRecord.typedTextInRun.push_back(mInput.GetText().GetStd());
        // A frame step may leave another context current; the loop restores the gameplay one.
        QVContextBlock::GetForThread().mpCurrent = nullptr;
        ++mRuns;
        if (mRuns == 1)
            Post(QV_WM_CHAR, 'y');
        if (mRuns == mQuitAtRun)
            Post(QV_WM_DESTROY, 0);
    }
    void Shutdown() override
    {
        mrRecord.calls.push_back("Shutdown");
        QVLog::Write("Recording game shut down");
    }
    QVContext* GetGameplayContext() override { return &mContext; }
    QVTimer& GetFrameTimer() override
    {
        ++mrRecord.timerReads;
        return mTimer;
    }
    QVInput& GetInput() override
    {
        ++mrRecord.inputReads;
        return mInput;
    }
    int HandleWindowMessage(void*, uint32_t inMessage, uint64_t, int64_t) override
    {
        mrRecord.windowMessages.push_back(inMessage);
        return 0;
    }
    void RequestScreenshot() override {}

private:
    static void Post(uint32_t inMessage, uint64_t inFirst)
    {
        QVOSMessage message;
        message.message = inMessage;
        message.wParam = inFirst;
        QVOSWindow::PostMessage(message);
    }

    QVGameRecord& mrRecord;
    int mQuitAtRun;
    int mRuns = 0;
    QVIdleContext mContext;
    QVTimer mTimer;
    QVInput mInput;
};

QVArray<QVString> Arguments(std::initializer_list<const char*> inArguments)
{
    QVArray<QVString> arguments;
    for (const char* argument : inArguments)
        arguments.Add(QVString(argument));
    return arguments;
}

int IndexOf(const std::vector<std::string>& inLines, const std::string& inText, int inFrom = 0)
{
    for (int i = inFrom; i < static_cast<int>(inLines.size()); ++i)
    {
        if (inLines[i] == inText)
            return i;
    }
    return -1;
}

class QVMainTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Messages other tests left in the queue must not reach this run's pump.
        QVOSMessage leftover;
        while (QVOSWindow::PeekMessage(leftover))
        {
        }
        QVResetWindowFlags();
        QVSetDefaultVideoAdapterFlag(false);
        QVSetInputCaptureQuery(nullptr);
    }
    void TearDown() override
    {
        QVResetWindowFlags();
        QVSetInputCaptureQuery(nullptr);
        QVContextBlock::GetForThread() = QVContextBlock{};
    }

    bool RunGame(QVGameRecord& ioRecord, int inQuitAtRun, const QVArray<QVString>& inArguments = QVArray<QVString>())
    {
        return QVRunGame(inArguments, [&ioRecord, inQuitAtRun]() { return new QVRecordingGame(ioRecord, inQuitAtRun); });
    }

    QVScopedWorkingFolder mFolder;
    QVReportRecorder mReports;
};
} // namespace

// Each pass: gameplay current, timer, input frame, pump, game frame; the pass whose pump sees
// quit runs no game frame, and the game is shut down and destroyed after the loop.
TEST_F(QVMainTest, FrameLoopRunsUntilQuitAndNoFrameAfterIt)
{
    QVGameRecord record;
    EXPECT_TRUE(RunGame(record, 3));
    const std::vector<std::string> expected = {"Init", "Run", "Run", "Run", "Shutdown", "Destroy"};
    EXPECT_EQ(record.calls, expected);
    EXPECT_EQ(record.timerReads, 4) << "the timer advanced on the quitting pass too";
    EXPECT_EQ(record.inputReads, 8) << "input frame and pump on every pass";
    EXPECT_EQ(record.gameplayCurrentInRun, std::vector<bool>(3, true));
    bool destroySeen = false;
    for (uint32_t message : record.windowMessages)
        destroySeen = destroySeen || message == QV_WM_DESTROY;
    EXPECT_TRUE(destroySeen) << "the game hears every message first";
    EXPECT_TRUE(QVGetQuitFlag());
    EXPECT_EQ(mReports.GetCount(), 0u);
}

TEST_F(QVMainTest, LogBeginsAndEndsWithTheRoutineLines)
{
    QVGameRecord record;
    RunGame(record, 1);
    const std::vector<std::string> lines = mFolder.ReadLog();
    ASSERT_GE(lines.size(), 12u);
    EXPECT_EQ(lines[0], "");
    ASSERT_EQ(lines[1].rfind("BEGIN LOG: ", 0), 0u);
    EXPECT_EQ(lines[1].size(), std::string("BEGIN LOG: ").size() + 24) << "weekday month day time year";
    EXPECT_EQ(lines[2], "VERSION ID: 1060500");
    EXPECT_EQ(lines[3], "Game Variant: Standalone Version");
    EXPECT_EQ(lines[4], "C Locale: C");
    EXPECT_EQ(lines[5], "C++ Locale: C");
    EXPECT_EQ(lines[6], "Log Locale: C");

    const int firstStats = IndexOf(lines, "TOLVAR MEMORY STATS");
    const int commandLine = IndexOf(lines, "Command line: \"\"");
    const int shutdownLine = IndexOf(lines, "GAME SHUTDOWN");
    const int gameShutdown = IndexOf(lines, "Recording game shut down");
    const int secondStats = IndexOf(lines, "TOLVAR MEMORY STATS", firstStats + 1);
    EXPECT_GT(firstStats, 6);
    EXPECT_GT(commandLine, firstStats);
    EXPECT_GT(shutdownLine, commandLine);
    EXPECT_EQ(lines[shutdownLine - 1], "");
    EXPECT_GT(gameShutdown, shutdownLine);
    EXPECT_GT(secondStats, gameShutdown);
    EXPECT_EQ(lines[lines.size() - 2], "");
    EXPECT_EQ(lines.back(), "END LOG");
}

TEST_F(QVMainTest, CommandLineHasOneOption)
{
    const struct
    {
        std::initializer_list<const char*> arguments;
        bool flag;
        const char* report;
    } cases[] = {
        {{}, false, nullptr},
        {{"--default_video_adapter"}, true, nullptr},
        {{"--no_such_option"}, false, "Error parsing command line arguments: "},
        {{"--default_video_adapter=1"}, false, "Error parsing command line arguments: "},
        // A word that is no option is not an error: nothing reads it.
        {{"stray"}, false, nullptr},
        {{"stray", "--default_video_adapter"}, true, nullptr},
    };
    for (const auto& entry : cases)
    {
        QVSetDefaultVideoAdapterFlag(false);
        SCOPED_TRACE(entry.arguments.size() ? *entry.arguments.begin() : "(none)");
        QVReportRecorder reports;
        QVParseCommandLine(Arguments(entry.arguments));
        EXPECT_EQ(QVGetDefaultVideoAdapterFlag(), entry.flag);
        if (!entry.report)
        {
            EXPECT_EQ(reports.GetCount(), 0u);
            continue;
        }
        ASSERT_EQ(reports.GetCount(), 1u);
        EXPECT_EQ(reports.GetReports()[0].text.GetStd().rfind(entry.report, 0), 0u) << reports.GetReports()[0].text.c_str();
        EXPECT_EQ(reports.GetReports()[0].siteKey.GetStd().rfind("QVMain_", 0), 0u);
    }

    // A bad option does not stop the game from starting.
    QVGameRecord record;
    RunGame(record, 1, Arguments({"--no_such_option", "--default_video_adapter"}));
    EXPECT_EQ(record.calls.front(), "Init");
    EXPECT_NE(IndexOf(mFolder.ReadLog(), "Command line: \"--no_such_option --default_video_adapter\""), -1);
}

// The executable's early look at its command line: help and a bad line end the process before
// anything starts, with the right stream and exit code; anything else lets the game start.
TEST_F(QVMainTest, CommandLineCheckBeforeStartingAnswersHelpAndBadOptions)
{
    const struct
    {
        std::initializer_list<const char*> arguments;
        int answer;
        const char* help;  // part of what goes to the help stream, or empty
        const char* error; // part of the one error line, or empty
    } cases[] = {
        {{}, QV_RUN_THE_GAME, "", ""},
        {{"--default_video_adapter"}, QV_RUN_THE_GAME, "", ""},
        {{"stray"}, QV_RUN_THE_GAME, "", ""},
        {{"--help"}, QV_EXIT_SUCCESS, "force the game to pick its own video adapter", ""},
        {{"--default_video_adapter", "--help"}, QV_EXIT_SUCCESS, "--help", ""},
        {{"--no_such_option"}, QV_EXIT_BAD_COMMAND_LINE, "", "tolvar: unrecognised option '--no_such_option'"},
        {{"--default_video_adapter=1"}, QV_EXIT_BAD_COMMAND_LINE, "", "tolvar: "},
        {{"--help=yes"}, QV_EXIT_BAD_COMMAND_LINE, "", "tolvar: "},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.arguments.size() ? *entry.arguments.begin() : "(none)");
        std::ostringstream help;
        std::ostringstream error;
        QVReportRecorder reports;
        EXPECT_EQ(QVCheckCommandLine(Arguments(entry.arguments), help, error), entry.answer);
        EXPECT_EQ(reports.GetCount(), 0u) << "no report box: the process has not started";
        EXPECT_EQ(QVGetDefaultVideoAdapterFlag(), false) << "the check sets nothing";
        if (*entry.help)
        {
            EXPECT_NE(help.str().find(entry.help), std::string::npos) << help.str();
            EXPECT_NE(help.str().find("--default_video_adapter"), std::string::npos) << help.str();
        }
        else
            EXPECT_EQ(help.str(), "");
        if (*entry.error)
        {
            EXPECT_EQ(error.str().rfind(entry.error, 0), 0u) << error.str();
            const std::string text = error.str();
            EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << "one line: " << text;
        }
        else
            EXPECT_EQ(error.str(), "");
    }
}

// A start-up step that fails (here the game's Init) keeps the frame loop from running; the
// game is still shut down in order, the log ended, and the answer tells the process to fail.
TEST_F(QVMainTest, FailedStartupRunsNoFrameAndAnswersFailure)
{
    QVGameRecord record;
    EXPECT_FALSE(RunGame(record, 0));
    const std::vector<std::string> expected = {"Init", "Shutdown", "Destroy"};
    EXPECT_EQ(record.calls, expected);
    const std::vector<std::string> lines = mFolder.ReadLog();
    EXPECT_NE(IndexOf(lines, "START-UP FAILED: no device"), -1);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "END LOG");

    // The next run starts afresh.
    QVGameRecord next;
    EXPECT_TRUE(RunGame(next, 1));
}

// While the debug interface wants the keyboard, typed characters never reach the input.
TEST_F(QVMainTest, DebugInterfaceCaptureKeepsInputFromTheGame)
{
    QVGameRecord free;
    RunGame(free, 2);
    ASSERT_EQ(free.typedTextInRun.size(), 2u);
    EXPECT_EQ(free.typedTextInRun[1], "y");

    QVResetWindowFlags();
    QVSetInputCaptureQuery([](bool& outWantsMouse, bool& outWantsKeyboard) {
        outWantsMouse = false;
        outWantsKeyboard = true;
    });
    QVGameRecord captured;
    RunGame(captured, 2);
    ASSERT_EQ(captured.typedTextInRun.size(), 2u);
    EXPECT_EQ(captured.typedTextInRun[1], "");
}

// The start-up routine around the main routine, in a child process of its own (it installs
// the crash handling and empties the name table): exit code 1, the log ended.
TEST_F(QVMainTest, StartupReturnsOneAfterAnOrdinaryShutDown)
{
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    if (child == 0)
    {
        QVGameRecord record;
        const int result = QVStartup(QVArray<QVString>(), [&record]() { return new QVRecordingGame(record, 1); });
        _exit(result == 1 && record.calls.size() == 4 ? 1 : 2);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::vector<std::string> lines = mFolder.ReadLog();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "END LOG");
}
