-- QVGame.lua: the game's script object and the callbacks the gameplay context calls by name.
--
-- The engine loads this file with the gameplay context's scripts. At the end of start-up it
-- calls QVOnStartGame(); every frame it calls MainUpdate(seconds) with the game's frame time
-- (scaled, 0 while paused), then gGame:GetShouldSpawnEnemies(), then, after the scene,
-- MainUpdateFinal(seconds) with the real frame time. A missing function is skipped.
--
-- Loading this file again keeps the running game's state.

gGame = gGame or {
    Started = false,
    -- Frames seen by MainUpdate, game seconds and real seconds since the start.
    FrameCount = 0,
    GameTime = 0,
    RealTime = 0,
    SpawnEnemies = true,
}

-- Whether the scene's spawners may create enemies this frame.
function gGame:GetShouldSpawnEnemies()
    return self.SpawnEnemies
end

-- The start scene: the sky, a crate, a ball and a lamp on the ground before the viewer, a warm
-- point light above them and a little ambient light, out in the default star system
-- (QVStarSystem.lua), whose planet hangs far off to the viewer's left. The viewer carries the camera, which looks
-- along +Y. Positions are in metres in the scene frame (z up). The crate and the floor under it
-- are physical props (QVProps.lua). Behind the viewer a shuttle hovers, and further back a
-- courier ship flies between two beacons by itself (QVShips.lua). On the planet's +z pole stand the player's character, a
-- crate a few metres ahead on its left, the parked shuttle ahead on its right and the walker
-- further north.
--
-- A savegame keeps the scene under its FullName: loading makes it again with New, and its
-- entities come back with their own classes (below); the scene finds them again by the
-- identifiers it saved.
StartScene = StartScene or { Name = "Start", BallTurnRate = 0.6, LookRate = 1.2 }
StartScene.FullName = "StartScene"
-- The star system moves: the planets go along their orbits and spin at their definitions'
-- OrbitTime and RotationTime (QVPlanets.lua, QVStarSystem.lua) at these rates. A day on Tolvar is
-- five hours; its moon goes round it in seven. Slow enough for the player: the character walks
-- in the planet's own frame, and the shuttle's cruise is fifty times the moon's speed.
StartScene.OrbitTimeDelta = 1
StartScene.RotationTimeDelta = 1
-- Who the player is when the game starts: "Character", the player's character on the planet's
-- surface, or "Viewer", the seat out in space by the props (no key goes between the two).
StartScene.PlayerStart = "Character"

-- The entities the scene keeps a hand on, by the field that holds each.
local QV_START_SCENE_ENTITIES = {
    "Viewer", "Star", "Planet", "Moon", "Floor", "Crate", "Ball", "Shuttle", "Player", "Walker", "WaypointA", "WaypointB",
    "Ship", "SurfaceCrate", "Courier", "Bike", "Outpost", "AsteroidBelt", "Lamp", "Building",
    "MoonBuilding", "Depot",
}

-- The one start scene: a loaded game makes it anew (the star system's classes too, which the
-- entities of a savegame are made from).
function StartScene:New()
    QVMakeStarSystemClasses()
    QVMakeBuildingClasses()
    QVMakeDepotClasses()
    QVMakeItemClasses()
    QVMakeCharacterClasses()
    QVMakeGuardClasses()
    QVMakeInteriorClasses()
    for _, key in ipairs(QV_START_SCENE_ENTITIES) do
        self[key] = nil
    end
    self.Camera = nil
    self.SavedIDs = nil
    self.SurfaceCrateHeld = nil
    return self
end

function StartScene:Encode(table)
    for _, key in ipairs(QV_START_SCENE_ENTITIES) do
        local entity = self[key] and self[key].Engine
        if entity then
            table:Set(key .. "ID", entity:GetID())
        end
    end
end

function StartScene:Decode(table)
    self.SavedIDs = {}
    for _, key in ipairs(QV_START_SCENE_ENTITIES) do
        self.SavedIDs[key] = table:Get(key .. "ID", nil)
    end
end

-- The same in the older text form of savegames (a file that begins "TOLVAR SAVE", which the
-- load picks by its first line): the number of entities kept, then each one's field name and
-- identifier.
function StartScene:Save(stream)
    local kept = {}
    for _, key in ipairs(QV_START_SCENE_ENTITIES) do
        local entity = self[key] and self[key].Engine
        if entity then
            table.insert(kept, { key, entity:GetID() })
        end
    end
    stream:WriteInt(#kept)
    for _, pair in ipairs(kept) do
        stream:WriteString(pair[1])
        stream:WriteNumber(pair[2])
    end
end

function StartScene:Load(stream)
    self.SavedIDs = {}
    local count = stream:ReadInt() or 0
    for _ = 1, count do
        local key = stream:ReadString()
        local id = stream:ReadNumber()
        if key and id then
            self.SavedIDs[key] = id
        end
    end
end

-- After a load, once every entity exists: the saved entities found again by identifier.
function StartScene:FindSavedEntities()
    for key, id in pairs(self.SavedIDs or {}) do
        self[key] = System.GetEntity(id)
    end
    self.SavedIDs = nil
    self:KeepViewerCamera(System.GetPlayerCameraActor() == self.Viewer)
    self:SetLights()
    self:HoldSurfaceCrate(false)
end

-- Places an instance of a prop class in the scene and gives it its physics type. Under a planet
-- an entity is made passive by the planet it stands on; out here nothing hands a type down (the
-- scene's anchor has none), so the scene gives its props theirs once they are placed.
function StartScene:AddProp(class, fields)
    local prop = QVMergeTables(class:New(), fields or {})
    self.SystemScene:AddEntity(prop)
    prop.Engine:SetPhysicsType("QV_PHYSICS_PASSIVE")
    return prop
end

-- Builds the scene's world. atMainMenu: the game waits at the main menu, with the viewer out in
-- space as the player, until a new game is started (StartPlay); otherwise play starts at once.
function StartScene:Build(atMainMenu)
    local scene = self.SystemScene
    QVMakeInteriorClasses()
    -- The guards the building's interior makes from its map (QVGuards.lua).
    QVMakeGuardClasses()
    self.Viewer = QVMergeTables(QVViewer:New(), { Position = QVVector(0, -4, 1.2) })
    local viewer = scene:AddEntity(self.Viewer)
    -- The viewer is the player until the start is chosen below: the planets' terrain and
    -- atmospheres are made around it.
    self:MakePlayer(self.Viewer)
    QVEquipStartingKit(viewer)
    self.Star, self.Planet, self.Moon = QVPlaceStarSystem(scene)
    -- On the planet's surface: the player's character and the walker between its waypoints.
    self.Player, self.Walker, self.WaypointA, self.WaypointB = QVPlaceCharacters(self.Planet)
    -- Beside them the shuttle the character can board (QVShips.lua), and a crate.
    self.Ship = QVPlaceShip(self.Planet)
    -- Behind it on its left the grav bike, which it can ride (QVShips.lua).
    self.Bike = QVPlaceBike(self.Planet)
    -- Far out the asteroid belt; the outpost comes once the ground is there (PlaceOutpost).
    self.AsteroidBelt = QVPlaceAsteroidBelt(scene)
    self:PlaceSurfaceCrate()
    self.Floor = self:AddProp(QVFloor)
    self.Crate = self:AddProp(QVCrate, { Position = QVVector(-1.2, 0.5, 0), Rotation = 0.4 })
    self.Ball = QVMergeTables(QVBall:New(), { Position = QVVector(0.9, 0, 0.3) })
    scene:AddEntity(self.Ball)
    self.Lamp = QVMergeTables(QVLamp:New(), { Position = QVVector(0.2, 2, 0) })
    scene:AddEntity(self.Lamp)
    -- The shuttle waits behind the viewer, hovering over the floor on its own body.
    self.Shuttle = QVMergeTables(QVShuttle:New(), { Position = QVVector(0, -12, 1.5) })
    scene:AddEntity(self.Shuttle)
    self.Shuttle.Engine:SetPhysicsType("QV_PHYSICS_DRIVEN")
    -- Further behind, the courier flies between its two beacons on its own (QVShips.lua).
    self.Courier = QVPlaceCourier(scene)
    scene:AddEntity(QVMergeTables(QVOverheadLight:New(), { Position = QVVector(0.5, -2, 3) }))
    self:SetLights()
    if atMainMenu then
        self:PlayCharacter(false)
    else
        self:StartPlay()
    end
end

-- Play begins: the player is who PlayerStart names. The terrain under the character is made
-- after the start: the game holds still until it is there (a viewer out in space has nothing to
-- wait for).
function StartScene:StartPlay()
    self:PlayCharacter(self.PlayerStart == "Character")
    if self:PlayerNeedsGround() then
        gGame:BeginLoadingWait("start")
    end
end

-- The scene's own lights, which a savegame does not keep: a little ambient light, and a pale sun
-- from behind the viewer's left shoulder, slanting down onto the props (its colour, then the
-- direction its light travels).
function StartScene:SetLights()
    local scene = self.SystemScene
    if not scene then
        return
    end
    scene:SetAmbientLight(0.25, 0.25, 0.3)
    scene:SetDirectionalLight("Sun", QVVector(0.55, 0.5, 0.45), QVVector(0.4, 0.6, -1))
end

-- Where the crate on the planet is put: metres east and north of the player's character on the
-- planet's +z pole (ahead and to its left, off its way north), and its height above the
-- planet's mean radius until the terrain under it is known.
StartScene.SurfaceCrateSite = { Offset = QVVector(-2.5, 2.5, 0), Height = 2 }
-- How far above the terrain the crate is let go: half its size and a little drop.
local QV_SURFACE_CRATE_DROP = 0.6

-- Places a crate on the planet beside the player's character and answers its instance. It waits
-- without a body until the terrain is there (StartScene:ReleaseSurfaceCrate).
function StartScene:PlaceSurfaceCrate()
    local engine = self.Planet and self.Planet.Engine
    if not engine then
        return nil
    end
    local site = self.SurfaceCrateSite
    local crate = QVMergeTables(QVCrate:New(), { Name = "Surface Crate", Rotation = 0.3, SceneKey = "SurfaceCrate" })
    crate.Position = QVVector(site.Offset.x, site.Offset.y, TolvarPlanet.Radius + site.Height)
    engine:AddEntityChild(crate)
    self.SurfaceCrate = crate
    self:HoldSurfaceCrate(true)
    return crate
end

-- A body the planet simulates falls at once, and where the terrain's collision is not made yet it
-- falls through the planet: the crate on the planet waits without a body (as after a load, when
-- the terrain is made anew) until the terrain is under the player's character beside it. A new
-- crate is then put down on the terrain first.
function StartScene:HoldSurfaceCrate(putDown)
    local crate = self.SurfaceCrate and self.SurfaceCrate.Engine
    if not crate then
        return
    end
    crate:SetPhysicsType("QV_PHYSICS_DISABLED")
    self.SurfaceCrateHeld = putDown and "PutDown" or "Keep"
end

function StartScene:ReleaseSurfaceCrate()
    if not self.SurfaceCrateHeld then
        return
    end
    local crate = self.SurfaceCrate and self.SurfaceCrate.Engine
    local character = self.Player and self.Player.Engine
    local planet = self.Planet and self.Planet.Engine
    if not (crate and character and planet) then
        self.SurfaceCrateHeld = nil
        return
    end
    if not character:IsOverTerrain() then
        return
    end
    if self.SurfaceCrateHeld == "PutDown" then
        local surface = planet:GetSurfacePosition(crate)
        crate:SetPlanetPosition(surface:Unit():Times(surface:Length() + QV_SURFACE_CRATE_DROP))
    end
    crate:SetPhysicsType("QV_PHYSICS_PASSIVE")
    -- Standing on the ground, it is kept where the player leaves it (QVEditorData.lua): stored
    -- when the player goes far away, and back, held until the terrain under it is made again,
    -- when the player returns.
    crate:SetPersistenceProfile("PersistenceProp")
    self.SurfaceCrateHeld = nil
end

-- The outpost behind the character (QVOutpost.lua) is placed once the terrain under the
-- character is there: it then asks for the ground round it to be flattened at once, and stands
-- on it. A loaded game keeps the outpost it saved.
function StartScene:PlaceOutpost()
    local character = self.Player and self.Player.Engine
    if self.Outpost or not (character and self.Planet and self.Planet.Engine) or not character:IsOverTerrain() then
        return
    end
    self.Outpost = QVPlaceOutpost(self.Planet)
end

-- The xeno building west of the character (QVBuilding.lua) is placed with the outpost, once the
-- terrain under the character is there. A loaded game keeps the building it saved.
function StartScene:PlaceBuilding()
    local character = self.Player and self.Player.Engine
    if self.Building or not (character and self.Planet and self.Planet.Engine) or not character:IsOverTerrain() then
        return
    end
    self.Building = QVPlaceBuilding(self.Planet)
end

-- The depot east of the character (QVDepot.lua) is placed with the xeno building, once the
-- terrain under the character is there. A loaded game keeps the depot it saved.
function StartScene:PlaceDepot()
    local character = self.Player and self.Player.Engine
    if self.Depot or not (character and self.Planet and self.Planet.Engine) or not character:IsOverTerrain() then
        return
    end
    self.Depot = QVPlaceDepot(self.Planet)
end

-- The moon's building (QVBuilding.lua) is placed once the player's character first stands on the
-- moon's ground, out of its ship: it stands ahead of the character. A loaded game keeps the one
-- it saved.
function StartScene:PlaceMoonBuilding()
    local character = self.Player and self.Player.Engine
    local moon = self.Moon and self.Moon.Engine
    if self.MoonBuilding or not (character and moon) or character:IsPhysicsDisabled() then
        return
    end
    local planet = character:GetCurrentPlanet()
    if not (planet and planet:GetID() == moon:GetID() and character:IsOverTerrain()) then
        return
    end
    self.MoonBuilding = QVPlaceMoonBuilding(self.Moon, character)
end

-- How far under the terrain, or under the floor it last stood on inside a building, a character
-- may be found before it is put back (metres).
local QV_CHARACTER_UNDERGROUND = 1

-- The characters are put down before the terrain under them is known, and a character that
-- moves before the terrain's heights arrive can end up inside the ground, where nothing holds it:
-- one found under the terrain is put back on it. Inside a building the terrain does not hold it
-- (the building's floors do): one that has left every room and is found under the floor where it
-- last stood in a room is put back there, its fall stopped. Both are put back through PutBackAt,
-- which poses the body at once (a body left where it was would carry the character back on).
function StartScene:KeepCharactersAboveGround()
    self.LastStands = self.LastStands or {}
    for _, key in ipairs({ "Player", "Walker" }) do
        local engine = self[key] and self[key].Engine
        -- The body the character stands on (the player may have flown to the moon).
        local planet = engine and engine:GetCurrentPlanet()
        if planet and planet.GetSurfacePosition and not engine:IsPhysicsDisabled() then
            local position = engine:GetPlanetPosition()
            local interior = engine:GetCurrentInterior()
            if interior then
                local stand = self.LastStands[key]
                if engine:GetCurrentRoom() ~= nil then
                    self.LastStands[key] = { Interior = interior, Position = position }
                elseif stand and stand.Interior == interior and
                    stand.Position:Length() - position:Length() > QV_CHARACTER_UNDERGROUND then
                    engine:PutBackAt(stand.Position)
                end
            else
                self.LastStands[key] = nil
                local surface = planet:GetSurfacePosition(engine)
                if surface:Length() - position:Length() > QV_CHARACTER_UNDERGROUND then
                    engine:PutBackAt(surface:Unit():Times(surface:Length() + 0.5))
                end
            end
        end
    end
end

-- Every frame of game time: the ball turns slowly about its upright axis, through its local
-- transform. The entity's "Engine" is nil once the ball is gone.
function StartScene:Update(seconds, hasInput)
    -- An open menu (QVMenu.lua) takes the keys.
    hasInput = hasInput and not QVMenus:ClaimsInput()
    local ball = self.Ball and self.Ball.Engine
    if ball then
        local transform = ball:GetLocalTransform()
        transform:PrependYawPitchRoll(seconds * self.BallTurnRate, 0, 0)
        ball:SetLocalTransform(transform)
    end
    -- The lamp's motes (QVParticles.lua) rise from its globe while it asks for them every frame.
    local lamp = self.Lamp and self.Lamp.Engine
    if lamp then
        lamp:AttachParticles("Motes", "LampMotes", 1, QVVector(0, 0, 1.1), QVVector(0, 0, 1))
    end
    self:ReleaseSurfaceCrate()
    self:PlaceOutpost()
    self:PlaceBuilding()
    self:PlaceDepot()
    self:PlaceMoonBuilding()
    self:KeepCharactersAboveGround()
    self:SwitchOnKey(hasInput)
    QVInteriorBuild:Update(self, seconds, hasInput)
    self:LookAround(seconds, hasInput)
    gGame:QuickSaveOnKeys(hasInput)
    gGame:ScreenshotModeOnKey(hasInput)
    gGame:DebugInfoOnKey(hasInput)
    gGame:EditorOnKey(hasInput)
end

-- The player's character on the planet becomes the player (the scene's controlled and camera
-- actor): the planet's terrain is made around it and the walking keys walk it. With false the
-- viewer out in space is the player again. Answers whether the character is now the player.
function StartScene:PlayCharacter(on)
    if not self:MakePlayer(on and self.Player or self.Viewer) then
        return false
    end
    return on and true or false
end

-- The viewer carries its camera only while the player looks through it (self.Camera is that
-- camera, else nil). The render side shows the scene through one camera, and a camera left on
-- the empty seat would be one more that claims it.
function StartScene:KeepViewerCamera(on)
    local viewer = self.Viewer
    local camera = viewer and viewer.Camera and viewer.Camera.Engine
    if on and viewer and not camera then
        viewer:AddCamera()
    elseif not on and camera then
        self.SystemScene:RemoveEntity(camera)
        viewer.Engine:RemoveChildNamed(QVEnum(viewer.Camera.Name))
        viewer.Camera = nil
    end
    self.Camera = on and viewer and viewer.Camera or nil
end

-- How close (metres) the player's character must stand to the ship to board it.
QV_SHIP_BOARDING_DISTANCE = 10

-- Makes the entity (an instance) the scene's player-controlled and camera actor.
function StartScene:MakePlayer(target)
    local scene = self.SystemScene
    local engine = target and target.Engine
    if not (scene and engine) then
        return false
    end
    -- The viewer's camera is made before the viewer becomes the camera actor, so that its first
    -- frame already looks through it.
    self:KeepViewerCamera(target == self.Viewer)
    scene:SetPlayerControlledActor(engine)
    scene:SetPlayerCameraActor(engine)
    return true
end

-- Whether the player stands on the ground of a body: the player's character does, and its
-- terrain's heights and collision must be under it before the game goes on. A ship the player
-- flies holds its place on its own (its keys give its velocity, and there is no fall), and the
-- viewer out in space has no ground.
function StartScene:PlayerNeedsGround()
    local player = System.GetPlayerControlActor()
    return player ~= nil and player == self.Player and player.Engine ~= nil
end

-- Whether the ground is under the character: inside a building the floor is the interior's (the
-- terrain under the building does not hold it), there once the interior's collision is in its
-- physics world and the character stands in one of its rooms with its own body there too;
-- outside, the terrain's.
local function QVGroundUnder(character)
    local interior = character:GetCurrentInterior()
    if interior then
        return interior.Engine ~= nil and not interior.Engine:IsPhysicsDisabled() and
            character:GetCurrentRoom() ~= nil and not character:IsPhysicsDisabled()
    end
    return character:IsOverTerrain()
end

-- Whether the ground is under the player that needs it, and the terrain under the walker near
-- it: the walker's own patch of terrain can come later, and a walker that goes on without ground
-- under it steers through the air. Always for a player that needs none.
function StartScene:IsGroundUnderPlayer()
    if not self:PlayerNeedsGround() then
        return true
    end
    local character = self.Player.Engine
    if not QVGroundUnder(character) then
        return false
    end
    local walker = self.Walker and self.Walker.Engine
    if walker and walker:GetLocalDistanceTo(character) < QV_LOADING_NEIGHBOUR_DISTANCE then
        return walker:IsOverTerrain()
    end
    return true
end

-- How near the player's character a character must be for the loading wait to wait for the
-- terrain under it too (metres).
QV_LOADING_NEIGHBOUR_DISTANCE = 100

-- The ship the player's character can board: the vehicle nearest to it, when that one stands
-- within the boarding distance and is a ship the character may fly (the planet's shuttle); nil
-- otherwise.
function StartScene:BoardableShip()
    local character = self.Player and self.Player.Engine
    local nearest = character and character:GetClosestVehicle()
    if not (nearest and character:GetLocalDistanceTo(nearest) < QV_SHIP_BOARDING_DISTANCE) then
        return nil
    end
    local ship = self.Ship and self.Ship.Engine
    if ship and nearest:GetID() == ship:GetID() then
        return self.Ship
    end
    return nil
end

-- The key of the "VEHICLE" action (F by default), once per press: as the character near the
-- ship, the character boards it and the ship is the player; in the ship, the character leaves it
-- and is the player again, where the ship stands on or just above a body's ground (QVLeaveShip
-- refuses anywhere else and logs why). On the grav bike it stops the bike (the character can then
-- walk off it) or starts it again (QVShips.lua). The key does nothing else: away from the ship and the bike it
-- leaves the character as it is.
function StartScene:SwitchOnKey(hasInput)
    local input = System.GetInput()
    local pressed = hasInput and input and QVGetActionPress(input, "VEHICLE") > 0
    if pressed and not self.SwitchHeld then
        local player = System.GetPlayerControlActor()
        if self.Ship and player == self.Ship then
            if QVLeaveShip(self.Ship, self.Player) then
                self:MakePlayer(self.Player)
                QVPlayShipChime(self.Ship, QVLeaveChimeNotes)
            end
        elseif self.Player and player == self.Player and QVSeatedBike(self.Player) then
            QVSwitchBike(QVSeatedBike(self.Player))
        elseif self.Player and player == self.Player and self:BoardableShip() then
            if QVBoardShip(self.Ship, self.Player) then
                self:MakePlayer(self.Ship)
                QVPlayShipChime(self.Ship, QVBoardChimeNotes)
            end
        end
    end
    self.SwitchHeld = pressed
end

-- The player looks around with the keys bound to the looking actions (QVKeyBindings.lua; the
-- arrow keys by default): left and right turn the viewer (and the camera it carries), up and down
-- tilt it, at LookRate radians per second. While the player is the character, the character
-- turns itself (QVCharacters.lua).
function StartScene:LookAround(seconds, hasInput)
    local viewer = self.Viewer and self.Viewer.Engine
    local input = System.GetInput()
    if not (hasInput and viewer and input) or System.GetPlayerCameraActor() ~= self.Viewer then
        return
    end
    -- In the build mode the looking keys move the build cursor (QVInteriorBuild.lua).
    if QVInteriorBuild.On then
        return
    end
    local turn = QVGetActionPress(input, "LOOK_LEFT") - QVGetActionPress(input, "LOOK_RIGHT")
    local tilt = QVGetActionPress(input, "LOOK_UP") - QVGetActionPress(input, "LOOK_DOWN")
    if turn ~= 0 or tilt ~= 0 then
        -- By real time, at any frame rate (QVTurnTimeScale, QVCharacters.lua).
        local turned = self.LookRate * seconds * QVTurnTimeScale(seconds)
        local angles = viewer:EditorGetRotation()
        viewer:SetYawPitchRoll(angles.x + turn * turned, angles.y + tilt * turned, 0)
    end
end

-- A lamp's shade: the default child the lamp's manifest names by its class.
LampShade = LampShade or { Name = "Lamp Shade", FullName = "LampShade" }

function LampShade:New()
    local shade = {}
    setmetatable(shade, { __index = self })
    return shade
end

QVClasses.LampShade = LampShade

-- The xeno building's interior, laid out once on the first frame (the generation context's
-- thread runs from then on) inside the hull's bounds: the generation context sets the generator up from its "XenoBuildingGenerator" table and the xeno
-- building production while this waits; the agents, rooms and corridors are then stepped here.
-- The generator is kept in gGame.StartInterior and the interior map imported from it, processed,
-- in gGame.StartInteriorMap.
-- How many depths of room-node agents the start interior's moves cover (deeper than the default
-- rules' agent trees go).
QV_INTERIOR_AGENT_DEPTHS = 8

-- The entrance map of the xeno buildings' interiors (in the interiors folder).
QV_XENO_ENTRANCE_MAP = "XenoEntrance.qvi"

function QVGenerateStartInterior()
    local generator = System.CreateInteriorGen()
    if not generator then
        return
    end
    generator:Init({}, 1, "XenoBuildingHull", QV_XENO_ENTRANCE_MAP)
    generator:BeginGenerationGameplayThread("XenoBuildingGenerator")
    -- The generator's stages, part by part: two moves of the room-node agents at each depth of
    -- the agent tree (moves past its deepest level do nothing), ten coarse and five fine steps
    -- of the rooms and corridors, then the results.
    for _ = 1, QV_INTERIOR_AGENT_DEPTHS do
        generator:MoveNodeAgents()
        generator:MoveNodeAgents()
        generator:AdvanceNodeMovingDepth()
    end
    for _ = 1, 10 do
        generator:StepAgents(25)
    end
    for _ = 1, 5 do
        generator:StepAgents(1)
    end
    generator:Finalize()
    -- The rooms' lights, decorations and characters, placed by the decoration classes, which
    -- this state reads from the generation context's data script.
    if not QVClasses["Generation.CharacterDefault"] then
        QVCompileFile("Scripts\\DataGeneration\\QVDecorationClasses.lua", true, false)
    end
    generator:GenerateDecorations()
    gGame.StartInterior = generator
    -- The interior map of the finished layout: its rooms, cells and doors, processed into the
    -- grid the interior is built from.
    local map = QVInteriorMap()
    map:Initialize(generator)
    map:Process()
    gGame.StartInteriorMap = map
end

-- The start of the game, once every context has initialised: the start scene becomes the
-- current one.
function QVOnStartGame()
    gGame.Started = true
    -- The session clock: when this game started, shown with the debug values.
    gGame.SessionStart = QVDate()
    gGame.SessionStart:MakeCurrent()
    gGame.SessionStartText = gGame.SessionStart:ToWatch(nil)
    gGame.SessionSeconds = 0
    System.SetCurrentScene(StartScene)
    -- The main menu comes first (the option "MainMenuAtStart"): play waits for New game.
    local atMainMenu = QVMainMenuAtStart()
    gGame.Played = not atMainMenu
    StartScene:Build(atMainMenu)
    -- The xeno buildings' interiors are generated inside this hull, in cells of 2 x 2 x 3 m:
    -- its bounds are made once, now, and kept for the interiors generated later.
    Interior.MakeBounds("XenoBuildingHull", 2, 3, QVVector(0, 0, 0), QVVector(0, 0, 0))
    -- The xeno halls' ceiling light, a light of the interior editor's kind: a class of its own
    -- ("Light-" + a number) that interiors place like furniture.
    gGame.HallLight = Interior.CreateModifiedLight()
    Interior.UpdateModifiedLight(gGame.HallLight, "Xeno Hall Light", "Items.CeilingLightBase", QVVector(0.6, 1.0, 0.8), 6)
    -- Their entrance lobby is the hand-made map Data\Interiors\XenoEntrance.qvi: its rooms'
    -- cells are held for the entrance when the rooms are laid out.
    Interior.MakeEntranceBounds(QV_XENO_ENTRANCE_MAP)
    -- The sounds and the music (QVSounds.lua).
    QVLoadSounds()
    QVStartMusicPlaying()
    if atMainMenu then
        QVMenus:Open(QVMainMenu)
    end
end

-- The quick savegame, a file of the user-data folder: the quick-save key writes it (the one
-- before kept as a backup), the quick-load key loads it, in this session or a later one.
QV_QUICK_SAVE_NAME = "QuickSave.sav"

-- Whether the quick savegame's file exists.
local function QVQuickSaveExists()
    local folder = System.GetDirectoryName("QV_DIR_USERDATA")
    for _, file in ipairs(System.GetFilesInDirectory(folder) or {}) do
        if file.Filename == QV_QUICK_SAVE_NAME then
            return true
        end
    end
    return false
end

-- The keys of the "QUICK_SAVE" and "QUICK_LOAD" actions (F5 and F9 by default), once per press:
-- the save and the load run at the game's next frame. A key still held when a load has made the
-- game anew does not act again until it is let go (LoadFinalize).
function gGame:QuickSaveOnKeys(hasInput)
    local input = System.GetInput()
    self.QuickKeysHeld = self.QuickKeysHeld or {}
    for _, action in ipairs({ "QUICK_SAVE", "QUICK_LOAD" }) do
        local pressed = hasInput and input and QVGetActionPress(input, action) > 0 or false
        if pressed and not self.QuickKeysHeld[action] then
            if action == "QUICK_SAVE" then
                QVSaveAs(QV_QUICK_SAVE_NAME, "Quick save")
            elseif QVQuickSaveExists() then
                System.LoadGame(QV_QUICK_SAVE_NAME)
            else
                System.Log("Quick load: there is no quick savegame yet")
            end
        end
        self.QuickKeysHeld[action] = pressed
    end
end

-- The key of the "DEBUG_INFO" action (F3 by default), once per press, switches the contexts'
-- debug information on or off, and with it the debug windows (the profiler and "Debug Info")
-- that the gameplay context draws while its debug information is on.
function gGame:DebugInfoOnKey(hasInput)
    local input = System.GetInput()
    local pressed = hasInput and input and QVGetActionPress(input, "DEBUG_INFO") > 0 or false
    if pressed and not self.DebugInfoKeyHeld then
        self.DebugInfoOn = not self.DebugInfoOn
        System.EnableDebugText(self.DebugInfoOn)
        System.Log("Debug windows " .. (self.DebugInfoOn and "shown" or "hidden"))
    end
    self.DebugInfoKeyHeld = pressed
end

-- The key of the "EDITOR" action (F4 by default), once per press, opens the in-game editor or
-- closes it ("Close Editor" in its File menu closes it too).
function gGame:EditorOnKey(hasInput)
    local input = System.GetInput()
    local pressed = hasInput and input and QVGetActionPress(input, "EDITOR") > 0 or false
    if pressed and not self.EditorKeyHeld then
        local open = not EditorIsOpen()
        Editor(open)
        System.Log("Editor " .. (open and "opened" or "closed"))
    end
    self.EditorKeyHeld = pressed
end

-- The game's own values in a savegame: its clocks and whether enemies spawn.
local QV_GAME_SAVED_FIELDS = { "FrameCount", "GameTime", "RealTime", "SpawnEnemies" }

function gGame:Encode(table)
    for _, key in ipairs(QV_GAME_SAVED_FIELDS) do
        table:Set(key, self[key])
    end
end

-- A loaded game's values come back before its scenes are made.
function QVOnDecodeGame(table)
    if not table then
        return
    end
    for _, key in ipairs(QV_GAME_SAVED_FIELDS) do
        local value = table:Get(key, nil)
        if value ~= nil then
            gGame[key] = value
        end
    end
    gGame.Started = true
end

-- Once a loaded game's scenes and entities all exist. A load makes the planets' terrain anew: the
-- loaded game holds still until it is under the player again (the loading wait, below).
function gGame:LoadFinalize()
    -- The menus went with the scene the load replaced.
    QVMenus:Forget()
    self.Played = true
    StartScene:FindSavedEntities()
    System.Log("Game loaded: " .. QVPlayerPlace() .. ", " .. QVPlayerPositionText())
    self.QuickKeysHeld = { QUICK_SAVE = true, QUICK_LOAD = true }
    self:BeginLoadingWait("load")
end

-- The loading wait. After the start on the planet and after every load the planets' terrain is
-- made around the player, and a character that moved before its ground is there would stand
-- under it or fall through the planet. So the game holds still, paused (the whole scene, not the
-- player alone: the walker beside it and the bodies on the terrain wait too, and the game clock
-- stops), in the gameplay's loading phase (System.GetLoading, System.GetLoadingPercent), until
-- the terrain's heights and collision are under the player that needs ground (the character;
-- StartScene:IsGroundUnderPlayer) and the terrain work about it is done. A ship in flight or the
-- viewer needs no ground: their wait ends after its first frames. The wait is bounded in real
-- seconds (the option "LoadingWaitLimit"); one that runs out lets the game go on and says so in
-- the log. A game paused before the wait (by a script's menu) stays paused after it.

-- The frames a wait lasts at least: a load's old terrain collision goes within them.
QV_LOADING_WAIT_FRAMES = 3
-- The longest wait (seconds) when the option does not say.
QV_LOADING_WAIT_LIMIT = 60

-- Keeps the game paused while the wait lasts (the console that paused it may close meanwhile),
-- noting when the wait paused it itself.
local function QVHoldStill(wait)
    if not System.GetPaused() then
        System.SetPaused(true)
        wait.PausedHere = true
    end
end

-- Begins the loading wait (for "start" or "load"). A wait already under way hands on whether it
-- paused the game.
function gGame:BeginLoadingWait(reason)
    local before = self.LoadingWait
    local wait = { Reason = reason, Seconds = 0, Frames = 0, PausedHere = before ~= nil and before.PausedHere }
    QVHoldStill(wait)
    System.SetLoading()
    self.LoadingWait = wait
    QVLoadingScreen:Show(reason)
    if StartScene:PlayerNeedsGround() then
        System.Log("Loading (" .. reason .. "): the game holds still until the terrain is under the player")
    else
        System.Log("Loading (" .. reason .. "): the game holds still for its first frames (the player needs no ground)")
    end
end

-- Whether the loading wait is under way.
function gGame:IsWaitingForLoading()
    return self.LoadingWait ~= nil
end

-- The wait's limit in seconds: the option "LoadingWaitLimit", else QV_LOADING_WAIT_LIMIT.
local function QVLoadingWaitLimit()
    local limit = Options and tonumber(Options.LoadingWaitLimit)
    return limit or QV_LOADING_WAIT_LIMIT
end

-- Every frame, with its real duration: ends the wait once the ground is under the player and the
-- loading phase is over, or once it has lasted its limit.
function gGame:UpdateLoadingWait(realSeconds)
    local wait = self.LoadingWait
    if not wait then
        return
    end
    QVHoldStill(wait)
    wait.Frames = wait.Frames + 1
    -- Counted from the wait's first frame: that frame's own duration reaches back before the wait
    -- (at the start it holds the whole start-up).
    if wait.Frames > 1 then
        wait.Seconds = wait.Seconds + (realSeconds or 0)
    end
    DebugTextString("Loading", string.format("%s %.0f %%", wait.Reason, 100 * System.GetLoadingPercent()))
    QVLoadingScreen:Update()
    local needsGround = StartScene:PlayerNeedsGround()
    local ready = wait.Frames > QV_LOADING_WAIT_FRAMES and
        (not needsGround or (StartScene:IsGroundUnderPlayer() and not System.GetLoading()))
    local prefix = "Loading (" .. wait.Reason .. ")"
    if ready then
        System.Log(string.format("%s done after %.1f s", prefix, wait.Seconds))
    elseif wait.Seconds >= QVLoadingWaitLimit() then
        System.Log(string.format("%s: the wait ran out after %.1f s; ", prefix, wait.Seconds) ..
            "the game goes on without the terrain under the player")
    else
        return
    end
    self.LoadingWait = nil
    QVLoadingScreen:Hide()
    if wait.PausedHere then
        System.SetPaused(false)
    end
end

-- A menu that pauses the game ("PauseMode") holds it still while it is open: the scene's clock,
-- its entities and physics stop, while the menus go on (they run on the real frame time). A game
-- paused already (the loading wait, a script) is left to whoever paused it; a menu that closes
-- lets go only of the pause it made.
function gGame:UpdateMenuPause()
    local wanted = QVMenusAsk("IsMenuPauseMode")
    if wanted and not self.MenuPaused then
        if not System.GetPaused() then
            System.SetPaused(true)
            self.MenuPaused = true
        end
    elseif not wanted and self.MenuPaused then
        self.MenuPaused = false
        -- A loading wait begun meanwhile keeps the pause, and ends it itself.
        if self.LoadingWait then
            self.LoadingWait.PausedHere = true
        else
            System.SetPaused(false)
        end
    end
end

-- The viewer of the current scene: its camera actor (else its control actor), found again by
-- identifier, so that a viewer that has left the game is nobody's. Nil without one.
function gGame:GetViewer()
    return self.ViewerID and System.GetEntity(self.ViewerID) or nil
end

-- Every frame: the game clock runs on the scaled frame time (stopped while paused or with a time
-- scale of 0), and the game follows the current scene and its viewer.
function MainUpdate(seconds)
    gGame.FrameCount = gGame.FrameCount + 1
    -- The mouse drives a visible cursor that may leave the window, unless something reads it for
    -- looking later in this frame (QVMouseLook): the player's character or ship holds it, while
    -- the viewer's seat, the build mode or a pause that stops the scene give it back.
    local input = System.GetInput()
    if input then
        input:SetMouseModeCursor(true)
    end
    gGame.GameTime = gGame.GameTime + System.GetTimeDelta()
    gGame.Scene = System.GetCurrentScene()
    local viewer = System.GetPlayerCameraActor()
    gGame.ViewerID = viewer and viewer.Engine:GetID() or nil
    if not gGame.StartInteriorAsked then
        gGame.StartInteriorAsked = true
        QVGenerateStartInterior()
    end
    -- The menus take their keys; Esc (or a gamepad's Start) in play opens the pause menu.
    local taps, used = QVMenus:Update(System.GetTrueTimeDelta())
    if not used and (taps.Back or taps.Pause) and not QVMenus:Top() and gGame.Played and
        not gGame:IsWaitingForLoading() then
        QVMenus:Open(QVPauseMenu)
    end
end

-- The real clock runs on the frame's real duration, whatever the time scale (so does the loading
-- wait, while the game is paused); the session clock shows how long this session has run.
function MainUpdateFinal(realSeconds)
    gGame.RealTime = gGame.RealTime + System.GetTrueTimeDelta()
    gGame:UpdateLoadingWait(System.GetTrueTimeDelta())
    -- The HUD follows the player and the camera (QVHUD.lua).
    QVUpdateHUD()
    gGame:UpdateMenuPause()
    if gGame.Started then
        QVKeepMusicPlaying()
    end
    if gGame.SessionStart then
        local now = QVDate()
        now:MakeCurrent()
        gGame.SessionSeconds = gGame.SessionStart:GetSecondsUntil(now)
        DebugTextString("Session", string.format("%s + %.0f s", gGame.SessionStartText, gGame.SessionSeconds))
    end
end
