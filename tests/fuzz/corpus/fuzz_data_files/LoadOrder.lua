return {
    ["ModList"] = {
        [1] = "mymod",
    },
}
