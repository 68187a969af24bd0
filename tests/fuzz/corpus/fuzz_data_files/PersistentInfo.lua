return {
    ["CurrentProfile"] = "DefaultProfile",
    ["WindowPositionX"] = 150,
    ["WindowPositionY"] = 75,
}
