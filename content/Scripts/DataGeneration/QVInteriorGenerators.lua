-- The interior generators of the generation context, by name: the production that lays out the
-- interior's rooms (a production of the rule files, called with the interior and its airlock
-- path) and the entrance room, in world cell coordinates of the interior's bounds (cell (0, 0, 0)
-- is the doorway in front of the hull's "InteriorRoot"). Corridors may run into the soft
-- entrance cells: the building's cells just past the entrance room's inner edge. The xeno
-- buildings' entrance room (the hand-made map XenoEntrance.qvi) takes the cells x -1 to 0, y 0
-- to 1, which are held for it before the rooms are laid out, so their soft cells are the two in
-- front of it at y 2.

XenoBuildingGenerator = {
    ProductionName = "XenoBuildingInterior",
    EntranceAgent = {
        Coord = QVVector(0, 0, 0),
        SoftEntranceCoords = { QVVector(-1, 2, 0), QVVector(0, 2, 0) },
    },
}

XenoMineGenerator = {
    ProductionName = "XenoMineInterior",
    EntranceAgent = {
        Coord = QVVector(0, 0, 0),
        SoftEntranceCoords = { QVVector(0, 1, 0) },
    },
}
