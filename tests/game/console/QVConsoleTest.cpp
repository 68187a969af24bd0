#include "../QVGameplayTestSupport.h"

#include "common/QVLogCapture.h"
#include "common/QVTestSupport.h"
#include "game/console/QVConsole.h"
#include "game/console/QVConsoleLine.h"
#include "render/context/QVRenderMessages.h"
#include "runtime/context/QVMessage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// One frame's keys from a short script: text in quotes is typed, the letters stand for keys
// (L left, R right, U up, D down, H home, E end, X delete, B backspace, N enter, P paste).
QVConsoleKeys Keys(const std::string& inKeys, const char* inTyped = "", const char* inClipboard = "")
{
    QVConsoleKeys keys;
    keys.mTypedText = inTyped;
    keys.mClipboardText = inClipboard;
    for (const char key : inKeys)
    {
        keys.mLeft |= key == 'L';
        keys.mRight |= key == 'R';
        keys.mUp |= key == 'U';
        keys.mDown |= key == 'D';
        keys.mHome |= key == 'H';
        keys.mEnd |= key == 'E';
        keys.mDelete |= key == 'X';
        keys.mBackspace |= key == 'B';
        keys.mEnter |= key == 'N';
        keys.mPaste |= key == 'P';
    }
    return keys;
}

struct Frame
{
    std::string mKeys;
    const char* mTyped;
    const char* mClipboard;
};
} // namespace

// Editing the line frame by frame: the line and the caret after the frames.
TEST(QVConsoleLine, EditsTheLineAtTheCaret)
{
    struct Case
    {
        const char* mName;
        std::vector<Frame> mFrames;
        const char* mLine;
        int32_t mCaret;
    };
    const Case cases[] = {
        {"typing, Home, typing", {{"", "abc", ""}, {"H", "", ""}, {"", "x", ""}}, "xabc", 1},
        {"Delete at the end changes nothing", {{"", "abc", ""}, {"X", "", ""}}, "abc", 3},
        {"Backspace at the start changes nothing", {{"", "abc", ""}, {"H", "", ""}, {"B", "", ""}}, "abc", 0},
        {"Delete at the caret", {{"", "abc", ""}, {"H", "", ""}, {"X", "", ""}}, "bc", 0},
        {"Backspace before the caret", {{"", "abc", ""}, {"L", "", ""}, {"B", "", ""}}, "ac", 1},
        {"the caret stays in the line", {{"", "ab", ""}, {"R", "", ""}, {"H", "", ""}, {"L", "", ""}}, "ab", 0},
        {"End after Home", {{"", "ab", ""}, {"H", "", ""}, {"E", "", ""}}, "ab", 2},
        {"typed text wins over Delete", {{"", "ab", ""}, {"H", "", ""}, {"X", "z", ""}}, "zab", 1},
        {"a paste goes to the end", {{"", "ab", ""}, {"H", "", ""}, {"P", "", "cd"}}, "abcd", 4},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.mName);
        QVConsoleLine line;
        for (const Frame& frame : test.mFrames)
            EXPECT_TRUE(line.Edit(Keys(frame.mKeys, frame.mTyped, frame.mClipboard)).IsEmpty());
        EXPECT_EQ(line.GetLine().GetStd(), test.mLine);
        EXPECT_EQ(line.GetCaret(), test.mCaret);
    }
}

// Enter hands over the line and files it; Up and Down walk the history and stop at its ends;
// Enter on an empty line does nothing.
TEST(QVConsoleLine, EnterFilesCommandsThatUpAndDownRecall)
{
    QVConsoleLine line;
    EXPECT_TRUE(line.Edit(Keys("N")).IsEmpty()) << "an empty line runs nothing";
    line.Edit(Keys("", "a"));
    EXPECT_EQ(line.Edit(Keys("N")).GetStd(), "a");
    line.Edit(Keys("", "b"));
    EXPECT_EQ(line.Edit(Keys("N")).GetStd(), "b");
    EXPECT_EQ(line.GetLine().GetStd(), "");
    line.Edit(Keys("", "c"));
    const std::pair<const char*, const char*> steps[] = {{"U", "b"}, {"U", "a"}, {"U", "a"}, {"D", "b"}, {"D", "c"}, {"D", "c"}};
    for (const auto& [key, expected] : steps)
    {
        line.Edit(Keys(key));
        EXPECT_EQ(line.GetLine().GetStd(), expected);
        EXPECT_EQ(line.GetCaret(), line.GetLine().Length());
    }
    EXPECT_EQ(line.GetHistory(1).GetStd(), "b");
    EXPECT_EQ(line.GetHistory(2).GetStd(), "a");
}

namespace
{
class QVConsoleFixture : public QVGameplayFixture
{
public:
    QVConsoleInput Toggle()
    {
        QVConsoleInput input;
        input.mToggle = true;
        return input;
    }
    QVConsoleInput Type(const char* inText, bool inEnter)
    {
        QVConsoleInput input;
        input.mKeys.mTypedText = inText;
        input.mKeys.mEnter = inEnter;
        return input;
    }
    // The console lines the render context was sent, oldest message first.
    std::vector<std::vector<std::string>> SentLines()
    {
        QVArray<QVMessage*> messages(4);
        mRender.TakeInboxMessagesOfType(MESSAGE_SET_CONSOLE_LINES, messages);
        std::vector<std::vector<std::string>> sent;
        for (QVMessage* message : messages)
        {
            std::vector<std::string> lines;
            for (int32_t i = 0; i < message->GetArgumentCount(); ++i)
                lines.push_back(message->GetArgument<QVString>(i).GetStd());
            sent.push_back(lines);
            QVMessage::Release(message);
        }
        return sent;
    }

    QVConsole mConsole;
};
} // namespace

// The console key opens the console only while "ConsoleEnabled" is true and always closes it;
// an open console pauses the game; a script's SetConsoleEnabled(false) closes it for one frame.
TEST(QVConsole, TheKeyOpensOnlyWhenEnabled)
{
    QVConsoleFixture fixture;
    QVGameplayContext& gameplay = fixture.mGameplay;
    // The default content turns the console on; these cases begin with it off.
    fixture.Run("Options.ConsoleEnabled = false");
    fixture.mConsole.UpdateWith(gameplay, fixture.Toggle());
    EXPECT_FALSE(gameplay.IsConsoleOpen()) << "the option is off";

    gameplay.SetConsoleOpen(true);
    fixture.mConsole.UpdateWith(gameplay, fixture.Toggle());
    EXPECT_FALSE(gameplay.IsConsoleOpen()) << "the key closes a console a script opened";

    fixture.Run("Options.ConsoleEnabled = true");
    fixture.mConsole.UpdateWith(gameplay, fixture.Toggle());
    EXPECT_TRUE(gameplay.IsConsoleOpen());
    EXPECT_TRUE(gameplay.IsPaused());

    fixture.Run("System.SetConsoleEnabled(false)");
    fixture.mConsole.UpdateWith(gameplay, QVConsoleInput());
    EXPECT_FALSE(gameplay.IsConsoleOpen()) << "closed in the same frame";
    fixture.mConsole.UpdateWith(gameplay, fixture.Toggle());
    EXPECT_TRUE(gameplay.IsConsoleOpen()) << "and can open again from the next frame";
}

// Enter runs the line in the gameplay Lua state and logs it, only while the option allows the
// console; a line typed into a console a script opened with the option off is refused with a
// report. The lines reach the render context when they change.
TEST(QVConsole, EnterRunsTheLineOnlyWhileTheOptionAllowsIt)
{
    QVConsoleFixture fixture;
    QVGameplayContext& gameplay = fixture.mGameplay;
    fixture.Run("Options.ConsoleEnabled = false");
    gameplay.SetConsoleOpen(true);
    QVReportRecorder reports;
    fixture.mConsole.UpdateWith(gameplay, fixture.Type("Ran = 1", true));
    EXPECT_TRUE(fixture.mGameplay.GetScript()->GetGlobal("Ran").IsNil());
    EXPECT_TRUE(reports.Contains("Console command refused"));

    fixture.Run("Options.ConsoleEnabled = true");
    QVLogCapture log;
    fixture.mConsole.UpdateWith(gameplay, fixture.Type("Ran = 2", true));
    EXPECT_EQ(fixture.mGameplay.GetScript()->GetGlobal("Ran").AsInt(0), 2);
    EXPECT_EQ(log.Count("Console Command: Ran = 2"), 1);

    fixture.SentLines();
    fixture.mConsole.UpdateWith(gameplay, fixture.Type("x", false));
    const auto sent = fixture.SentLines();
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].size(), 5u);
    EXPECT_TRUE(sent[0][0] == "x|" || sent[0][0] == "x ") << sent[0][0];
    EXPECT_EQ(sent[0][1], "Ran = 2");
    EXPECT_EQ(sent[0][2], "Ran = 1");
    EXPECT_EQ(sent[0][4], "");

    gameplay.SetConsoleOpen(false);
    fixture.mConsole.UpdateWith(gameplay, QVConsoleInput());
    fixture.mConsole.UpdateWith(gameplay, QVConsoleInput());
    const auto closed = fixture.SentLines();
    ASSERT_EQ(closed.size(), 1u) << "five empty lines once, then nothing new";
    EXPECT_EQ(closed[0], std::vector<std::string>(5, ""));
}
