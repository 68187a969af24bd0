-- The interior tilesets: the art kits interiors are built from. Each names the file prefix of
-- its piece models in Data\Models (walls, door frames, corners, floors, ceilings and caps, with
-- ".Physics" models for their solid shapes), its storey height and, optionally, a palette that
-- recolours its pieces. The wall patterns of the editor data name these tilesets, and their
-- decorations ("Panel", "GlyphBand" ...) are the styles of the styled wall models.
--
-- "Bridge" is the tileset every interior falls back to for a piece another tileset lacks.
-- "Engineering" is the default hallway tileset of the test rules; the xeno buildings' rules
-- name "XenoHall".
function QVMakeTilesetDefinitions()
    return {
        { Name = "Bridge", DisplayName = "Bridge", FilePrefix = "Bridge" },
        {
            Name = "Engineering",
            DisplayName = "Engineering",
            FilePrefix = "Engineering",
            Palette = {
                Name = "EngineeringTiles",
                { Name = "Lights", EmitColor = QVVector(1.0, 0.6, 0.2), EmitValue = 1.5 },
            },
        },
        {
            Name = "XenoHall",
            DisplayName = "Xeno Hall",
            FilePrefix = "XenoHall",
            Palette = {
                Name = "XenoHallTiles",
                { Name = "Lights", EmitColor = QVVector(0.3, 1.0, 0.7), EmitValue = 2.0, EmitBloom = 1.0 },
            },
        },
    }
end

-- Interior.RegisterTileset stores each tileset and builds its pieces; a state without it (a tool
-- or a test that binds no script interface) only keeps the function.
if Interior and Interior.RegisterTileset and QVVector then
    for _, definition in ipairs(QVMakeTilesetDefinitions()) do
        Interior.RegisterTileset(definition)
    end
end
