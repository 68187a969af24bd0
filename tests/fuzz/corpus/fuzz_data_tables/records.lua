return {
    Fog = { Haze = { Name = "Haze", Red = 0.5, Green = 0.5, Blue = 0.5, Slope = 1, Density = 0.1 } },
    Planet = { Name = "Tolvar", Radius = 600000, Tilt = { 0.1, 0, 0 }, GenerationVars = { { 1, 2, 3, 4 }, [0] = { 5 } },
               DiffuseMapSize = 64, IsStar = false, Seed = 7 },
    ValuesAnim = { [0] = { Alpha = 1, Position = { 1, 2, 3 }, Events = { "Start" } }, [1.5] = { Alpha = 0 } },
    Equipment = { Boots = { EquipmentTogglable = true, EquipmentJumpLevel = 2 } },
    ShaderCache = { A = { Name = "A", Path = "Shaders\\ShaderCache\\A.qvs", TimeHigh = 1, TimeLow = 2 } },
}
