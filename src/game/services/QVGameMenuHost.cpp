/*
 * Answers the menu system from the game's input object and the OS window functions; the input is
 * looked up on each call and is null without a game.
 */
#include "game/services/QVGameMenuHost.h"

#include "game/QVGame.h"
#include "game/QVGameplayContext.h"
#include "shell/QVInput.h"
#include "shell/QVSystem_Windows.h"

QVInput* QVGameMenuHost::GetInput() const
{
    QVGame* game = mpGameplay->GetGame();
    return game ? &game->GetInput() : nullptr;
}

QVVector QVGameMenuHost::GetClientSize() const
{
    return QVGetClientSize();
}

bool QVGameMenuHost::IsForeground() const
{
    return QVGetWindowFocusFlag();
}

void QVGameMenuHost::PlaceCursor(const QVVector& inFromTopLeft)
{
    QVReleaseCursor();
    QVSetCursorPos(inFromTopLeft);
}
