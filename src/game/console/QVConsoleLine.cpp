/*
 * Edits one line of text and keeps the history behind it. Edit applies a frame's keys in a fixed
 * order: caret, text, recall, then Enter, so text typed in the same frame as Enter is part of the
 * command. The caret stays between 0 and the line's length, which the string operations rely on.
 */
#include "game/console/QVConsoleLine.h"

#include <algorithm>
#include <climits>

QVString QVConsoleLine::GetHistory(int32_t inIndex) const
{
    return inIndex >= 0 && inIndex < mHistory.GetCount() ? mHistory[inIndex] : QVString();
}

QVString QVConsoleLine::GetLineWithCaret(const char* inMark) const
{
    std::string text = mLine.GetStd();
    // std::string::insert throws for a position past the end, so the caret must have been clamped
    // to this line.
    text.insert(static_cast<size_t>(mCaret), inMark);
    return QVString(text);
}

QVString QVConsoleLine::Edit(const QVConsoleKeys& inKeys)
{
    // Entry 0 must exist before the steps below: KeepEdit writes to it, and the clamp in
    // RecallHistory needs an upper bound of at least 0.
    if (mHistory.IsEmpty())
        mHistory.Add(QVString());
    MoveCaret(inKeys);
    EditText(inKeys);
    RecallHistory(inKeys);
    if (!inKeys.mEnter || mLine.IsEmpty())
        return QVString();
    const QVString command = mLine;
    // The command becomes entry 1; a new empty entry 0 is the next line's.
    mHistory[0] = command;
    // With the history ("draft", "a"), recalling "a" and pressing Enter gives ("", "a", "a"): the
    // draft is overwritten and duplicates are kept.
    mHistory.Insert(0, QVString());
    mLine = QVString();
    mCaret = 0;
    mHistoryIndex = 0;
    return command;
}

void QVConsoleLine::MoveCaret(const QVConsoleKeys& inKeys)
{
    if (inKeys.mLeft)
        --mCaret;
    else if (inKeys.mRight)
        ++mCaret;
    else if (!inKeys.mUp && !inKeys.mDown)
    {
        if (inKeys.mHome)
            mCaret = 0;
        else if (inKeys.mEnd)
            mCaret = INT_MAX;
    }
    // Clamping on each call turns INT_MAX into the line's end and stops Left at 0.
    mCaret = std::clamp(mCaret, 0, mLine.Length());
}

void QVConsoleLine::EditText(const QVConsoleKeys& inKeys)
{
    std::string text = mLine.GetStd();
    const size_t caret = static_cast<size_t>(mCaret);
    if (!inKeys.mTypedText.IsEmpty())
    {
        // Typing "X" into "abc" with the caret at 1 gives "aXbc" and moves the caret to 2.
        text.insert(caret, inKeys.mTypedText.GetStd());
        mCaret += inKeys.mTypedText.Length();
    }
    else if (inKeys.mDelete)
    {
        if (caret >= text.size())
            return;
        text.erase(caret, 1);
    }
    else if (inKeys.mBackspace)
    {
        if (caret == 0)
            return;
        text.erase(caret - 1, 1);
        --mCaret;
    }
    else if (inKeys.mPaste)
    {
        // A paste goes to the end of the line, whatever the caret; history entry 0 stays.
        mLine += inKeys.mClipboardText;
        mCaret = mLine.Length();
        // Returns early because the local text was copied before the paste and would undo it
        // below.
        return;
    }
    else
        return;
    mLine = QVString(text);
    KeepEdit();
}

void QVConsoleLine::KeepEdit()
{
    // Editing a recalled command makes it the new draft, and the older entry keeps its text.
    mHistory[0] = mLine;
    mHistoryIndex = 0;
}

void QVConsoleLine::RecallHistory(const QVConsoleKeys& inKeys)
{
    if (inKeys.mUp)
        ++mHistoryIndex;
    else if (inKeys.mDown)
        --mHistoryIndex;
    else
        return;
    // Up at the oldest entry and Down at entry 0 stay there and load that entry again.
    mHistoryIndex = std::clamp(mHistoryIndex, 0, mHistory.GetCount() - 1);
    mLine = mHistory[mHistoryIndex];
    mCaret = mLine.Length();
}
