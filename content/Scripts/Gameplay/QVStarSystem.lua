-- QVStarSystem.lua: the script classes of the default star system's planet entities: the
-- star, the planet Tolvar and its moon. Each class is its planet definition (QVPlanets.lua)
-- with EntityType "Planet", so the engine makes a planet entity that reads its definition from
-- the instance. Loading this file again updates the classes in place.

-- The class of the name made from the definition table (its fields are copied into the class,
-- so the definition stays as the data script wrote it) and the extra fields.
local function QVDefinePlanetClass(name, definition, fields)
    local class = QVDefineClass(name, definition or {})
    QVMergeTables(class, fields or {})
    class.EntityType = "Planet"
    return class
end

-- The classes, made when a scene places the system (the planet definitions are data scripts,
-- which may be read after this file).
function QVMakeStarSystemClasses()
    QVStarClass = QVDefinePlanetClass("TolvarSunEntity", TolvarStar)
    -- Tolvar orbits the scene's origin far beyond the start scene's props: they stay in open
    -- space (a planet takes in what comes within ten radii of it), and the planet hangs in the
    -- sky to the viewer's left.
    QVPlanetClass = QVDefinePlanetClass("TolvarPlanetEntity", TolvarPlanet, {
        OrbitRadius = 9000000,
        OrbitTime = 100000,
        OrbitInclination = QVVector(math.pi, 0, 0),
        RotationTime = 3000,
        Tilt = QVVector(0, 0.3, 0),
        SurfaceGravity = 1,
    })
    QVMoonClass = QVDefinePlanetClass("TolvarMoonEntity", TolvarMoon)
end

-- Places the star, the planet and its moon in the scene (the parent before its moon, which
-- finds it by name) and answers their instances.
function QVPlaceStarSystem(scene)
    QVMakeStarSystemClasses()
    local star = QVStarClass:New()
    local planet = QVPlanetClass:New()
    local moon = QVMoonClass:New()
    scene:AddEntity(star)
    scene:AddEntity(planet)
    scene:AddEntity(moon)
    return star, planet, moon
end
