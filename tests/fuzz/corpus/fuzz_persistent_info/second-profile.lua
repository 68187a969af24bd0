return {
    ["CurrentProfile"] = "Second",
}
