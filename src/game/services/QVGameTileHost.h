#pragma once

#include "menus/tiles/QVTileHost.h"

class QVContentManager;
class QVGameplayContext;

// The tiles' host in the game: messages to the gameplay context's render context, the gameplay
// view's resolution and frame time, the content manager's localized texts, the game's input
// object for text entry and the window's clipboard. Gameplay thread only.
class QVGameTileHost : public QVTileHost
{
public:
    QVGameTileHost(QVGameplayContext& ioGameplay, const QVContentManager& inContent)
        : mpGameplay(&ioGameplay), mpContent(&inContent)
    {
    }

    void PostRenderMessage(QVMessage* inMessage) override;
    QVVector GetViewResolution() const override;
    float GetFrameSeconds() const override;
    QVWString Localize(const QVString& inKey) const override;
    bool GetKeyboardCommand(int32_t inAction) const override;
    QVString GetTypedText() const override;
    bool IsPasteRequested() const override;
    QVString GetClipboardText() const override;
    const QVContentManager& GetContent() const override { return *mpContent; }
    void SetDebugValue(const char* inName, double inValue) override;

private:
    QVGameplayContext* mpGameplay;
    const QVContentManager* mpContent;
};
