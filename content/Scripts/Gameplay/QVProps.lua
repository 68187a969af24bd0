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

-- The base of the objects placed in interiors like furniture.
QVWorldObject = QVDefineClass("QVWorldObject", { Name = "QVWorldObject" })

-- The engine's maker of script classes (the interior editor's lights): a class filed under the
-- name whose fields start as a copy of the base class's, named for the entity types by ClassName.
function QVMakeClass(name, baseName)
    local base = QVClasses[baseName] or {}
    local fields = {}
    for key, value in pairs(base) do
        if key ~= "__index" and key ~= "New" then
            fields[key] = value
        end
    end
    fields.ClassName = name
    fields.BaseClass = baseName
    return QVDefineClass(name, fields)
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

-- A crate the start scene keeps a hand on (SceneKey names the scene's field: "SurfaceCrate")
-- carries the key in its encoding, so that the scene finds it again when it comes back, from
-- storage (a new instance of the class) or from a savegame.
function QVCrate:Encode(table)
    if self.SceneKey then
        table:Set("SceneKey", self.SceneKey)
    end
end

function QVCrate:Decode(table)
    self.SceneKey = table:Get("SceneKey", nil)
    if self.SceneKey and StartScene then
        StartScene[self.SceneKey] = self
    end
end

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

-- The viewer carries the camera; the camera is not saved, so a loaded viewer makes it again.
-- It is also the player: it carries items (Inventory), wears and uses them (PlayerEquipment),
-- has the energy they draw on (PlayerEnergy) and holds the weapon in use (ItemHolding, its
-- "WEAPON" slot). Until the player has a body the slot sits behind the camera, so the held
-- weapon stays out of view.
QVViewer = QVDefineClass("Viewer", {
    Name = "Viewer",
    Components = { "Inventory", "PlayerEquipment", "PlayerEnergy", "ItemHolding" },
    HoldingData = {
        { SlotName = "WEAPON", Offset = QVVector(0, -3, 0) },
    },
})

-- The camera's instance stays with the viewer (and the scene): scripts reach the camera through
-- its Engine (AddEntityChild answers that engine object, which goes when the camera goes).
function QVViewer:AddCamera()
    self.Camera = { Name = "Camera", EntityType = "Camera" }
    self.Engine:AddEntityChild(self.Camera)
    return self.Camera
end

-- A loaded viewer makes its camera again; the start scene keeps it only while the player looks
-- through it (StartScene:KeepViewerCamera).
function QVViewer:LoadFinalize()
    self:AddCamera()
end

-- The ball appears as it comes near the player: its model starts see-through and fades in over
-- the value animation BallAppearAnim (QVEditorData.lua), which the render side plays on it each
-- time the model reaches it.
QVBall = QVDefineClass("Ball", { Name = "Ball", Path = "Ball.qvm", Animation = "BallAppearAnim" })

-- Blended from the start, so that the animation's Alpha shows; it ends fully opaque.
function QVBall:OnAttach3D()
    if self.Engine then
        self.Engine:SetAlpha(0)
    end
end

-- A plain object without model or body: what the engine makes for things the render side draws
-- on its own, such as the laser's beams and the elevator's gravity beam. Each belongs to the
-- component that made it, which does not keep it in a savegame and makes a new one after a load:
-- one that comes back from a savegame belongs to nothing, and goes.
QVWorldObject = QVDefineClass("QVWorldObject", { Name = "World Object" })

function QVWorldObject:LoadFinalize()
    if self.Engine then
        self.Engine:MarkForDestruction()
    end
end

-- The lamp: the children the engine makes once, when the lamp first comes near the player: its
-- shade, with a stable identity through its seed.
QVLamp = QVDefineClass("Lamp", { Name = "Lamp", Path = "Lamp.qvm" })

function QVLamp:GetDefaultChildManifest()
    return { { Type = "LampShade", Seed = 1, Position = QVVector(0, 0, 1.1) } }
end

-- The light node under the entity's object; the render side finds it by this name, which must
-- differ from the entity's. The light swings slowly to and fro along x, half a metre each way,
-- as if it hung on a long cord, and the lit sides of the props follow it. Its script moves it
-- through its entity every frame; where it rests and how far it has swung are saved.
QVOverheadLight = QVDefineClass("OverheadLight", {
    Name = "Overhead Light",
    LightAddon = "Bulb",
    Swing = 0.5,
    SwingRate = 0.5,
})

function QVOverheadLight:Update(seconds)
    local engine = self.Engine
    local position = engine:EditorGetPosition()
    self.RestX = self.RestX or position.x
    self.SwingPhase = (self.SwingPhase or 0) + seconds * self.SwingRate
    local x = self.RestX + self.Swing * math.sin(self.SwingPhase)
    engine:SetTranslate(QVVector(x, position.y, position.z))
end

-- The light's colour and reach go to the render side once it shows the entity.
function QVOverheadLight:OnAttach3D()
    self.Engine:SetLight("Bulb", "POINT", QVVector(1.6, 1.45, 1.2), 20, 20)
end

function QVOverheadLight:Encode(table)
    table:Set("RestX", self.RestX)
    table:Set("SwingPhase", self.SwingPhase)
end

function QVOverheadLight:Decode(table)
    self.RestX = table:Get("RestX", nil)
    self.SwingPhase = table:Get("SwingPhase", nil)
end
