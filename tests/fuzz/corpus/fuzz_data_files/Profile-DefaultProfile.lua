return {
    ["GamepadBindings"] = {
    },
    ["KeyBindings"] = {
        ["LOOK_LEFT"] = "KEY_J",
    },
    ["Name"] = "DefaultProfile",
    ["Options"] = {
        ["ConsoleEnabled"] = true,
        ["MaxFramerate"] = 45,
        ["SaveBackupCount"] = 5,
    },
}
