-- QVCharacters.lua: the walking characters of the start scene, who stand on the planet Tolvar:
-- the player's character and a walker, a non-player character that goes to and fro between two
-- waypoints and keeps turning to face the player. Loading this file again updates the classes
-- in place.
--
-- A character's engine object is a character actor: a body that walks on the ground (its
-- "CharacterPhysics" keys), a camera at "CameraOffset" while it is the player's, a vision sensor
-- and, for the walker, a mover that steers it toward its target.

-- Where the characters stand: planet-local directions from Tolvar's centre and the height above
-- its mean radius they are put at (the engine keeps actors on the terrain, lifting one that
-- starts below it).
QVCharacterSite = {
    Direction = QVVector(0, 0, 1),
    Height = 2,
    -- The walker's waypoints and its start, in metres along the ground from the player's spot
    -- (x east, y north in the site's own frame).
    WaypointA = QVVector(-6, 12, 0),
    WaypointB = QVVector(6, 12, 0),
    Walker = QVVector(0, 10, 0),
}

-- The walker turns toward its next waypoint once it is this close to the current one (along
-- the ground). Its mover measures the distance from the edge of the walker's bounds (about a
-- metre from its centre) and slows down linearly over the last QV_WALKER_SLOWING_RADIUS of it,
-- stopping only at the waypoint's edge: the walker is still walking (at about a quarter of its
-- speed) when it reaches this distance. Were it to stop near this distance it would creep
-- toward it for seconds (or stay short of it for good), and the moment it turned would hang on
-- millimetres.
local QV_WAYPOINT_REACHED = 1.75
local QV_WALKER_SLOWING_RADIUS = 3

-- The classes, made once the class helper of QVProps.lua exists (the files of this folder load
-- in name order): by the start scene, and here again when this file is loaded anew.
-- The fields of a character with the walker's figure (the walker and the buildings' guards): a
-- figure as tall as its body made of body parts (QVBodyParts.lua, the Walker models), its visor
-- facing ahead, lifted by a quarter of the body's height onto the ground its body stands on; the
-- player's auto aim may pick it. A new table each call: each class owns its fields.
function QVWalkerFigure()
    return {
        EntityType = "CharacterActor",
        Lift = 0.425,
        FigureScale = 1.7 / 1.8,
        Components = { "WalkController", "AimTarget" },
        WalkControllerSpeedSlow = 0.5,
        WalkControllerSpeedQuick = 3,
        WalkControllerStepSlowTime = 0.45,
        WalkControllerStepQuickTime = 0.35,
        WalkControllerStepThreshold = 0.15,
        LookSpeed = 2,
        LookEaseLimit = 0.1,
        CharacterPhysics = {
            Height = 1.7,
            Radius = 0.35,
            GroundSpeed = 3,
            WalkSpeed = 1.5,
            JumpHeight = 1,
            -- Steered off the ground (a ledge, or ground not there yet) it goes no faster than it
            -- walks, rather than at the body's far higher default air speed.
            AirSpeed = 3,
        },
    }
end

-- Where the walker's figure holds an item: the right hand at its side.
function QVWalkerFigureHeldItemTransform(self)
    return QVHeldItemTransform(self.FigureScale, self.Lift, QVVector(0.33, 0.08, 0.86))
end

function QVMakeCharacterClasses()
    -- The player's character: the engine knows the player by the name "QVPlayer". It walks with
    -- the walking keys (faster while RUN is held, crouched while CROUCH is), looks about with the
    -- looking keys and the mouse, and fires the weapon in its hand with FIRE (QVKeyBindings.lua).
    -- It carries items as the viewer does: its starting kit is given where it is placed.
    QVPlayerCharacter = QVDefineClass("PlayerCharacter", {
        Name = "QVPlayer",
        EntityType = "CharacterActor",
        -- A figure of 1.8 m made of body parts (QVBodyParts.lua, the PlayerCharacter models),
        -- seen by others whole (from the ship, say). A character's body stands on its lowest
        -- ring, a quarter of its height above the origin, so the parts are lifted by that much
        -- (Lift) to put its feet on the ground. The camera sits at the figure's eye height
        -- (1.65 m above its feet), inside its head: the head is a closed box without visor or
        -- neck that does not turn on its own, so every face of it turns away from the eyes and
        -- is culled, and the player sees neither its head nor the inside of it; the shoulders
        -- stay below the eyes.
        Lift = 0.45,
        FigureScale = 1,
        -- Its health, shown on the HUD's status panel (nothing in the default content hurts it
        -- yet).
        Health = 100,
        MaxHealth = 100,
        CameraOffset = QVVector(0, 0, 2.1),
        -- Radians per (real) second of turn and tilt while a looking key is held.
        LookRate = 1.2,
        -- Radians per second of turn and tilt for each unit of the input's mouse movement press
        -- (raw counts per 1/90 s): one count turns the look by MouseLookRate / 90 radians times
        -- the option MouseSensitivity, at any frame rate (500 counts: about 32 degrees).
        MouseLookRate = 0.1,
        -- With a gamepad the auto aim helps: it turns the weapon in hand and the character
        -- toward an aim target near the middle of the view (AutoAim).
        Components = { "Inventory", "PlayerEquipment", "PlayerEnergy", "ItemHolding", "WalkController", "AutoAim" },
        -- Steps of 0.4 s when slow, 0.3 s when running.
        WalkControllerSpeedSlow = 1,
        WalkControllerSpeedQuick = 6,
        WalkControllerStepSlowTime = 0.4,
        WalkControllerStepQuickTime = 0.3,
        WalkControllerStepThreshold = 0.15,
        -- The hand: the held weapon hangs under the camera (its PlayerHoldLocation is in the
        -- camera's frame), so it follows the look and the eyes' height while crouching, and is
        -- drawn in the first-person layer. While the character has no camera (another actor is
        -- the player's) nothing is shown in the hand.
        HoldingData = {
            { SlotName = "WEAPON", Parent = "Camera" },
            { SlotName = "TOOL", Parent = "Camera" },
        },
        CharacterPhysics = {
            Height = 1.8,
            Radius = 0.35,
            GroundSpeed = 6,
            WalkSpeed = 3,
            JumpHeight = 1.2,
            -- In the air (a jump, a step off a ledge or a sill) W steers it no faster than it
            -- runs; the body's default air speed would fling it several times as fast.
            AirSpeed = 6,
            -- Flying (an elevator's beam holds it) it is steered no faster than it walks (runs
            -- with RUN): walked into a beam level it floats on at a walk rather than speeding
            -- through the column; let out of a beam's column it comes down at most this fast
            -- (m/s) rather than falling from its top.
            JetpackSpeed = 6,
            BeamExitFallSpeed = 2,
            -- The slide attack: CROUCH pressed while walking forward (or W within a quarter of a
            -- second of crouching) slides it ahead at this speed (m/s) for this long (s), then it
            -- crouches on. The ground pound: CROUCH pressed in the air slams it down at this
            -- speed (m/s, negative: down) until it lands.
            SlideAttackSpeed = 9,
            SlideAttackDuration = 0.4,
            GroundPoundSpeed = -15,
        },
        -- What the two moves cost in energy (the power cell it wears gives them, QVItems.lua),
        -- and the damage a character it slides into takes, once a slide, with its thud.
        GroundPoundEnergy = 1,
        SlideAttackEnergy = 1,
        SlideAttackDamage = 10,
        SlideAttackSound = "SlideAttackHit",
    })
    -- A ground pound lands with a thud where the feet meet the ground (the point in its own frame).
    function QVPlayerCharacter:OnGroundPound(x, y, z)
        if self.Engine then
            Audio.PlaySound("GroundPound", 1, self.Engine, QVVector(x, y, z))
        end
    end
    -- Its camera carries the HUD's panels (QVHUD.lua).
    function QVPlayerCharacter:CreateCamera()
        return QVHUDCamera()
    end
    QVPlayerCharacter.Update = QVPlayerCharacterUpdate
    -- The held laser fires while this is true (QVPlayerCharacterUpdate sets it every frame).
    function QVPlayerCharacter:IsUsingHeldItem()
        return self.UsingHeldItem == true
    end
    -- The grapple hook in the tool hand is used while GRAPPLE is held.
    function QVPlayerCharacter:IsUsingHeldTool()
        return self.Engine ~= nil and self.Engine:IsPlayerControlled() and QVPress("GRAPPLE") > 0
    end
    QVPlayerCharacter.OnAddedToScene = QVCharacterOnAddedToScene
    QVPlayerCharacter.GetDefaultChildManifest = QVCharacterBodyManifest
    -- The right hand holds the weapon before the chest.
    function QVPlayerCharacter:GetHeldItemDesiredTransform()
        return QVHeldItemTransform(self.FigureScale, self.Lift, QVVector(0.2, 0.35, 1.2))
    end
    QVMakeBodyPartClasses("PlayerCharacter", 1, false)

    -- The walker: its mover takes it to one waypoint and then the other, facing the player.
    QVWalkerCharacter = QVDefineClass("WalkerCharacter", QVMergeTables(QVWalkerFigure(), { Name = "Walker" }))
    QVWalkerCharacter.Update = QVWalkerCharacterUpdate
    QVWalkerCharacter.OnAddedToScene = QVCharacterOnAddedToScene
    QVWalkerCharacter.Encode = QVWalkerCharacterEncode
    QVWalkerCharacter.Decode = QVWalkerCharacterDecode
    QVWalkerCharacter.LoadFinalize = QVWalkerCharacterLoadFinalize
    QVWalkerCharacter.GetDefaultChildManifest = QVCharacterBodyManifest
    -- The right hand hangs at its side, holding nothing.
    QVWalkerCharacter.GetHeldItemDesiredTransform = QVWalkerFigureHeldItemTransform
    -- Its head turns toward the player when the player is near.
    function QVWalkerCharacter:GetFocusEntity()
        local player = System.GetPlayerControlActor()
        local engine = self.Engine
        if player and player.Engine and engine and engine:GetWorldDistanceTo(player.Engine) < 15 then
            return player
        end
        return nil
    end
    QVMakeBodyPartClasses("Walker", 1.7 / 1.8, true)

    -- A waypoint: a plain entity without a model, a place for the walker's mover to aim at.
    QVWaypoint = QVDefineClass("Waypoint", { Name = "Waypoint" })
end

-- A character's body parts (QVBodyParts.lua), made once, when it first comes near the player.
function QVCharacterBodyManifest(self)
    local prefix = self.FullName == "PlayerCharacter" and "PlayerCharacter" or "Walker"
    return QVBodyPartManifest(prefix, self.FigureScale, self.Lift)
end

-- A character's body is driven by its controller: the physics type is not saved, so each
-- character asks for it whenever it joins a scene (made or loaded).
function QVCharacterOnAddedToScene(self)
    if self.Engine then
        self.Engine:SetPhysicsType("QV_PHYSICS_DRIVEN")
    end
end

-- The planet-local position of a point of the site (metres east and north of the player's spot,
-- then up).
local function QVSitePosition(offset)
    local site = QVCharacterSite
    local radius = TolvarPlanet.Radius + site.Height
    -- The site's frame on the planet's +z pole: x east, y north, z up.
    return QVVector(offset.x, offset.y, radius)
end

-- Places the characters and the waypoints on the planet (its instance) and answers their
-- instances: the player's character, the walker, the two waypoints.
function QVPlaceCharacters(planet)
    QVMakeCharacterClasses()
    local engine = planet and planet.Engine
    if not engine then
        return nil
    end
    local function place(class, offset, fields)
        local instance = QVMergeTables(class:New(), fields or {})
        instance.Position = QVSitePosition(offset)
        engine:AddEntityChild(instance)
        return instance
    end
    local player = place(QVPlayerCharacter, QVVector(0, 0, 0))
    QVEquipStartingKit(player.Engine)
    local a = place(QVWaypoint, QVCharacterSite.WaypointA, { Name = "Waypoint A" })
    local b = place(QVWaypoint, QVCharacterSite.WaypointB, { Name = "Waypoint B" })
    local walker = place(QVWalkerCharacter, QVCharacterSite.Walker)
    walker.Waypoints = { a, b }
    walker.Target = 1
    return player, walker, a, b
end

-- The player's mouse sensitivity: the option "MouseSensitivity" (QVOptions.lua; a profile may
-- set its own) scales every mouse turn. 1 when it is missing, not a number or not above 0; at
-- most 10.
function QVMouseSensitivity()
    local value = type(Options) == "table" and tonumber(Options.MouseSensitivity) or nil
    if not value or value ~= value or value <= 0 then
        return 1
    end
    return math.min(value, 10)
end

-- The mouse's movement of this frame as turn (yaw, positive to the left) and tilt (pitch,
-- positive up) presses, times the player's sensitivity: moving the mouse right turns right,
-- pushing it forward looks up. While a script reads the mouse for looking, the game holds it:
-- the cursor is hidden and kept in the window, and the mouse reports raw movement (the input's
-- mouse-look mode). Both 0 without input, while an open menu wants the cursor free, and while
-- the in-game editor is open (its windows take the cursor).
function QVMouseLook(input)
    if not input or QVMenusAsk("IsMenuCursorMode") or EditorIsOpen() then
        return 0, 0
    end
    input:SetMouseModeCursor(false)
    local sensitivity = QVMouseSensitivity()
    local right = input:GetMousePress(QVInput.MOUSE_RIGHT) - input:GetMousePress(QVInput.MOUSE_LEFT)
    local up = input:GetMousePress(QVInput.MOUSE_FORWARD) - input:GetMousePress(QVInput.MOUSE_BACK)
    -- The option "InvertMouse": pushing the mouse forward looks down.
    if QVGetOption("InvertMouse", false) == true then
        up = -up
    end
    return -right * sensitivity, up * sensitivity
end

-- The longest frame (real seconds) whose whole length still turns the look: a stall (a window
-- drag, a debugger break) with a looking key held does not spin the view.
QVLongestTurnFrame = 0.5

-- Turning follows real time, whatever the frame rate. The game's frame time stops at a tenth of
-- a second, so a slow frame advances the game less than it lasted; a player who holds a looking
-- key, or moves the mouse, for a second still expects a second's turn. The turn rates a body
-- integrates over the game's frame time of seconds are multiplied by this: the frame's real
-- length (at most QVLongestTurnFrame) over its game length; 1 when either is 0 (paused).
function QVTurnTimeScale(seconds)
    local real = System.GetTrueTimeDelta and System.GetTrueTimeDelta() or 0
    if not seconds or seconds <= 0 or not (real > 0) then
        return 1
    end
    return math.min(real, QVLongestTurnFrame) / seconds
end

-- Every frame while the character is the player's: the walking keys give its movement (x to the
-- right, y forward, each -1 .. 1: the body's speeds scale them; it walks at WalkSpeed and runs at
-- GroundSpeed while RUN is held), the looking keys and the mouse its turn (yaw) and the tilt of its
-- look (pitch). CROUCH crouches it while held, JUMP jumps, and FIRE fires the weapon in its hand,
-- at most once per the weapon's FireInterval (a laser's beam for as long as FIRE is held);
-- SWITCH_WEAPON puts the next weapon it carries in its hand, GRAPPLE uses the grapple hook in
-- its tool hand (IsUsingHeldTool); inside an interior the laser's beam held for a second sets
-- the spot it meets burning, and EXTINGUISH sprays the extinguisher it carries
-- (QVInteriorFire.lua).
function QVPlayerCharacterUpdate(self, seconds)
    local engine = self.Engine
    if not (engine and engine.SetMovementVelocity and engine:IsPlayerControlled()) then
        return
    end
    local right = QVPress("WALK_RIGHT") - QVPress("WALK_LEFT")
    local forward = QVPress("WALK_FORWARD") - QVPress("WALK_BACK")
    -- On a running grav bike the walking keys ride the bike (QVShips.lua), not the character.
    if QVRidesRunningBike(self) then
        right, forward = 0, 0
    end
    engine:SetMovementVelocity(QVVector(right, forward, 0))
    local mouseTurn, mouseTilt = QVMouseLook(System.GetInput())
    local turn = (QVPress("LOOK_LEFT") - QVPress("LOOK_RIGHT")) * self.LookRate + mouseTurn * self.MouseLookRate
    local tilt = (QVPress("LOOK_UP") - QVPress("LOOK_DOWN")) * self.LookRate + mouseTilt * self.MouseLookRate
    local scale = QVTurnTimeScale(seconds)
    engine:SetRotationVelocity(QVVector(turn * scale, tilt * scale, 0))
    if engine.SetRunning then
        engine:SetRunning(QVPress("RUN") > 0)
        engine:SetWantsCrouch(QVPress("CROUCH") > 0)
    end
    if QVPress("JUMP") > 0 and engine.SetWantsJump then
        engine:SetWantsJump(true)
    end
    local switching = QVPress("SWITCH_WEAPON") > 0
    if switching and not self.SwitchWeaponHeld then
        QVSwitchHeldWeapon(self)
    end
    self.SwitchWeaponHeld = switching
    -- A beam weapon fires for as long as FIRE is held (its component asks IsUsingHeldItem).
    self.UsingHeldItem = QVPress("FIRE") > 0 and QVHoldsBeamWeapon(self)
    self.FireWait = math.max((self.FireWait or 0) - (seconds or 0), 0)
    if QVPress("FIRE") > 0 and self.FireWait <= 0 then
        local shot, weapon = QVFireHeldWeapon(self)
        if shot then
            self.FireWait = weapon.FireInterval or 0
        end
    end
    QVBurnWithBeam(self, seconds)
    QVUseExtinguisher(self, seconds)
    QVPushByEscapingAir(self)
end

-- Every frame inside a building: the air flowing through the character's room pushes it, toward
-- a door the air escapes through and away from one it rushes in by (the room pressure's
-- decompression force, in the character's frame). The force becomes an acceleration of QVAirPush
-- m/s^2 per unit: a sealed room opened to vacuum (a force of up to 500 while its pressure falls
-- from 1 to 0.2, about a sixth of a second) shoves the character a few metres toward the breach.
QVAirPush = 0.1

function QVPushByEscapingAir(self)
    local engine = self.Engine
    if not (engine and engine.AddLocalAcceleration and engine:GetCurrentInterior()) then
        return
    end
    local force = engine:GetAirDecompressionForce(engine)
    if force:Length() > 0 then
        engine:AddLocalAcceleration(force:Times(QVAirPush))
    end
end

-- The distance along the ground from a character to an entity: the waypoints float at the
-- site's height while the character walks on the terrain, above or below them.
function QVGroundDistance(engine, other)
    local offset = engine:GetLocalVectorTo(other)
    return math.sqrt(offset.x * offset.x + offset.y * offset.y)
end

-- The terrain is made only after the waypoints were placed, and where it rises above or sinks
-- below the site's height the walker would head up or down at them: a waypoint is kept at the
-- walker's distance from the planet's centre, on the ground the walker stands on.
function QVKeepOnWalkersGround(engine, waypointEngine)
    if not waypointEngine then
        return
    end
    local height = engine:GetPlanetPosition():Length()
    local position = waypointEngine:GetPlanetPosition()
    if math.abs(position:Length() - height) > 0.25 then
        waypointEngine:SetPlanetPosition(position:Unit():Times(height))
    end
end

-- Every frame: the walker heads for its current waypoint and faces the player (the scene's
-- player-controlled actor, when there is one); near the waypoint it turns to the other one.
function QVWalkerCharacterUpdate(self, seconds)
    local engine = self.Engine
    local waypoints = self.Waypoints
    if not (engine and engine.SetMoveState and waypoints) then
        return
    end
    local target = waypoints[self.Target or 1]
    local targetEngine = target and target.Engine
    if not targetEngine then
        return
    end
    for _, waypoint in ipairs(waypoints) do
        QVKeepOnWalkersGround(engine, waypoint.Engine)
    end
    if QVGroundDistance(engine, targetEngine) < QV_WAYPOINT_REACHED then
        self.Target = (self.Target or 1) % #waypoints + 1
        targetEngine = waypoints[self.Target].Engine
    end
    local player = System.GetPlayerControlActor()
    local playerEngine = player and player.Engine
    local state = {
        -- FACING walks toward the move target while turning to the face target (GOTO would
        -- face where it walks).
        MoveType = "FACING",
        MoveTargetID = targetEngine and targetEngine:GetID(),
        MoveTargetRadiusSpeed0 = 0,
        MoveTargetRadiusSpeed1 = QV_WALKER_SLOWING_RADIUS,
        FaceTargetID = playerEngine and playerEngine:GetID() or (targetEngine and targetEngine:GetID()),
        EnableAvoidance = false,
    }
    engine:SetMoveState(state)
end

-- The walker keeps which waypoint it heads for, and the waypoints by identifier.
function QVWalkerCharacterEncode(self, table)
    table:Set("Target", self.Target or 1)
    for i, waypoint in ipairs(self.Waypoints or {}) do
        if waypoint.Engine then
            table:Set("Waypoint" .. i, waypoint.Engine:GetID())
        end
    end
end

function QVWalkerCharacterDecode(self, table)
    self.Target = table:Get("Target", 1)
    self.WaypointIDs = { table:Get("Waypoint1", nil), table:Get("Waypoint2", nil) }
end

-- After a load, once every entity exists: the waypoints found again.
function QVWalkerCharacterLoadFinalize(self)
    if self.WaypointIDs then
        self.Waypoints = {}
        for _, id in ipairs(self.WaypointIDs) do
            table.insert(self.Waypoints, System.GetEntity(id))
        end
        self.WaypointIDs = nil
    end
end
