#pragma once

#include "runtime/core/QVID.h"

#include <memory>

class QVContentManager;
class QVGameplayContext;

// What the debug tools ask of the in-game editor, which lives in a library above the game.
// Main thread, inside the debug interface's frame.
class QVEditorInterface
{
public:
    // Makes the editor on the content manager whose records it edits (installed at start, see
    // QVDebugTools::SetEditorFactory).
    using Factory = std::unique_ptr<QVEditorInterface> (*)(QVContentManager& ioContent);

    virtual ~QVEditorInterface() = default;

    // Once per frame between the debug interface's new frame and the gameplay frame: the menu
    // bar, the object window and the open record menus while the editor is open, the entity
    // inspectors always. The context gives the Lua state, the render context and the entities.
    virtual void Update(QVGameplayContext& ioContext) = 0;
    virtual void SetOpen(bool inOpen) = 0;
    virtual bool IsOpen() const = 0;
    // An inspector window for the entity (once per entity).
    virtual void AddInspector(QVID inEntity) = 0;
    // Drops the open record menus while the render context still takes their messages (the game's
    // shut-down, before the contexts go).
    virtual void CloseMenus() = 0;
};
