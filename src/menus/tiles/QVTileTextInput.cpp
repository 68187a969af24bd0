// Keyboard text entry on a tile: paste, cursor keys, typed text, Delete and Backspace, and the
// blinking cursor that the display update draws into the text.
#include "menus/tiles/QVTile.h"

#include "menus/tiles/QVTileHost.h"
#include "menus/tiles/QVTileTextEntry.h"
#include "shell/QVInputAction.h"

void QVTile::SetAcceptingTextInput(bool inAccepting)
{
    mAcceptingTextInput = inAccepting;
    mDisplayDirty = true;
}

void QVTile::UpdateTextInput()
{
    QVTileHost* host = GetHost();
    if (!host)
        return;
    if (host->IsPasteRequested())
    {
        const QVString pasted = host->GetClipboardText();
        SetText(pasted);
        mCursorPos = mText.Length();
    }
    QVTileTextEntry::Keys keys;
    keys.mLeft = host->GetKeyboardCommand(KEY_LEFT);
    keys.mRight = host->GetKeyboardCommand(KEY_RIGHT);
    keys.mUp = host->GetKeyboardCommand(KEY_UP);
    keys.mDown = host->GetKeyboardCommand(KEY_DOWN);
    keys.mHome = host->GetKeyboardCommand(KEY_HOME);
    keys.mEnd = host->GetKeyboardCommand(KEY_END);
    keys.mDelete = host->GetKeyboardCommand(KEY_DELETE);
    keys.mBackspace = host->GetKeyboardCommand(KEY_BACKSPACE);
    QVTileTextEntry::Apply(mText, mCursorPos, keys, QVWString(host->GetTypedText()));
    mCursorBlinkTime += host->GetFrameSeconds();
    MarkDisplayDirty();
}
