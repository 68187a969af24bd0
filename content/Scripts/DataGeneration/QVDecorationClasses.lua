-- The decoration classes of interior generation, by name (an entity type's Generation names
-- one). Distances are in cells of the interior grid except Placement's Offset and Radius, which
-- are in metres; Rotation and RotationRange are in turns.
--   Tags: "CeilingItem" (placed first, on the ceiling), "FloorItem" (placed next; may stand in
--     front of doors); any other class is furniture, placed last.
--   Placement: the ways the decoration may be placed, chosen by Weight: Parent = "Float" (a
--     free spot found by local search), "Wall" (against a wall; Offset.y pushes it out, Offset.z
--     lifts it), "Random" (a random floor spot) or a tag (on a placed decoration of that tag).
--   Radius, ExcludeFactor, WallAvoidFactor, WallAvoidRadiusMult, DoorAttraction: how a free
--     spot is scored; Priority: placement order within a group (higher first).
-- The gameplay state loads this file too, for the interiors its scripts generate.

QVClasses = QVClasses or {}

-- Lights hung on the walls, one per room or more in large rooms.
QVClasses["Generation.WallLight"] = {
    Radius = 3,
    Priority = 2,
    Placement = { { Parent = "Wall", Offset = QVVector(0, 0, 1.5) } },
}

-- Standing furniture, kept off the walls and away from each other.
QVClasses["Generation.Furniture"] = {
    Radius = 0.6,
    WallAvoidFactor = 0.5,
    WallAvoidRadiusMult = 2,
    Placement = {
        { Parent = "Float", Weight = 3 },
        { Parent = "Wall", Weight = 1 },
    },
}

-- Panels and carvings on the walls.
QVClasses["Generation.WallItem"] = {
    Radius = 0.5,
    Placement = { { Parent = "Wall", Offset = QVVector(0, 0, 1), RotationRange = 0 } },
}

-- Small things on the floor, anywhere, doorways included.
QVClasses["Generation.FloorClutter"] = {
    Radius = 0.3,
    Tags = { "FloorItem" },
    Placement = { { Parent = "Random", RotationRange = 0.5 } },
}

-- Every character: somewhere free, drawn a little towards the doors.
QVClasses["Generation.CharacterDefault"] = {
    Radius = 0.4,
    DoorAttraction = 0.2,
    Placement = { { Parent = "Float" } },
}
