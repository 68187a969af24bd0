-- QVEditorData.lua: the content records that the in-game editor edits, by category and record
-- name. The gameplay context reads it at start through QVLoadLuaDataFile and hands the table to
-- the content manager; the editor's "Export Data" writes it back. Every record carries its own
-- name under "Name". The file runs in an empty environment: constants only.
return {
    -- Wall patterns: a grid of Width x Height tiles, each a tileset, a decoration and a rotation.
    -- The arrays list the tiles row by row from the bottom: key x + y * Width + 1.
    WallPatterns = {
        BridgePanels = {
            Name = "BridgePanels",
            Width = 4,
            Height = 2,
            Tilesets = { "Bridge", "Bridge", "Bridge", "Bridge", "Bridge", "Bridge", "Bridge", "Bridge" },
            Decorations = { "Panel", "Plain", "Panel", "Plain", "Vent", "Plain", "Vent", "Plain" },
            Rotations = { 0, 0, 0, 0, 0, 0, 0, 0 },
        },
        BridgeVents = {
            Name = "BridgeVents",
            Width = 3,
            Height = 1,
            Tilesets = { "Bridge", "Bridge", "Bridge" },
            Decorations = { "Plain", "Vent", "Plain" },
            Rotations = { 0, 0, 0 },
        },
        BridgePipes = {
            Name = "BridgePipes",
            Width = 2,
            Height = 3,
            Tilesets = { "Bridge", "Bridge", "Bridge", "Bridge", "Bridge", "Bridge" },
            Decorations = { "Pipes", "Pipes", "Plain", "Plain", "Pipes", "Pipes" },
            Rotations = { 0, 180, 0, 0, 0, 180 },
        },
    },

    -- Fog: a colour, how quickly it thickens with distance (Slope) and how dense it is.
    Fog = {
        Clear = { Name = "Clear", Red = 0, Green = 0, Blue = 0, Slope = 1, Density = 0 },
        InteriorHaze = { Name = "InteriorHaze", Red = 0.55, Green = 0.6, Blue = 0.65, Slope = 1, Density = 0.02 },
        Smoke = { Name = "Smoke", Red = 0.2, Green = 0.2, Blue = 0.22, Slope = 1.5, Density = 0.15 },
        ToxicGas = { Name = "ToxicGas", Red = 0.35, Green = 0.6, Blue = 0.2, Slope = 2, Density = 0.1 },
    },

    -- Persistence profiles: from which lifecycle level a stored entity comes back, whether it
    -- is kept in storage when unloaded, and whether and when it expires or is deleted (seconds).
    PersistenceProfile = {
        PersistenceActor = {
            Name = "PersistenceActor", InstantiateLevel = "QV_LOD_HIGH_PROCESS",
            PersistInStorage = true, StoreOnlyAlive = true, Expire = false, ResetPosition = false,
            ResetTime = 0, DeleteTime = 0,
        },
        PersistenceBuilding = {
            Name = "PersistenceBuilding", InstantiateLevel = "QV_LOD_CURRENT_PLANET",
            PersistInStorage = true, StoreOnlyAlive = false, Expire = false, ResetPosition = false,
            ResetTime = 0, DeleteTime = 0,
        },
        PersistencePlanetwide = {
            Name = "PersistencePlanetwide", InstantiateLevel = "QV_LOD_CURRENT_PLANET",
            PersistInStorage = true, StoreOnlyAlive = false, Expire = false, ResetPosition = false,
            ResetTime = 0, DeleteTime = 0,
        },
        PersistenceVehicle = {
            Name = "PersistenceVehicle", InstantiateLevel = "QV_LOD_CURRENT_STAR_SYSTEM",
            PersistInStorage = true, StoreOnlyAlive = false, Expire = false, ResetPosition = false,
            ResetTime = 0, DeleteTime = 0,
        },
        PersistenceVehicleFollower = {
            Name = "PersistenceVehicleFollower", InstantiateLevel = "QV_LOD_CURRENT_STAR_SYSTEM",
            PersistInStorage = true, StoreOnlyAlive = true, Expire = false, ResetPosition = true,
            ResetTime = 60, DeleteTime = 0,
        },
        PersistenceDroppedItem = {
            Name = "PersistenceDroppedItem", InstantiateLevel = "QV_LOD_HIGH_PROCESS",
            PersistInStorage = true, StoreOnlyAlive = false, Expire = true, ResetPosition = false,
            ResetTime = 0, DeleteTime = 600,
        },
    },

    -- Material types and forms: names that other records refer to.
    MaterialType = {
        Metal = { Name = "Metal" },
        Stone = { Name = "Stone" },
        Wood = { Name = "Wood" },
        Glass = { Name = "Glass" },
        Plastic = { Name = "Plastic" },
        Organic = { Name = "Organic" },
    },
    MaterialForm = {
        Solid = { Name = "Solid" },
        Plate = { Name = "Plate" },
        Rod = { Name = "Rod" },
        Powder = { Name = "Powder" },
        Liquid = { Name = "Liquid" },
        Gas = { Name = "Gas" },
    },

    -- Categories whose records come with their own data (physics effects, planet terrains,
    -- inventory items) or from the scans of the texture and shader-cache folders.
    PhysicsEffects = {},
    Textures = {},
    PlanetTerrains = {},
    ShaderCache = {},
    InventoryItems = {},

    -- Registered categories: records keyed by name, without a "Name" of their own.
    Equipment = {},
    ValueAnims = {},
}
