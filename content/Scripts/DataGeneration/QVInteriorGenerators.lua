-- The interior generators of the generation context, by name: the production that lays out the
-- interior's rooms (a production of the rule files, called with the interior and its airlock
-- path) and the entrance room, in world cell coordinates of the interior's bounds (cell (0, 0, 0)
-- is the doorway in front of the hull's "InteriorRoot"). Corridors may run into the soft
-- entrance cells.

XenoBuildingGenerator = {
    ProductionName = "XenoBuildingInterior",
    EntranceAgent = {
        Coord = QVVector(0, 0, 0),
        SoftEntranceCoords = { QVVector(-1, 1, 0), QVVector(0, 1, 0) },
    },
}

XenoMineGenerator = {
    ProductionName = "XenoMineInterior",
    EntranceAgent = {
        Coord = QVVector(0, 0, 0),
        SoftEntranceCoords = { QVVector(0, 1, 0) },
    },
}
