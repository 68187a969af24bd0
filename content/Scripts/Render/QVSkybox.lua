-- The skybox generator: the render context generates the six skybox faces from this table
-- (a planet definition drawn by the planet pass in its skybox mode) when a face file is missing
-- from the texture folder, or when a script asks for it with
-- System.SetSkyboxGenerator("TolvarSkybox", true). Shaders\TolvarPlanetColor.fx
-- (PSSkyboxColors) explains GenerationVars. Tilt (yaw, pitch, roll in radians) turns the cube.
TolvarSkybox = TolvarSkybox or {
    Name = "TolvarSkybox",
    Seed = 2718,
    Tilt = QVVector(0.35, 0.2, 0),
    ColorShader = "TolvarPlanetColor.fx",
    GenerationVars = {
        -- nebula: octaves, frequency, lacunarity, gain
        { 5, 1.6, 2.1, 0.55 },
        -- stars: share of cells with a star, brightness power, peak brightness, cell size (texels)
        { 0.05, 5.0, 1.6, 2.0 },
        -- nebula colour
        { 0.05, 0.035, 0.09 },
        -- hottest and coolest star colours
        { 0.75, 0.85, 1.0 },
        { 1.0, 0.82, 0.62 },
    },
}
