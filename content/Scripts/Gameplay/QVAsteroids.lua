-- QVAsteroids.lua: the default star system's asteroid belt. The belt (EntityType "AsteroidBelt")
-- is a ring round the scene's origin, inside Tolvar's orbit; the engine keeps the stretch of it
-- near the player filled with asteroids, one degree of the ring per bucket, and asks the belt's
-- MakeAsteroidClass for each asteroid of a bucket. The start scene's viewer is far from the ring:
-- the rocks are there for a ship that flies out to it.

-- A number in [0, 1) from the bucket, the slot and a salt, the same every time: an asteroid made
-- again in its slot (after it was unloaded, or in a loaded game) lies where it lay before.
local function QVAsteroidNoise(bucket, slot, salt)
    local x = math.sin(bucket * 12.9898 + slot * 78.233 + salt * 37.719) * 43758.5453
    return x - math.floor(x)
end

function QVMakeAsteroidClasses()
    -- One rock (Asteroid.qvm, about 40 m across); it drifts with the belt and has no body.
    QVAsteroidClass = QVDefineClass("Asteroid", {
        Name = "Asteroid",
        Path = "Asteroid.qvm",
    })
    QVAsteroidBeltClass = QVDefineClass("TolvarAsteroidBelt", {
        Name = "Asteroid Belt",
        EntityType = "AsteroidBelt",
        -- Metres from the origin to the middle of the ring; the player within PlayerDistanceMin
        -- of the ring has the buckets within BucketSpan degrees of it filled.
        Radius = 3000000,
        PlayerDistanceMin = 100000,
        BucketSpan = 2,
        -- How far the rocks of the ring spread across it and above and below it.
        Width = 20000,
        Thickness = 4000,
    })

    -- The asteroid of a bucket's slot: somewhere in the bucket's degree of the ring, spread across
    -- the ring's width and thickness, turned its own way.
    function QVAsteroidBeltClass:MakeAsteroidClass(slot, bucket)
        local asteroid = QVAsteroidClass:New()
        local angle = math.rad(bucket - 0.5 + QVAsteroidNoise(bucket, slot, 1))
        local radius = self.Radius + (QVAsteroidNoise(bucket, slot, 2) - 0.5) * self.Width
        local height = (QVAsteroidNoise(bucket, slot, 3) - 0.5) * self.Thickness
        asteroid.Position = QVVector(radius * math.cos(angle), radius * math.sin(angle), height)
        asteroid.Rotation = QVVector(QVAsteroidNoise(bucket, slot, 4) * 6.28, QVAsteroidNoise(bucket, slot, 5) * 3.14, 0)
        return asteroid
    end
end

-- Places the belt in the scene and answers its instance.
function QVPlaceAsteroidBelt(scene)
    QVMakeAsteroidClasses()
    local belt = QVAsteroidBeltClass:New()
    scene:AddEntity(belt)
    return belt
end
