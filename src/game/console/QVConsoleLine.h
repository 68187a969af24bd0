#pragma once

#include "runtime/containers/QVArray.h"
#include "runtime/text/QVString.h"

#include <cstdint>

// The editing keys and text of one frame, as the console reads them from the input.
struct QVConsoleKeys
{
    bool mLeft = false;
    bool mRight = false;
    bool mUp = false;
    bool mDown = false;
    bool mHome = false;
    bool mEnd = false;
    bool mDelete = false;
    bool mBackspace = false;
    bool mEnter = false;
    // Control+V: the clipboard text is appended.
    bool mPaste = false;
    QVString mTypedText;
    QVString mClipboardText;
};

// The console's input line: the text, the caret, and the history of commands (entry 0 a copy of
// the line being edited, 1, 2, 3 ... earlier commands, newest first). Gameplay (main) thread.
class QVConsoleLine
{
public:
    QVConsoleLine() : mHistory(8) {}

    // One frame's editing: caret keys, then text (typed text, else Delete, else Backspace, else a
    // paste), then history recall. Returns the command to run when Enter was pressed on a line
    // that is not empty (the line is then emptied and the command filed in the history); else
    // the empty text.
    QVString Edit(const QVConsoleKeys& inKeys);

    const QVString& GetLine() const { return mLine; }
    int32_t GetCaret() const { return mCaret; }
    // The history entry, empty past its end.
    QVString GetHistory(int32_t inIndex) const;
    int32_t GetHistoryCount() const { return mHistory.GetCount(); }
    // The line with the caret mark put in at the caret.
    QVString GetLineWithCaret(const char* inMark) const;

private:
    void MoveCaret(const QVConsoleKeys& inKeys);
    void EditText(const QVConsoleKeys& inKeys);
    void RecallHistory(const QVConsoleKeys& inKeys);
    // History entry 0 follows the line; recall starts from it again.
    void KeepEdit();

    QVArray<QVString> mHistory;
    QVString mLine;
    int32_t mHistoryIndex = 0;
    int32_t mCaret = 0;
};
