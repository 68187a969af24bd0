/*
 * Turns a caption, a text and a choice of button set into one blocking SDL message box and maps
 * what was pressed back to a QVOSBoxAnswer. Each button carries its answer's enum value as its SDL
 * id, so the pressed id converts straight back without a table. A process-wide atomic flag, read
 * before anything else, lets a caller take the failure path before SDL is reached.
 */
#include "platform/os/QVOSMessageBox.h"

#include <SDL.h>

#include <atomic>

namespace
{
std::atomic<bool> sForceFailure{false};

// Button ids are the answers themselves.
SDL_MessageBoxButtonData MakeButton(QVOSBoxAnswer inAnswer, const char* inText, Uint32 inFlags)
{
    SDL_MessageBoxButtonData button{};
    button.flags = inFlags;
    button.buttonid = static_cast<int>(inAnswer);
    button.text = inText;
    return button;
}
} // namespace

QVOSBoxAnswer QVOSShowMessageBox(const char* inCaption, const char* inText, QVOSBoxButtons inButtons)
{
    if (sForceFailure.load())
        return QVOSBoxAnswer::QV_OS_ANSWER_FAILED;

    // A lone OK button takes both key flags; in the larger sets the first button answers Return
    // and Cancel answers Escape.
    constexpr Uint32 kReturn = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    constexpr Uint32 kEscape = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    // Sized for the largest set, Yes/No/Cancel; a set with more buttons needs a larger array.
    SDL_MessageBoxButtonData buttons[3];
    int count = 0;
    switch (inButtons)
    {
    case QVOSBoxButtons::QV_OS_BOX_OK:
        buttons[count++] = MakeButton(QVOSBoxAnswer::QV_OS_ANSWER_OK, "OK", kReturn | kEscape);
        break;
    case QVOSBoxButtons::QV_OS_BOX_OK_CANCEL:
        buttons[count++] = MakeButton(QVOSBoxAnswer::QV_OS_ANSWER_OK, "OK", kReturn);
        buttons[count++] = MakeButton(QVOSBoxAnswer::QV_OS_ANSWER_CANCEL, "Cancel", kEscape);
        break;
    case QVOSBoxButtons::QV_OS_BOX_YES_NO_CANCEL:
        buttons[count++] = MakeButton(QVOSBoxAnswer::QV_OS_ANSWER_YES, "Yes", kReturn);
        buttons[count++] = MakeButton(QVOSBoxAnswer::QV_OS_ANSWER_NO, "No", 0);
        buttons[count++] = MakeButton(QVOSBoxAnswer::QV_OS_ANSWER_CANCEL, "Cancel", kEscape);
        break;
    }

    SDL_MessageBoxData data{};
    data.flags = 0; // no icon, as the engine's boxes have none
    data.window = nullptr;
    data.title = inCaption ? inCaption : "";
    data.message = inText ? inText : "";
    data.numbuttons = count;
    data.buttons = buttons;

    // SDL shows boxes before and without SDL_Init; it fails at once when there is no display.
    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0)
        return QVOSBoxAnswer::QV_OS_ANSWER_FAILED;
    // Button ids start at 0 (QV_OS_ANSWER_OK), so a negative value cannot come from a button.
    if (pressed < 0)
    {
        // Closed by the window manager: the escape answer.
        return inButtons == QVOSBoxButtons::QV_OS_BOX_OK ? QVOSBoxAnswer::QV_OS_ANSWER_OK
                                                          : QVOSBoxAnswer::QV_OS_ANSWER_CANCEL;
    }
    // Pressing No, for example, gives id 3, the value of QV_OS_ANSWER_NO.
    return static_cast<QVOSBoxAnswer>(pressed);
}

void QVOSForceMessageBoxFailure(bool inFail)
{
    sForceFailure.store(inFail);
}
