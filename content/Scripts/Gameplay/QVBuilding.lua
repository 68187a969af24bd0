-- QVBuilding.lua: the xeno building west of the player's start. Its inside is an interior
-- entity: the building's class names the interior generator, the hull's bounds the rooms must lie
-- in, the entrance lobby merged in front of the hull's doorway and the generator's seed (fixed,
-- so every new game has the same layout); the generation context lays the interior out when the
-- building first comes near the player, and the interior hangs at the hull's "InteriorRoot".
-- The ground around the building is flattened once (FlattenTerrain), so that the entrance's floor
-- meets the ground, and the building stands on it (Building) as the terrain's heights arrive.

function QVMakeBuildingClasses()
    -- The interior's own class: the interior entity reads it through the building's
    -- CreateInterior. Its rooms hold air that escapes through the entrance's outside door when
    -- it opens (shown by the "Venting" particles at the door), and it can burn.
    QVBuildingInteriorClass = QVDefineClass("BuildingInterior", {
        Name = "BuildingInterior",
        Components = { "InteriorFire", "RoomPressure" },
        DepressurizeParticles = "Venting",
    })
    QVBuildingClass = QVDefineClass("XenoBuilding", {
        Name = "XenoBuilding",
        Path = "XenoBuildingHull.qvm",
        Components = { "FlattenTerrain", "Building" },
        FlattenTerrainInnerRadius = 16,
        FlattenTerrainOuterRadius = 30,
        InteriorGenerator = "XenoBuildingGenerator",
        BoundsPath = "XenoBuildingHull",
        EntrancePath = QV_XENO_ENTRANCE_MAP,
        InteriorGenSeed = 20611,
    })
    function QVBuildingClass:CreateInterior()
        return QVBuildingInteriorClass:New()
    end
    -- One room entity per room of the generated map (QVInteriorClasses.lua).
    function QVBuildingInteriorClass:CreateRoom()
        return QVRoomClass:New()
    end
end

-- Where the building stands: metres east and north of the player's character on the planet's +z
-- pole (to its west, out of the walker's path and of the view north).
QVBuildingSite = { Offset = QVVector(-48, -6, 0), Height = 2 }

-- Places the building on the planet (its instance) and answers its instance.
function QVPlaceBuilding(planet)
    QVMakeBuildingClasses()
    local engine = planet and planet.Engine
    if not engine then
        return nil
    end
    local site = QVBuildingSite
    local building = QVBuildingClass:New()
    building.Position = QVVector(site.Offset.x, site.Offset.y, TolvarPlanet.Radius + site.Height)
    engine:AddEntityChild(building)
    return building
end
