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
    -- The atmosphere: a blue day sky, orange towards a low sun, a faint glow at night; in
    -- daylight the air hides the stars (the filter colours are what is left of the sky behind).
    AtmosphereAltitude = 60000,
    AtmosphereDensity = 1.5,
    AtmosphereScatterColor1 = QVVector(0.35, 0.55, 1.0),
    AtmosphereScatterColor2 = QVVector(1.0, 0.55, 0.25),
    AtmosphereFilterColor1 = QVVector(0.05, 0.06, 0.08),
    AtmosphereFilterColor2 = QVVector(0.3, 0.25, 0.25),
    LightingAtmosphereNightColor = QVVector(0.01, 0.012, 0.03),
    -- The planet's own tint of its terrain colours (half of it on the ground): without one the
    -- ground would be drawn at half its colour.
    LightingPlanetColor = QVVector(0.95, 0.97, 0.92),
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

-- The system's star. A star stands still at its StarPosition (scene frame, metres). Its
-- StarLight lights the planets (their terrain and atmosphere read it) and every object of the
-- scene, the start scene's props included; LightingStarColor is the colour of its disc.
TolvarStar = TolvarStar or {
    Name = "Tolvar Sun",
    IsStar = true,
    StarLight = QVVector(1.0, 0.96, 0.9),
    LightingStarColor = QVVector(1.0, 0.95, 0.85),
    Radius = 40000000,
    StarPosition = QVVector(-2000000000, -1500000000, 600000000),
    AtmosphereAltitude = 0,
    SurfaceGravity = 0,
    Seed = 11,
    DiffuseMapSize = 64,
}

-- The moon of Tolvar: a small airless body on a close orbit around its Parent planet, whose
-- spin it follows.
TolvarMoon = TolvarMoon or {
    Name = "Tolvar Moon",
    Parent = "Tolvar",
    Radius = 150000,
    OrbitRadius = 2200000,
    OrbitTime = 4000,
    OrbitInclination = QVVector(0, 0.2, 0),
    RotationTime = 4000,
    AtmosphereAltitude = 0,
    AtmosphereDensity = 0,
    SurfaceGravity = 0.17,
    Seed = 907,
    PlanetTerrainName = "Default",
    TerrainShader = "TolvarPlanetTerrain.fx",
    ColorShader = "TolvarPlanetColor.fx",
    DiffuseMapSize = 128,
    LightingPlanetColor = QVVector(0.9, 0.9, 0.9),
    GenerationVars = {
        { 5, 4.0, 2.1, 0.45 },
        { 1500, 900, 24, 12.0 },
        { 0.40, 0.40, 0.42 },
        { 0.55, 0.54, 0.52 },
        { 0.70, 0.70, 0.72 },
    },
}
