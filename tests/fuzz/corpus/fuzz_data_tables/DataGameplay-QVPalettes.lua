-- The palettes of the game, loaded with the gameplay context's data scripts. A palette recolours
-- models without new model files: each entry names a material slot and gives the values that
-- replace those of every material slot of that name. Values an entry leaves out stay as the
-- material has them. Colours are vectors (r, g, b from 0 to 1).
--
-- Entries may give Diffuse, Specular, SpecularHardness, BacksideColor, EmitColor, EmitValue and
-- EmitBloom.
function QVMakePaletteDefinitions()
    return {
        {
            Name = "Hull_Rust",
            { Name = "Hull", Diffuse = QVVector(0.45, 0.22, 0.12), Specular = QVVector(0.2, 0.15, 0.1), SpecularHardness = 12 },
            { Name = "Trim", Diffuse = QVVector(0.3, 0.28, 0.25) },
        },
        {
            Name = "Hull_Navy",
            { Name = "Hull", Diffuse = QVVector(0.12, 0.18, 0.35), Specular = QVVector(0.5, 0.5, 0.6), SpecularHardness = 60 },
            { Name = "Trim", Diffuse = QVVector(0.85, 0.85, 0.8) },
            { Name = "Lights", EmitColor = QVVector(0.4, 0.6, 1.0), EmitValue = 2.0, EmitBloom = 1.5 },
        },
        {
            Name = "Alarm",
            { Name = "Lights", Diffuse = QVVector(1.0, 0.1, 0.05), EmitColor = QVVector(1.0, 0.1, 0.05), EmitValue = 4.0 },
        },
    }
end

-- The engine's System.CreatePalette registers a palette under its name; a state without it (a
-- tool or a test that binds no script interface) only keeps the function.
if System and System.CreatePalette and QVVector then
    for _, definition in ipairs(QVMakePaletteDefinitions()) do
        System.CreatePalette(definition)
    end
end
