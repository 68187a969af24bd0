#pragma once

// What the common script interface reaches outside the scripts that sits above it: the in-game
// editor. The game installs its operations at start; until then the script functions do
// nothing (and the editor reads as closed). Installed on the main thread before scripts run; the
// gameplay context's scripts (main thread) are the only callers.
class QVScriptAPIHooks
{
public:
    // Opens (true) or closes (false) the in-game editor from the next frame on.
    using EditorFunction = void (*)(bool inOpen);
    // Whether the editor is shown.
    using EditorQuery = bool (*)();

    static void SetEditorHooks(EditorFunction inSetOpen, EditorQuery inIsOpen);

    // The script functions' bodies: forward to the installed operations.
    static void SetEditorOpen(bool inOpen);
    static bool IsEditorOpen();
};
