-- The planet definitions of the default star system, as planet class tables: size, the
-- terrain set that textures the surface (PlanetTerrains in Data\QVEditorData.lua), and the
-- effect files and values that generate the surface on the GPU (Shaders\TolvarPlanet.fxh
-- explains GenerationVars). A planet entity reads its definition from its class table.
TolvarPlanet = TolvarPlanet or {
    Name = "Tolvar",
    Radius = 600000,
    Seed = 4172,
    PlanetTerrainName = "Default",
    TerrainShader = "TolvarPlanetTerrain.fx",
    ColorShader = "TolvarPlanetColor.fx",
    DiffuseMapSize = 256,
    GenerationVars = {
        -- octaves, frequency, lacunarity, gain
        { 6, 3.0, 2.03, 0.5 },
        -- amplitude (m), basin depth (m), basin count, basin sharpness (1 / radius)
        { 2500, 1200, 48, 9.0 },
        -- lowland, highland and polar colours
        { 0.32, 0.42, 0.22 },
        { 0.52, 0.47, 0.40 },
        { 0.92, 0.94, 0.97 },
    },
}
