-- QVEditorData.lua: the content records that the in-game editor edits, by category and record
-- name. The gameplay context reads it at start through QVLoadLuaDataFile and hands the table to
-- the content manager; the editor's "Export Data" writes it back. Every record carries its own
-- name under "Name". The file runs in an empty environment: constants only.
return {
    -- Particle systems: the game defines its own in DataGameplay\QVParticles.lua; a system
    -- exported from the editor comes back here whole (a vector as its three numbers) and is drawn
    -- in place of the script's.
    ParticleSystems = {},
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
        -- The xeno buildings' walls: bands of glyphs between plain stretches.
        Glyphs = {
            Name = "Glyphs",
            Width = 4,
            Height = 3,
            Tilesets = { "XenoHall", "XenoHall", "XenoHall", "XenoHall", "XenoHall", "XenoHall",
                         "XenoHall", "XenoHall", "XenoHall", "XenoHall", "XenoHall", "XenoHall" },
            Decorations = { "Plain", "Plain", "Plain", "Plain", "GlyphBand", "GlyphRune", "GlyphBand", "GlyphRune",
                            "Plain", "Plain", "Plain", "Plain" },
            Rotations = { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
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
        -- The furniture and cargo an interior's map places: kept while the star system is current
        -- (above mere existence, so the interior fall deleter watches them: one that has left every
        -- room is removed) and never stored, as the interior makes them again from its map.
        PersistenceInteriorItem = {
            Name = "PersistenceInteriorItem", InstantiateLevel = "QV_LOD_CURRENT_STAR_SYSTEM",
            PersistInStorage = false, StoreOnlyAlive = false, Expire = false, ResetPosition = false,
            ResetTime = 0, DeleteTime = 0,
        },
        -- A prop the player can push about and leave far away (the crate on the planet): put in
        -- storage once the player is out of its reach (below high process) and back when the
        -- player comes near again, where it was left; it never expires.
        PersistenceProp = {
            Name = "PersistenceProp", InstantiateLevel = "QV_LOD_HIGH_PROCESS",
            PersistInStorage = true, StoreOnlyAlive = false, Expire = false, ResetPosition = false,
            ResetTime = 0, DeleteTime = 0,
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

    -- Categories whose records come with their own data (physics effects, inventory items) or
    -- from the scans of the texture and shader-cache folders. The texture records of the planet
    -- terrain textures are kept here so the terrain sets below find them when the editor data
    -- loads, before the texture folder is scanned (scripts/make-planet-terrains.py --records).
    PhysicsEffects = {
        -- The blast of a blaster shot's impact (QVBlast, QVItems.lua): a push of the actors
        -- within a few metres and a little damage near it; no particles or sound yet.
        BlasterBlast = { Name = "BlasterBlast", Force = 40, ForceRadius = 2.5, Damage = 1, DamageRadius = 1.5,
            CameraShake = 0, DamageResponsibleActor = false },
    },
    Textures = {
        ["Terrain_Rock.png"] = { Initialized = true, Name = "Terrain_Rock.png", Path = "Terrain_Rock.png", DimensionsX = 64, DimensionsY = 64,
            AverageColorX = 0.4417, AverageColorY = 0.4101, AverageColorZ = 0.3785 },
        ["Terrain_Sand.png"] = { Initialized = true, Name = "Terrain_Sand.png", Path = "Terrain_Sand.png", DimensionsX = 64, DimensionsY = 64,
            AverageColorX = 0.7749, AverageColorY = 0.6913, AverageColorZ = 0.4862 },
        ["Terrain_Snow.png"] = { Initialized = true, Name = "Terrain_Snow.png", Path = "Terrain_Snow.png", DimensionsX = 64, DimensionsY = 64,
            AverageColorX = 0.8942, AverageColorY = 0.9091, AverageColorZ = 0.9372 },
        ["Terrain_Grass.png"] = { Initialized = true, Name = "Terrain_Grass.png", Path = "Terrain_Grass.png", DimensionsX = 64, DimensionsY = 64,
            AverageColorX = 0.2796, AverageColorY = 0.4582, AverageColorZ = 0.2020 },
        ["Terrain_Planet.png"] = { Initialized = true, Name = "Terrain_Planet.png", Path = "Terrain_Planet.png", DimensionsX = 64, DimensionsY = 64,
            AverageColorX = 0.3749, AverageColorY = 0.4296, AverageColorZ = 0.3124 },
        -- Detail textures the render scripts generate with script passes when first asked for (no
        -- file: an empty Path; Scripts\Render\QVTextures.lua): the snow, rock and grass terrains
        -- name them, so they are generated at the start of every game. The average colour is that
        -- of the generated texels (the ground shader divides the detail by it).
        ["Terrain_SnowDetail"] = { Initialized = true, Name = "Terrain_SnowDetail", Path = "", DimensionsX = 128, DimensionsY = 128,
            AverageColorX = 0.8771, AverageColorY = 0.8972, AverageColorZ = 0.9412 },
        ["Terrain_RockDetail"] = { Initialized = true, Name = "Terrain_RockDetail", Path = "", DimensionsX = 128, DimensionsY = 128,
            AverageColorX = 0.4502, AverageColorY = 0.4247, AverageColorZ = 0.3995 },
        ["Terrain_GrassDetail"] = { Initialized = true, Name = "Terrain_GrassDetail", Path = "", DimensionsX = 128, DimensionsY = 128,
            AverageColorX = 0.2998, AverageColorY = 0.4280, AverageColorZ = 0.1806 },
        -- The tiles inventory grid textures are assembled from, written (and these records
        -- printed) by scripts/make-inventory-tiles.py.
        ["InventoryGrid_0.png"] = { Initialized = true, Name = "InventoryGrid_0.png", Path = "InventoryGrid_0.png", DimensionsX = 30, DimensionsY = 30,
            AverageColorX = 0.1569, AverageColorY = 0.2745, AverageColorZ = 0.4314 },
        ["InventoryGrid_1.png"] = { Initialized = true, Name = "InventoryGrid_1.png", Path = "InventoryGrid_1.png", DimensionsX = 30, DimensionsY = 30,
            AverageColorX = 0.2157, AverageColorY = 0.3314, AverageColorZ = 0.4824 },
        ["InventoryGrid_2.png"] = { Initialized = true, Name = "InventoryGrid_2.png", Path = "InventoryGrid_2.png", DimensionsX = 30, DimensionsY = 30,
            AverageColorX = 0.2686, AverageColorY = 0.3825, AverageColorZ = 0.5282 },
        ["InventoryGrid_2a.png"] = { Initialized = true, Name = "InventoryGrid_2a.png", Path = "InventoryGrid_2a.png", DimensionsX = 30, DimensionsY = 30,
            AverageColorX = 0.2745, AverageColorY = 0.3882, AverageColorZ = 0.5333 },
        ["InventoryGrid_3.png"] = { Initialized = true, Name = "InventoryGrid_3.png", Path = "InventoryGrid_3.png", DimensionsX = 30, DimensionsY = 30,
            AverageColorX = 0.3216, AverageColorY = 0.4337, AverageColorZ = 0.5741 },
        ["InventoryGrid_4.png"] = { Initialized = true, Name = "InventoryGrid_4.png", Path = "InventoryGrid_4.png", DimensionsX = 30, DimensionsY = 30,
            AverageColorX = 0.3686, AverageColorY = 0.4792, AverageColorZ = 0.6149 },
        -- The HUD's panels, written (and these records printed) by scripts/make-hud-textures.py.
        ["HUDStatus.png"] = { Initialized = true, Name = "HUDStatus.png", Path = "HUDStatus.png", DimensionsX = 128, DimensionsY = 32,
            AverageColorX = 0.1659, AverageColorY = 0.2704, AverageColorZ = 0.3868 },
        ["HUDEquipment.png"] = { Initialized = true, Name = "HUDEquipment.png", Path = "HUDEquipment.png", DimensionsX = 128, DimensionsY = 32,
            AverageColorX = 0.1659, AverageColorY = 0.2704, AverageColorZ = 0.3868 },
        ["white.png"] = { Initialized = true, Name = "white.png", Path = "white.png", DimensionsX = 8, DimensionsY = 8,
            AverageColorX = 1.0000, AverageColorY = 1.0000, AverageColorZ = 1.0000 },
    },

    -- Planet terrain sets: the terrains a planet's surface is textured with, weighed in order at
    -- every surface sample (an earlier terrain takes its share first). Edges and fades are in
    -- metres (height) and degrees (slope, latitude); a negative NormalFade keeps a terrain on
    -- slopes steeper than its edge. The textures are written by scripts/make-planet-terrains.py.
    -- A texture's scale is its repeat in units of 128 m: each terrain's texture repeats every
    -- 64 m (a metre a texel: finer, and its tiling shows as a grid toward the horizon) and its
    -- detail texture every 3.84 m (6 cm a texel), so the ground at the player's feet shows its
    -- grain and the near ground its patches. The snow, rock and grass detail textures are not
    -- files: the render scripts generate them (Scripts\Render\QVTextures.lua).
    PlanetTerrains = {
        Default = {
            Name = "Default",
            HeightNoiseScale = 50000,
            LatitudeNoiseScale = 10000000,
            PlanetTexture = "Terrain_Planet.png",
            NumTerrains = 4,
            Terrains = {
                {
                    Name = "Snow", Texture = "Terrain_Snow.png", DetailTexture = "Terrain_SnowDetail",
                    DistantTexture = "Terrain_Snow.png", VeryDistantTexture = "Terrain_Snow.png",
                    TextureScale = 0.5, DetailTextureScale = 0.03,
                    LatitudeEdge = 60, LatitudeFade = 8, LatitudeNoiseMult = 10,
                    DiffuseColorX = 0.95, DiffuseColorY = 0.96, DiffuseColorZ = 1.0, SpecularHardness = 80,
                },
                {
                    Name = "Rock", Texture = "Terrain_Rock.png", DetailTexture = "Terrain_RockDetail",
                    DistantTexture = "Terrain_Rock.png", VeryDistantTexture = "Terrain_Rock.png",
                    TextureScale = 0.5, DetailTextureScale = 0.03,
                    NormalEdge = 35, NormalFade = -8,
                    DiffuseColorX = 0.45, DiffuseColorY = 0.42, DiffuseColorZ = 0.4,
                },
                {
                    Name = "Grass", Texture = "Terrain_Grass.png", DetailTexture = "Terrain_GrassDetail",
                    DistantTexture = "Terrain_Grass.png", VeryDistantTexture = "Terrain_Grass.png",
                    TextureScale = 0.5, DetailTextureScale = 0.03,
                    HeightEdge = 40, HeightFade = 20, HeightNoiseMult = 30,
                    DiffuseColorX = 0.3, DiffuseColorY = 0.5, DiffuseColorZ = 0.2,
                },
                {
                    Name = "Sand", Texture = "Terrain_Sand.png", DetailTexture = "Terrain_Sand.png",
                    DistantTexture = "Terrain_Sand.png", VeryDistantTexture = "Terrain_Sand.png",
                    TextureScale = 0.5, DetailTextureScale = 0.03,
                    DiffuseColorX = 0.8, DiffuseColorY = 0.72, DiffuseColorZ = 0.5,
                },
            },
        },
    },
    ShaderCache = {},
    -- Inventory items: the squares an item covers in the inventory grid (EmptyGridSquares lists
    -- the squares of its Width x Height rectangle it leaves free, as X, Y under 0 .. Count - 1)
    -- and its icon: a model drawn with a palette, seen from a camera at minus IconPosition
    -- looking along +Y, the model turned by IconRotation (yaw, pitch, roll in degrees). An item
    -- class names its record with "InventoryType".
    InventoryItems = {
        Blaster = {
            Name = "Blaster", Width = 3, Height = 2,
            EmptyGridSquares = { Count = 1, [0] = { X = 2, Y = 1 } },
            IconModel = "Blaster.qvm", IconPalette = "Hull_Navy",
            IconPositionX = 0, IconPositionY = 0.7, IconPositionZ = 0,
            IconRotationX = 90, IconRotationY = 0, IconRotationZ = 0, IconCameraFOV = 40,
        },
        Laser = {
            Name = "Laser", Width = 3, Height = 2,
            EmptyGridSquares = { Count = 1, [0] = { X = 2, Y = 1 } },
            IconModel = "Blaster.qvm", IconPalette = "Hull_Rust",
            IconPositionX = 0, IconPositionY = 0.7, IconPositionZ = 0,
            IconRotationX = 90, IconRotationY = 0, IconRotationZ = 0, IconCameraFOV = 40,
        },
        Helmet = {
            Name = "Helmet", Width = 2, Height = 2,
            IconModel = "Helmet.qvm", IconPalette = "Hull_Rust",
            IconPositionX = 0, IconPositionY = 0.6, IconPositionZ = 0,
            IconRotationX = 180, IconRotationY = 0, IconRotationZ = 0, IconCameraFOV = 40,
        },
        JumpBoots = {
            Name = "JumpBoots", Width = 2, Height = 2,
            IconModel = "JumpBoots.qvm",
            IconPositionX = 0, IconPositionY = 0.8, IconPositionZ = 0,
            IconRotationX = 45, IconRotationY = 20, IconRotationZ = 0, IconCameraFOV = 40,
        },
        PowerCell = {
            Name = "PowerCell", Width = 1, Height = 2,
            IconModel = "PowerCell.qvm",
            IconPositionX = 0, IconPositionY = 0.6, IconPositionZ = -0.1,
            IconRotationX = 0, IconRotationY = 90, IconRotationZ = 0, IconCameraFOV = 40,
        },
        GrappleHook = {
            Name = "GrappleHook", Width = 2, Height = 2,
            IconModel = "GrappleHook.qvm",
            IconPositionX = 0, IconPositionY = 0.6, IconPositionZ = 0,
            IconRotationX = 90, IconRotationY = 0, IconRotationZ = 0, IconCameraFOV = 40,
        },
        Extinguisher = {
            Name = "Extinguisher", Width = 1, Height = 2,
            IconModel = "PowerCell.qvm", IconPalette = "Hull_Rust",
            IconPositionX = 0, IconPositionY = 0.6, IconPositionZ = -0.1,
            IconRotationX = 0, IconRotationY = 90, IconRotationZ = 0, IconCameraFOV = 40,
        },
    },

    -- Registered categories: records keyed by name, without a "Name" of their own.
    Equipment = {
        -- What each item of QVItems.lua gives while worn and in use, by its inventory name.
        Blaster = { EquipmentGridTypeWeapon = true, EquipmentDamageMult = 1, EquipmentEnergyUseAmount = 2 },
        Laser = { EquipmentGridTypeWeapon = true, EquipmentDamageMult = 1 },
        Helmet = { EquipmentGridTypeHead = true, EquipmentEnergyCapacity = 2 },
        JumpBoots = { EquipmentGridTypeBody = true, EquipmentJumpLevel = 1, EquipmentEnergyCapacity = -2 },
        -- The power cell is switched on while worn and never held, so the grapple hook can take the
        -- tool hand. It drives the suit's two moves: the ground pound and the slide attack.
        PowerCell = { EquipmentGridTypeTool = true, EquipmentTogglable = true, EquipmentEnergyCapacity = 10,
                      EquipmentEnergyRechargeRate = 1, EquipmentGroundPound = 1, EquipmentSlideAttack = 1 },
        GrappleHook = { EquipmentGridTypeTool = true },
        Extinguisher = { EquipmentGridTypeTool = true },
    },
    -- Value animations: a time (seconds) maps to the values keyed there; a number is a number
    -- track, three numbers a colour track, "Events" the names of the events at that time.
    ValueAnims = {
        -- The ball appearing (QVBall, QVProps.lua): it fades in from nothing over two seconds,
        -- slowly at first.
        BallAppearAnim = {
            [0] = { Alpha = 0 },
            [1] = { Alpha = 0.25 },
            [2] = { Alpha = 1 },
        },
        -- The laser's beam (QVLaser, QVItems.lua): a red core with a hot white crest rushing
        -- out along the beam, brightening from nothing in a tenth of a second, with a pulse
        -- fired into it as it starts.
        LaserBeamAnim = {
            [0] = {
                BeamSpeed = 30, WavePulseLength = 0.4, WavePulseLow = 0.3, WavePulseHigh = 1,
                WavePulseRadiusLow = 0.018, WavePulseRadiusHigh = 0.03,
                PulseLength = 0.6, PulseHeight = 1, PulseRadius = 0.06,
                BeamAlpha = 0, BeamTurbulence = 0.004,
                BeamColor1 = { 1, 0.08, 0.04 }, BeamColor2 = { 1, 0.7, 0.6 },
                BeamEmitColor1 = { 0.7, 0.03, 0.01 }, BeamEmitColor2 = { 1, 0.4, 0.3 },
                Events = { "Pulse" },
            },
            [0.1] = { BeamAlpha = 1 },
        },
        -- The grapple hook's line (QVGrappleHook, QVItems.lua): a thin pale-blue cord while it
        -- flies, brighter and tighter once it pulls.
        GrappleBeamAnim = {
            [0] = {
                BeamSpeed = 30, WavePulseLength = 1, WavePulseLow = 0.6, WavePulseHigh = 1,
                WavePulseRadiusLow = 0.012, WavePulseRadiusHigh = 0.018,
                BeamAlpha = 1, BeamTurbulence = 0.02,
                BeamColor1 = { 0.35, 0.6, 1 }, BeamColor2 = { 0.8, 0.9, 1 },
                BeamEmitColor1 = { 0.1, 0.2, 0.5 }, BeamEmitColor2 = { 0.3, 0.4, 0.7 },
            },
        },
        -- The elevator's gravity beam (QVElevator, QVOutpost.lua): a wide, faint column of pale
        -- cyan light with slow waves running down it.
        ElevatorBeamAnim = {
            [0] = {
                BeamSpeed = 2, WavePulseLength = 3, WavePulseLow = 0.5, WavePulseHigh = 1,
                WavePulseRadiusLow = 1.1, WavePulseRadiusHigh = 1.3,
                BeamAlpha = 0.35, BeamTurbulence = 0.01,
                BeamColor1 = { 0.3, 0.8, 1 }, BeamColor2 = { 0.7, 1, 1 },
                BeamEmitColor1 = { 0.05, 0.25, 0.35 }, BeamEmitColor2 = { 0.2, 0.45, 0.55 },
            },
        },
        GrappleBeamPullAnim = {
            [0] = {
                BeamSpeed = 30, WavePulseLength = 1, WavePulseLow = 0.9, WavePulseHigh = 1,
                WavePulseRadiusLow = 0.014, WavePulseRadiusHigh = 0.016,
                BeamAlpha = 1, BeamTurbulence = 0.002,
                BeamColor1 = { 0.5, 0.75, 1 }, BeamColor2 = { 0.9, 0.95, 1 },
                BeamEmitColor1 = { 0.2, 0.35, 0.7 }, BeamEmitColor2 = { 0.5, 0.6, 0.9 },
            },
        },
    },
}
