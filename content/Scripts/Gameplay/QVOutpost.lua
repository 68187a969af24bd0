-- QVOutpost.lua: the outpost on Tolvar beside the player's start. It is a building: the terrain
-- around it is flattened once (FlattenTerrain, within FlattenTerrainInnerRadius fully and fading
-- out to FlattenTerrainOuterRadius), and it keeps standing on the ground below it (Building) as
-- the terrain's heights arrive. It is also the xenos' spawner of the site: its spawn groups'
-- record (XenoSpawnGroups) starts from InitialComponentData and is saved with the game. At its
-- entrance, on the side facing the start, stands an elevator: a gravity beam hanging from a ring
-- on a mast, which holds the player's character floating while it is in the beam's column.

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
    -- The elevator (ElevatorBeam component): its origin is 3 m above the ground, the beam starts
    -- at the ring 3 m above that and reaches down ElevatorRange (to the ground, or to whatever
    -- stands under it, measured once). A character on the ground under the ring, within
    -- ElevatorEffectRadius of its axis and up to 2 m above the origin, floats: no gravity, its
    -- motion damped, strongest near the axis (ElevatorVelocityDecayStr1 at closeness
    -- ElevatorVelocityDecayPos1 and more, ElevatorVelocityDecayStr2 at the edge), by
    -- ElevatorVelocityDecayExitMult as much while it moves away from the axis, vertically by
    -- ElevatorVelocityDecayVerticalMult times that. Looking up and walking forward lifts it to
    -- the top; walking out sideways lets it down again.
    QVElevatorClass = QVDefineClass("Elevator", {
        Name = "Elevator",
        Path = "Elevator.qvm",
        Components = { "ElevatorBeam" },
        ElevatorRange = 6.5,
        ElevatorEffectRadius = 2.5,
        ElevatorVelocityDecayPos1 = 0.5,
        ElevatorVelocityDecayStr1 = 6,
        ElevatorVelocityDecayStr2 = 3,
        ElevatorVelocityDecayExitMult = 0.5,
        ElevatorVelocityDecayVerticalMult = 1,
        ElevatorBeamAnimation = "ElevatorBeamAnim",
        -- The beam's motes start at the ring.
        ParticlePos = QVVector(0, 0, 3),
    })
end

-- Where the elevator stands in the outpost's frame: its axis 3.2 m out from its north wall (toward
-- the start), its mast against the wall, its origin 3 m above the floor.
QVElevatorSite = QVVector(0, 6.2, 3)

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
    local outpostEngine = engine:AddEntityChild(outpost)
    -- The elevator belongs to the outpost: it stands where the outpost settles, and is saved
    -- with it.
    if outpostEngine then
        outpost.Elevator = QVMergeTables(QVElevatorClass:New(), { Position = QVElevatorSite })
        outpostEngine:AddEntityChild(outpost.Elevator)
    end
    return outpost
end
