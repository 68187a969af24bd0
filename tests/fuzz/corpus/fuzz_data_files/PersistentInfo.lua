return {
    ["CurrentProfile"] = "DefaultProfile",
    ["WindowPositionX"] = 0,
    ["WindowPositionY"] = 0,
}
