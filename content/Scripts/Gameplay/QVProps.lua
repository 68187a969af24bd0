-- QVProps.lua: the script classes of the props the start scene is built from.
--
-- A class is a table filed in QVClasses under its FullName; its instances (made with New) look
-- up in it what they do not hold themselves, so a scene can place an instance with its own
-- Position and Rotation. Loading this file again updates the classes in place, and the
-- instances already in the scene see the change.

-- Files the class fields under the name (keeping the table a reload finds) and returns the class.
-- The other class files (QVStarSystem.lua) make their classes with it too.
function QVDefineClass(name, fields)
    local class = QVClasses[name] or {}
    QVMergeTables(class, fields)
    class.FullName = name
    class.__index = class
    function class:New()
        return setmetatable({}, self)
    end
    QVClasses[name] = class
    return class
end

-- A wooden crate of one metre. Physics simulates it: its body is a box around its model, which
-- the scene's physics world moves and which moves the crate. Without gravity in the scene's
-- space it stays where it is put unless something pushes it; it does not bounce, and it slows
-- down slowly on its own.
QVCrate = QVDefineClass("Crate", {
    Name = "Crate",
    Path = "Crate.qvm",
    Physics = {
        ShapeType = "Box",
        MotionType = "QV_MOTION_SIMULATED",
        Mass = 20,
        Restitution = 0,
        LinearDamping = 0.5,
        AngularDamping = 0.5,
    },
})

-- The ground the props stand on: no model, only a fixed box whose top is the plane z = -0.5
-- (the bottom of the crate).
QVFloor = QVDefineClass("Floor", {
    Name = "Floor",
    Physics = {
        ShapeType = "Box",
        ExtentLow = QVVector(-20, -20, -1.5),
        ExtentHigh = QVVector(20, 20, -0.5),
    },
})
