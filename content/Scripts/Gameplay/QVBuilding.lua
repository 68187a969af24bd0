-- QVBuilding.lua: the xeno building west of the player's start. Its inside is an interior
-- entity: the building's class names the interior generator, the hull's bounds the rooms must lie
-- in, the entrance lobby merged in front of the hull's doorway and the generator's seed (fixed,
-- so every new game has the same layout); the generation context lays the interior out when the
-- building first comes near the player, and the interior hangs at the hull's "InteriorRoot".
-- The ground around the building is flattened once (FlattenTerrain), so that the entrance's floor
-- meets the ground, and the building stands on it (Building) as the terrain's heights arrive.
-- Outside, the hull's own walls stand in the planet's physics world (its mesh, the doorway open):
-- without a "Physics" table the building would be a solid box around the whole hull, platform
-- included, shutting its doorway to everyone outside.

function QVMakeBuildingClasses()
    -- The interior's own class: the interior entity reads it through the building's
    -- CreateInterior. Its rooms hold air that escapes through the entrance's outside door when
    -- it opens (shown by the "Venting" particles at the door), and it can burn.
    QVBuildingInteriorClass = QVDefineClass("BuildingInterior", {
        Name = "BuildingInterior",
        Components = { "InteriorFire", "RoomPressure" },
        DepressurizeParticles = "Venting",
    })
    -- A xeno building of the name whose interior the generator lays out from the seed.
    local function xenoBuilding(name, seed)
        return QVDefineClass(name, {
            Name = name,
            Path = "XenoBuildingHull.qvm",
            Physics = { ShapeType = "Mesh" },
            Components = { "FlattenTerrain", "Building" },
            FlattenTerrainInnerRadius = 16,
            FlattenTerrainOuterRadius = 30,
            InteriorGenerator = "XenoBuildingGenerator",
            BoundsPath = "XenoBuildingHull",
            EntrancePath = QV_XENO_ENTRANCE_MAP,
            InteriorGenSeed = seed,
        })
    end
    QVBuildingClass = xenoBuilding("XenoBuilding", 20611)
    function QVBuildingClass:CreateInterior()
        return QVBuildingInteriorClass:New()
    end
    -- The xeno building on the moon: the same hull, entrance and generator, laid out from a seed
    -- of its own, so its rooms differ from the planet building's. Its interior is of the same
    -- class (air, fire).
    QVMoonBuildingClass = xenoBuilding("XenoMoonBuilding", 53017)
    QVMoonBuildingClass.CreateInterior = QVBuildingClass.CreateInterior
    -- One room entity per room of the generated map (QVInteriorClasses.lua).
    function QVBuildingInteriorClass:CreateRoom()
        return QVRoomClass:New()
    end
end

-- Where the building stands: metres east and north of the player's character on the planet's +z
-- pole (to its west, out of the walker's path and of the view north).
QVBuildingSite = { Offset = QVVector(-48, -6, 0), Height = 2 }

-- Places a new entity (made by newEntity) on the planet (its instance) at a site of the start
-- area ({ Offset, Height } over the mean radius) and answers it; nil without the planet's engine.
function QVPlaceAtPlanetSite(planet, site, newEntity)
    local engine = planet and planet.Engine
    if not engine then
        return nil
    end
    local entity = newEntity()
    entity.Position = QVVector(site.Offset.x, site.Offset.y, TolvarPlanet.Radius + site.Height)
    engine:AddEntityChild(entity)
    return entity
end

-- Places the building on the planet (its instance) and answers its instance.
function QVPlaceBuilding(planet)
    QVMakeBuildingClasses()
    return QVPlaceAtPlanetSite(planet, QVBuildingSite, function() return QVBuildingClass:New() end)
end

-- Where the moon's building stands: this many metres straight ahead of the player's character
-- where it first stands on the moon, its doorway facing the character. The moon is reached from
-- wherever the planet and the moon stand on their orbits, so the landing place is not known
-- before; the building rises where the player lands. The ground is flattened 30 m round it: a
-- shuttle parked beside the character stays clear of that.
QVMoonBuildingSite = { Ahead = 60 }

-- The vector laid flat on the ground whose up is the unit vector: its part along up taken away.
local function QVFlattenOnGround(vector, up)
    return vector:Minus(up:Times(vector:Dot(up)))
end

-- Places the moon's building on the moon (its instance) ahead of the character (its engine
-- entity, standing on the moon) and answers its instance.
function QVPlaceMoonBuilding(moon, character)
    QVMakeBuildingClasses()
    local engine = moon and moon.Engine
    if not (engine and character) then
        return nil
    end
    -- The character's place in the moon's frame and its forward axis laid flat on the ground
    -- (its up, should it look straight up or down).
    local placement = engine:GetTransformTo(character)
    local at = placement:GetTranslate()
    local up = at:Unit()
    local ahead = QVFlattenOnGround(placement:GetForward(), up)
    if ahead:Length() < 0.1 then
        ahead = QVFlattenOnGround(placement:GetUp(), up)
    end
    ahead = ahead:Unit()
    local site = at:Plus(ahead:Times(QVMoonBuildingSite.Ahead))
    local building = QVMoonBuildingClass:New()
    building.Position = site
    engine:AddEntityChild(building)
    -- The moon stands the building upright, its forward axis the moon's own laid flat on the
    -- ground there; it is turned about its up axis so that its forward axis points away from the
    -- character, which then faces the doorway in its south wall.
    local siteUp = site:Unit()
    local forward = QVFlattenOnGround(QVVector(0, 1, 0), siteUp)
    if building.Engine and forward:Length() > 0.1 then
        forward = forward:Unit()
        local right = QVVector(0, 0, 0)
        right:Cross(forward, siteUp)
        building.Engine:PrependYawPitchRoll(math.atan2(-ahead:Dot(right), ahead:Dot(forward)), 0, 0)
    end
    return building
end
