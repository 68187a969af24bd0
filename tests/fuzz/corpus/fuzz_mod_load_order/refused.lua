return {
    ["ModList"] = {
        [1] = "..\\Outside",
        [2] = "Linked",
        [3] = "Missing",
    },
}
