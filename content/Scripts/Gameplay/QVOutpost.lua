-- QVOutpost.lua: the outpost on Tolvar beside the player's start. It is a building: the terrain
-- around it is flattened once (FlattenTerrain, within FlattenTerrainInnerRadius fully and fading
-- out to FlattenTerrainOuterRadius), and it keeps standing on the ground below it (Building) as
-- the terrain's heights arrive. It is also the xenos' spawner of the site: its spawn groups'
-- record (XenoSpawnGroups) starts from InitialComponentData and is saved with the game.

function QVMakeOutpostClasses()
    QVOutpostClass = QVDefineClass("Outpost", {
        Name = "Outpost",
        Path = "Outpost.qvm",
        Components = { "FlattenTerrain", "Building", "XenoSpawnGroups" },
        FlattenTerrainInnerRadius = 10,
        FlattenTerrainOuterRadius = 24,
        XenoSpawnGeneratorName = "XenoBuildingEnemies",
        XenoSpawnGroupCapacity = 3,
        InitialComponentData = {
            XenoSpawnGroups = { GroupIndex = 0, GroupCount = 1 },
        },
    })
end

-- Where the outpost stands: metres east and north of the player's character on the planet's +z
-- pole (behind it and to its right, away from the walker's path).
QVOutpostSite = { Offset = QVVector(18, -20, 0), Height = 3 }

-- Places the outpost on the planet (its instance) and answers its instance.
function QVPlaceOutpost(planet)
    QVMakeOutpostClasses()
    local engine = planet and planet.Engine
    if not engine then
        return nil
    end
    local site = QVOutpostSite
    local outpost = QVOutpostClass:New()
    outpost.Position = QVVector(site.Offset.x, site.Offset.y, TolvarPlanet.Radius + site.Height)
    engine:AddEntityChild(outpost)
    return outpost
end
