-- QVInteriorClasses.lua: the script classes of the parts of an interior the engine makes from
-- its map: its rooms and its doors.
--
-- The classes are made when the start scene is built or made anew for a loaded game (QVGame.lua).
--
-- A room (EntityType "Room") is made by the interior for each room of its map; the interior's
-- "CreateRoom" answers a new instance of QVRoomClass. The engine builds the room's geometry,
-- its portals and its links to the neighbouring rooms itself.
--
-- A door (EntityType "Door") is placed from the map's door objects under its class name ("Door",
-- "XenoDoor", the entity types the interior rule files name), filed as "Items." + that name like
-- every object an interior map places. It swings open in 1 / OpenSpeed
-- seconds, lets things through once more than 90 % open, and closes by itself once both the
-- player and the actor that opened it are farther than ActorAutoCloseDist. It opens by itself for
-- the player coming nearer than OpenDist. SetAnimation slides the leaf sideways by its width as
-- the door opens (factor 0 shut, 1 open).

-- Slides the door's leaf across the opening by the open factor.
local function QVSlideDoorLeaf(self, factor)
    local engine = self.Engine
    if engine then
        engine:SetPartTranslate("Door", QVVector(factor * (self.LeafWidth or 2), 0, 0))
    end
end

-- Opens the door for the player coming nearer than OpenDist (its auto-close shuts it behind
-- them). Only the coming near opens it: a door a script shuts stays shut while the player waits.
local function QVOpenDoorForPlayer(self)
    local engine = self.Engine
    local player = System.GetPlayerControlActor()
    local playerEngine = player and player.Engine
    local near = engine ~= nil and playerEngine ~= nil
        and engine:GetLocalDistanceTo(playerEngine) < (self.OpenDist or 3)
    if near and not self.PlayerNear and not engine:GetOpening() then
        engine:OpenDoor(playerEngine)
    end
    self.PlayerNear = near
end

function QVMakeInteriorClasses()
    QVRoomClass = QVDefineClass("Room", {
        Name = "Room",
        EntityType = "Room",
    })
    -- What every door class shares: the sliding leaf (Door.qvm unless the class names another),
    -- closing by itself, its sounds and its animated box body.
    local function door(name, fields)
        return QVDefineClass(name, QVMergeTables({
            Name = name,
            EntityType = "Door",
            Path = "Door.qvm",
            Autoclose = true,
            OpenSound = "DoorOpen",
            CloseSound = "DoorClose",
            Physics = { ShapeType = "Box", MotionType = "QV_MOTION_ANIMATED" },
            SetAnimation = QVSlideDoorLeaf,
            Update = QVOpenDoorForPlayer,
        }, fields))
    end
    QVDoorClass = door("Door", { LeafWidth = 2, OpenSpeed = 3, OpenDist = 3, ActorAutoCloseDist = 6 })
    -- The xenos' wider, slower door: its leaf (XenoDoor.qvm) shuts a two-cell doorway.
    QVXenoDoorClass = door("XenoDoor", { Path = "XenoDoor.qvm", LeafWidth = 3.8, OpenSpeed = 2, OpenDist = 4,
        ActorAutoCloseDist = 8 })
    -- What an interior map places comes as "Items." + its entity type (QVEntityTypes.lua): the
    -- doors are the door classes above, everything else a prop of the type's model and scale.
    -- The furniture and cargo standing on the rooms' floors are watched by the interior fall
    -- deleter (their persistence profile keeps them above mere existence): one that has left
    -- every room for a second, fallen through a floor or pushed through a wall, is removed.
    local doors = { Door = QVDoorClass, Hatch = QVDoorClass, QVDoor = QVDoorClass,
        XenoDoor = QVXenoDoorClass, QVAirlockDoor = QVXenoDoorClass }
    local standing = { ["Generation.Furniture"] = true, Cargo = true }
    if QVMakeEntityTypes then
        for _, entityType in ipairs(QVMakeEntityTypes()) do
            local name = entityType.ClassName
            local watched = standing[entityType.Generation] or nil
            QVClasses["Items." .. name] = doors[name] or QVDefineClass("Items." .. name, {
                Name = name,
                Path = entityType.Path,
                GeometryScale = entityType.Scale,
                Components = watched and { "InteriorFallDeleter" },
                PersistenceProfile = watched and "PersistenceInteriorItem",
            })
        end
    end
end
