return {
    ["GamepadBindings"] = {
    },
    ["KeyBindings"] = {
        ["CONSOLE"] = "KEY_F1",
        ["LOOK_LEFT"] = "KEY_J",
        ["USE"] = 18,
    },
    ["Name"] = "DefaultProfile",
    ["Options"] = {
        ["ConsoleEnabled"] = true,
        ["MaxFramerate"] = 45,
        ["ResolutionWidth"] = 1024,
        ["ResolutionHeight"] = 768,
        ["SaveBackupCount"] = 5,
    },
}
