return {
    ["ModList"] = {
        [1] = "Beta",
        [2] = "alpha",
    },
}
