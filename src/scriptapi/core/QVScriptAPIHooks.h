#pragma once

// What the common script interface reaches outside the scripts that is not built yet: the
// in-game editor. It installs its operation at start; until then the script function does
// nothing. Installed on the main thread before scripts run; the gameplay context's scripts
// (main thread) are the only callers.
class QVScriptAPIHooks
{
public:
    // Opens the in-game editor from the next frame on.
    using EditorFunction = void (*)();

    static void SetEnableEditor(EditorFunction inFunction);

    // The script function's body: forwards to the installed operation; nothing without one.
    static void EnableEditor();
};
