#pragma once

#include "runtime/containers/QVVectorT.h"
#include "runtime/text/QVString.h"
#include "runtime/text/QVWString.h"

#include <cstdint>

class QVContentManager;
class QVMessage;

// What menu tiles need of the game around them: where their messages go, the size a root tile
// is laid out in, the frame time, the localized texts and the keyboard and clipboard that text
// entry reads. The gameplay context gives one to each scene's tiles; tests give a recording one.
// Gameplay thread only.
class QVTileHost
{
public:
    virtual ~QVTileHost() = default;

    // Hands the message to the render context (a message nobody can take goes back to the pool).
    virtual void PostRenderMessage(QVMessage* inMessage) = 0;
    // The gameplay view's resolution (width, height, 0): what a tile without a parent lies in.
    virtual QVVector GetViewResolution() const = 0;
    // Seconds of the current gameplay frame.
    virtual float GetFrameSeconds() const = 0;
    // The localized text of a key (the key itself, widened, when it has none).
    virtual QVWString Localize(const QVString& inKey) const = 0;
    // The key arrived as an editing command this frame (a QVInputAction keyboard action).
    virtual bool GetKeyboardCommand(int32_t inAction) const = 0;
    // The text typed this frame.
    virtual QVString GetTypedText() const = 0;
    // The window's paste (Ctrl+V) was asked for this frame.
    virtual bool IsPasteRequested() const = 0;
    // The clipboard's text; empty when there is none.
    virtual QVString GetClipboardText() const = 0;
    // The content that documents take their font classes and images from.
    virtual const QVContentManager& GetContent() const = 0;
    // Records a number among the debug values the debug windows list; kept only while the
    // context's debug information is on.
    virtual void SetDebugValue(const char* inName, double inValue) = 0;
};
