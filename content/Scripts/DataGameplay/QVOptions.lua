-- Default options of the gameplay context. The engine runs this file when it creates the
-- context's script state, before anything reads the options, and loads it again with the
-- context's data scripts. Options already set (by the player's profile or a running script)
-- are kept.
QVDefaultOptions {
    -- Frame pacing of the main thread: frames per second at most (0 = no limit), and whether
    -- waiting sleeps (less processor time, coarser pacing) or only yields.
    MaxFramerate = 90,
    RelaxCPUUsage = false,
    -- Size of the Lua garbage collector's incremental steps.
    CollectGarbageAmount = 100,
    -- Hot reload of changed scripts, checked every ScriptRefreshInterval seconds.
    CheckScriptsUpdate = false,
    ScriptRefreshInterval = 1.0,
    -- The window: a 1280 x 720 window on the desktop.
    Fullscreen = false,
    BorderlessWindow = false,
    ResolutionWidth = 1280,
    ResolutionHeight = 720,
    CursorCustom = false,
    CursorLimitToWindow = false,
    -- Mouse look: how much the mouse's movement is smoothed over the frames (0 not at all, 1 a
    -- tenth of what is left each frame). A little smoothing keeps the look steady without lagging
    -- behind the hand.
    MouseSmoothingFactor = 0.2,
    -- Mouse look: how far the mouse turns the look (1: about 32 degrees for 500 counts of
    -- movement, at any frame rate; 2 twice as far). A player's profile may set its own.
    MouseSensitivity = 1.0,
    -- Mouse look: pushing the mouse forward looks down instead of up.
    InvertMouse = false,
    -- The auto aim while playing with a gamepad: how much of the way the weapon in hand turns
    -- toward the target near the middle of the view, and how much the view follows it as it
    -- moves (0 off, 1 in full).
    AutoAimAiming = 1.0,
    AutoAimTracking = 1.0,
    -- The loading wait after the start and after a load, while the terrain under the player is
    -- made: the longest it holds the game still (real seconds) before the game goes on anyway.
    LoadingWaitLimit = 60,
    -- The game starts at its main menu (QVMenuScreens.lua), over the viewer's seat out in space;
    -- play begins with New game or a load. False starts play at once.
    MainMenuAtStart = true,
    -- The console: the key bound to CONSOLE (~) opens it over the game (paused meanwhile); it
    -- runs the Lua lines typed into it in the gameplay context and shows its input line and the
    -- last four lines of its output at the top of the window.
    ConsoleEnabled = true,
    -- Sound: the loudness of the music and of the sound effects (0 to 1), and how many sounds
    -- may play at once (QVSounds.lua).
    MusicVolume = 0.5,
    SoundVolume = 1.0,
    MaxSoundCount = 50,
}
