#pragma once

// Modal message boxes for the person at the machine (error reports, the crash box). Callable
// from any thread, before or without a window. A box that cannot be shown (no display, a
// headless run) answers QV_OS_ANSWER_FAILED at once instead of waiting for anybody.

enum class QVOSBoxButtons
{
    QV_OS_BOX_OK,
    QV_OS_BOX_OK_CANCEL,
    QV_OS_BOX_YES_NO_CANCEL,
};

enum class QVOSBoxAnswer
{
    QV_OS_ANSWER_OK,
    QV_OS_ANSWER_CANCEL,
    QV_OS_ANSWER_YES,
    QV_OS_ANSWER_NO,
    QV_OS_ANSWER_FAILED, // the box could not be shown
};

// Shows a box without an owner window and waits for the answer. Escape and the close button
// answer Cancel where the box has a Cancel button, else OK.
QVOSBoxAnswer QVOSShowMessageBox(const char* inCaption, const char* inText, QVOSBoxButtons inButtons);

// Failing on purpose in tests: while set, every box fails without touching the display.
void QVOSForceMessageBoxFailure(bool inFail);
