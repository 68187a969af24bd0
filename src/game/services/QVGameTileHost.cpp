/*
 * Answers the tiles' questions by asking the gameplay context, the content manager or the game's
 * input at the moment of the call, and keeps no copy of the values. Both pointers are used
 * unchecked, so the context and the content manager must outlive the host.
 */
#include "game/services/QVGameTileHost.h"

#include "content/manager/QVContentManager.h"
#include "game/QVGame.h"
#include "game/QVGameplayContext.h"
#include "runtime/context/QVMessage.h"
#include "shell/QVInput.h"
#include "shell/QVSystem_Windows.h"

void QVGameTileHost::PostRenderMessage(QVMessage* inMessage)
{
    QVContext::PostMessageTo(mpGameplay->GetRenderContext(), inMessage);
}

QVVector QVGameTileHost::GetViewResolution() const
{
    return mpGameplay->GetResolution();
}

float QVGameTileHost::GetFrameSeconds() const
{
    return mpGameplay->GetRealFrameTime();
}

void QVGameTileHost::SetDebugValue(const char* inName, double inValue)
{
    mpGameplay->SetDebugInfo(inName, inValue);
}

QVWString QVGameTileHost::Localize(const QVString& inKey) const
{
    return mpContent->GetLocalizedString(inKey);
}

bool QVGameTileHost::GetKeyboardCommand(int32_t inAction) const
{
    // The context may have no game; the key then counts as not pressed.
    QVGame* game = mpGameplay->GetGame();
    return game && game->GetInput().GetKeyboardCommand(inAction);
}

QVString QVGameTileHost::GetTypedText() const
{
    QVGame* game = mpGameplay->GetGame();
    // Without a game the text is empty, as if nothing was typed.
    return game ? game->GetInput().GetText() : QVString();
}

bool QVGameTileHost::IsPasteRequested() const
{
    QVGame* game = mpGameplay->GetGame();
    return game && game->GetInput().GetPasteRequest();
}

QVString QVGameTileHost::GetClipboardText() const
{
    // Needs no game, unlike the paste request.
    return QVGetClipboardText();
}
