-- QVShips.lua: the script classes of the vehicles. A vehicle class has EntityType "Vehicle":
-- the engine makes a vehicle actor of it, which flies on a rigid body made from the convex hull
-- of its VehiclePhysics Basis model while its physics type is driven, and rests on a plain body
-- of that model while passive. The player's camera follows it from behind and above.
-- Loading this file again updates the class in place (QVDefineClass, QVProps.lua, loads first).
--
-- The player flies a ship while it is the scene's player-controlled actor: the walking keys move
-- it forward, back and to the sides, the jump key lifts it and the crouch key lowers it, the
-- looking keys turn it left and right and pitch its nose up and down, and the run key holds the
-- cruise boost (QVKeyBindings.lua).

-- How fast the player flies a ship: metres per second forward and sideways, up and down, and
-- the turn, pitch and wing-levelling rates in radians per second (LevelRate per unit of lean).
--
-- The cruise boost carries the ship between the planet and its moon: while it is held, the
-- speed grows with the ship's height above the nearest body's surface (BoostPerMetre metres per
-- second for each metre of height), never below Speed and never above BoostMaxSpeed. Near the
-- ground the ship stays slow, so it lands gently; far out it crosses the 1,450 km to 2,200 km
-- between the planet and its moon in about a minute. At a speed v = k h a climb or a descent
-- from h0 to h1 takes ln(h1 / h0) / k seconds (about 10 s between 10 m and the 75 km where the
-- cap is reached), and a fixed step of 1/60 s never covers more than h / 75 of the height. The
-- body's MaxLinearSpeed (VehiclePhysics) lets the cap through; at it a step moves the ship
-- 1 km, well inside the scene's physics world, whose centre follows the player.
QVShipFlight = {
    Speed = 10,
    ClimbSpeed = 4,
    TurnRate = 1.0,
    PitchRate = 0.8,
    -- Radians per second per unit of mouse movement (QVMouseLook) that turn and pitch the ship.
    MouseTurnRate = 0.1,
    LevelRate = 2.0,
    BoostPerMetre = 0.8,
    BoostMaxSpeed = 60000,
}

-- The ship's height (metres) above the surface of the nearest body of the current scene that
-- has a surface (stars have none to land on); nil when the scene has none.
function QVShipAltitude(engine)
    local scene = System.GetCurrentScene()
    local planets = scene and scene.SystemScene and scene.SystemScene:GetPlanets() or {}
    local lowest = nil
    for _, planet in ipairs(planets) do
        local body = planet.Engine
        if body and not planet.IsStar then
            -- The third sphere coordinate is the height above the terrain below.
            local height = body:GetSphereCoordinates(engine).z
            if not lowest or height < lowest then
                lowest = height
            end
        end
    end
    return lowest
end

-- The forward speed of the ship (metres per second): Speed, or with the boost held the speed
-- its height gives.
function QVShipCruiseSpeed(engine, boost)
    local flight = QVShipFlight
    if boost <= 0 then
        return flight.Speed
    end
    local height = QVShipAltitude(engine) or 0
    return math.min(math.max(flight.Speed, flight.BoostPerMetre * height), flight.BoostMaxSpeed)
end

-- The roll rate that levels the ship's wings with the horizon below it (turns and pitches
-- together would tilt it by and by): it rolls the side that points up back down, faster the
-- more it leans, at most one radian per second. The roll that would level it comes from the
-- body it flies near (its current planet: none out between the bodies, where there is no
-- horizon to level with).
function QVShipLevelRoll(engine)
    local roll = engine:GetYawPitchRollToLevel().z
    return math.max(-1, math.min(1, QVShipFlight.LevelRate * roll))
end

-- Every frame while the ship is the player's: the keys give its movement velocity (x to the
-- right, y forward, z up, in metres per second; the body takes it up in its fixed steps) and its
-- turn (yaw, pitch and roll rates about its own axes).
function QVShipUpdate(self, seconds)
    local engine = self.Engine
    -- A driven ship's engine hums (QVSounds.lua): louder while the player flies it.
    local flown = engine and engine.SetMovementVelocity and engine:IsPlayerControlled()
    if engine and engine.IsPhysicsDriven and engine:IsPhysicsDriven() then
        QVPlayEngineSound(self, flown and 1 or 0.5)
    end
    if not flown then
        return
    end
    local input = System.GetInput()
    local flight = QVShipFlight
    local right = QVPress("WALK_RIGHT") - QVPress("WALK_LEFT")
    local forward = QVPress("WALK_FORWARD") - QVPress("WALK_BACK")
    local up = QVPress("JUMP") - QVPress("CROUCH")
    local speed = forward > 0 and QVShipCruiseSpeed(engine, QVPress("RUN")) or flight.Speed
    engine:SetMovementVelocity(QVVector(right * flight.Speed, forward * speed, up * flight.ClimbSpeed))
    local turn = QVPress("LOOK_LEFT") - QVPress("LOOK_RIGHT")
    local pitch = QVPress("LOOK_UP") - QVPress("LOOK_DOWN")
    -- Turns follow real time at any frame rate (QVTurnTimeScale, QVCharacters.lua).
    local scale = QVTurnTimeScale(seconds)
    engine:SetRotationVelocity(QVVector(turn * flight.TurnRate * scale, pitch * flight.PitchRate * scale,
        QVShipLevelRoll(engine)))
    -- The mouse turns and pitches the ship too (QVMouseLook, QVCharacters.lua).
    local mouseTurn, mouseTilt = QVMouseLook(input)
    local mouseRate = flight.MouseTurnRate * scale
    engine:AddRotationVelocity(QVVector(mouseTurn * mouseRate, mouseTilt * mouseRate, 0))
end

-- The shuttle: a small wedge-shaped craft, 3.8 m long, 2.4 m wide and 1.2 m high, its flat
-- belly half a metre below its origin; it flies on the convex hull of its model.
QVShuttle = QVDefineClass("Shuttle", {
    Name = "Shuttle",
    EntityType = "Vehicle",
    Path = "Shuttle.qvm",
    VehiclePhysics = {
        Basis = "Shuttle.qvm",
        ShapeType = "CONVEX",
        Mass = 2000,
        Friction = 0.8,
        Restitution = 0,
        LinearDamping = 0.2,
        AngularDamping = 0.8,
        -- The body's speed limit lets the cruise boost through.
        MaxLinearSpeed = 60000,
    },
    CameraFollowDistance = 12,
    CameraFollowAngle = 15,
    CameraFollowStiffness = 4,
})
QVShuttle.Update = QVShipUpdate

-- The camera the engine attaches to a ship that becomes the player's camera actor: it follows
-- the ship from behind and above ("CameraFollow..." keys), and carries the HUD's plates.
function QVShuttle:CreateCamera()
    return QVHUDCamera()
end

-- Where the planet's shuttle waits: metres east and north of the player's character on the
-- planet's +z pole, and its height above the planet's mean radius (the engine lifts an actor
-- that starts below the terrain onto it). Ahead and to the right of the character: a few
-- seconds' walk north brings the character within boarding distance, and the ship stands clear
-- of that walk and of the walker's beat further north.
QVShipSite = {
    Offset = QVVector(5, 5, 0),
    Height = 3,
}

-- Places a shuttle on the planet (its instance) next to the player's character and answers its
-- instance. It rests on its parked body until the player enters it.
function QVPlaceShip(planet)
    local engine = planet and planet.Engine
    if not engine then
        return nil
    end
    local site = QVShipSite
    local ship = QVMergeTables(QVShuttle:New(), { Name = "Lander" })
    ship.Position = QVVector(site.Offset.x, site.Offset.y, TolvarPlanet.Radius + site.Height)
    engine:AddEntityChild(ship)
    -- A game without vehicle entities (a test's) leaves the instance without an engine object.
    if ship.Engine then
        ship.Engine:SetParked(true)
    end
    return ship
end

-- Stops an actor's own movement and turning.
local function QVStopActor(engine)
    engine:SetMovementVelocity(QVVector(0, 0, 0))
    engine:SetRotationVelocity(QVVector(0, 0, 0))
end

-- The player's character enters the ship: it leaves the character's body (the character stays
-- behind without physics until it leaves the ship again), unparks the ship and drives its flight
-- body. The caller makes the ship the player.
function QVBoardShip(ship, character)
    local shipEngine, characterEngine = ship and ship.Engine, character and character.Engine
    if not (shipEngine and characterEngine) then
        return false
    end
    QVStopActor(characterEngine)
    characterEngine:SetPhysicsType("QV_PHYSICS_DISABLED")
    shipEngine:SetParked(false)
    shipEngine:SetPhysicsType("QV_PHYSICS_DRIVEN")
    ship.PilotID = characterEngine:GetID()
    return true
end

-- A savegame keeps who flies the ship (the character inside it, by identifier); the physics
-- types are not saved with the entities, so a loaded game boards the ship again once every
-- entity exists: the ship flies on its body and the character waits without one.
function QVShuttle:Encode(table)
    if self.PilotID then
        table:Set("PilotID", self.PilotID)
    end
end

function QVShuttle:Decode(table)
    self.PilotID = table:Get("PilotID", nil)
end

function QVShuttle:LoadFinalize()
    local pilot = self.PilotID and System.GetEntity(self.PilotID)
    self.PilotID = nil
    if pilot then
        QVBoardShip(self, pilot)
    end
end

-- How far beside the ship (to its right, metres) a character that leaves it is put down.
QV_SHIP_EXIT_SIDE = 4

-- How high above the ground (metres, the ship's origin over the terrain) the ship may be for the
-- character to leave it. Landed, the origin is about half a metre up; the character is let go
-- beside the ship half a metre above the origin and drops the rest.
QV_SHIP_LEAVE_HEIGHT = 3

-- Whether the character can be put down beside the ship: the ship stands on or just above the
-- ground of the body it is over, and that ground's heights and collision are there. Answers true,
-- or false and why not.
function QVCanLeaveShip(shipEngine)
    local planet = shipEngine:GetCurrentPlanet()
    if not (planet and planet.GetSphereCoordinates) then
        return false, "there is no ground under it"
    end
    -- The third sphere coordinate is the height above the terrain below.
    local height = planet:GetSphereCoordinates(shipEngine).z
    if height > QV_SHIP_LEAVE_HEIGHT then
        return false, string.format("it is %.0f m above the ground (at most %g m); land it first", height,
            QV_SHIP_LEAVE_HEIGHT)
    end
    if not shipEngine:IsOverTerrain() then
        return false, "the ground under it is not there yet"
    end
    return true
end

-- The player leaves the ship where the ship stands on (or just above) a body's ground, else the
-- leaving is refused and the log says why: out in space or high above the ground the character
-- would be put where nothing holds it. The ship stops and parks on its resting body, and the
-- character is put down on its right side, on the body the ship stands on, a little above the
-- ship's base (the engine keeps a character on the terrain), with its body back. The caller makes
-- the character the player.
function QVLeaveShip(ship, character)
    local shipEngine, characterEngine = ship and ship.Engine, character and character.Engine
    if not (shipEngine and characterEngine) then
        return false
    end
    local canLeave, why = QVCanLeaveShip(shipEngine)
    if not canLeave then
        System.Log("Leaving the ship refused: " .. why)
        return false
    end
    ship.PilotID = nil
    QVStopActor(shipEngine)
    shipEngine:SetParked(true)
    shipEngine:SetPhysicsType("QV_PHYSICS_PASSIVE")
    local planet = characterEngine:GetCurrentPlanet()
    local shipPlanet = shipEngine:GetCurrentPlanet()
    -- The ship's right side in its planet's frame, added to its precise position, half a
    -- metre higher.
    local centre = shipPlanet:GetLocalVectorTo(shipEngine)
    local beside = shipPlanet:GetLocalVectorTo(shipEngine, QVVector(QV_SHIP_EXIT_SIDE, 0, 0))
    local position = shipEngine:GetPlanetPosition():Plus(QVPreciseVector(beside:Minus(centre)))
    position = position:Unit():Times(position:Length() + 0.5)
    if planet and planet:GetID() == shipPlanet:GetID() then
        characterEngine:SetPlanetPosition(position)
    else
        -- The ship landed on another body than the one the character stayed on: the
        -- character goes into that body's worldspace, beside the ship.
        characterEngine:MoveToWorldspace(shipPlanet, position)
    end
    characterEngine:SetPhysicsType("QV_PHYSICS_DRIVEN")
    return true
end

-- The courier: a shuttle out in space, behind the viewer, that flies on its own between two
-- beacons with the engine's vehicle mover (GetMover): the mover steers it toward the beacon
-- ahead ("GOTO": the nose turned toward it, slowing within BrakeRadius), the courier rests at a
-- beacon for Rest seconds and then flies to the other. It first waits StartRest seconds on its
-- pad. It flies on its body while it is near the player (high process); resting, it has no body
-- (its physics is disabled) and stays where it stopped.
QVCourierFlight = {
    MoveSpeed = 6,
    BrakeRadius = 8,
    BrakeHardness = 0.6,
    -- Within this distance (metres) of its beacon the courier has arrived.
    ArriveRadius = 1.5,
    -- Radians per second of turn for each radian the beacon lies off the nose, at most MaxTurn.
    TurnGain = 2,
    MaxTurn = 1.2,
    Rest = 4,
    StartRest = 10,
}

-- Where the courier's beacons stand (scene frame, metres): behind the viewer and the shuttle,
-- above the floor.
QVCourierBeacons = { QVVector(-12, -30, 4), QVVector(12, -30, 4) }

-- The vehicle mover's settings for a flight to the beacon's engine.
local function QVAimCourier(mover, beacon)
    local flight = QVCourierFlight
    mover.MoveType = "GOTO"
    mover.MoveTargetID = beacon:GetID()
    mover.MoveSpeed = flight.MoveSpeed
    mover.MoveTargetRadiusSpeed0 = 0
    mover.MoveTargetRadiusSpeed1 = flight.BrakeRadius
    mover.MoveTargetBrakeRadius = flight.BrakeRadius
    mover.MoveTargetBrakeHardness = flight.BrakeHardness
    -- Out in space there is no ground to keep off.
    mover.MinHeight0 = -2
    mover.MinHeight1 = -1
    mover.EnableAvoidance = false
end

-- A turn rate toward an angle off the nose, limited.
local function QVTurnToward(offNose)
    local flight = QVCourierFlight
    return math.max(-flight.MaxTurn, math.min(flight.MaxTurn, flight.TurnGain * offNose))
end

-- Every frame: rest, or one steering step of the mover toward the beacon ahead, its desired
-- velocity (braked by its movement lock) becoming the courier's movement velocity and its facing
-- vector the courier's turn.
-- The courier stops and rests without a body.
local function QVRestCourier(engine)
    engine:SetMovementVelocity(QVVector(0, 0, 0))
    engine:SetRotationVelocity(QVVector(0, 0, 0))
    if not engine:IsPhysicsDisabled() then
        engine:SetPhysicsType("QV_PHYSICS_DISABLED")
    end
end

function QVCourierUpdate(self, seconds)
    local engine = self.Engine
    local beacons = self.Beacons
    if not (engine and engine.GetMover and beacons and engine:IsHighProcess()) then
        return
    end
    local target = beacons[self.Target or 1]
    local beacon = target and target.Engine
    if not beacon then
        return
    end
    if (self.Rest or 0) > 0 then
        self.Rest = math.max(0, self.Rest - seconds)
        QVRestCourier(engine)
        return
    end
    if engine:GetLocalDistanceTo(beacon) < QVCourierFlight.ArriveRadius then
        self.Target = (self.Target or 1) % #beacons + 1
        self.Rest = QVCourierFlight.Rest
        self.Legs = (self.Legs or 0) + 1
        QVRestCourier(engine)
        return
    end
    if not engine:IsPhysicsDriven() then
        engine:SetPhysicsType("QV_PHYSICS_DRIVEN")
    end
    local mover = engine:GetMover()
    QVAimCourier(mover, beacon)
    mover:Update(seconds)
    local facing = mover:GetFacingVector()
    local velocity = mover:GetDesiredVelocity():Times(1 - mover:GetMovementLock())
    engine:SetMovementVelocity(velocity)
    local yaw = math.atan2(-facing.x, facing.y)
    local pitch = math.atan2(facing.z, math.sqrt(facing.x * facing.x + facing.y * facing.y))
    engine:SetRotationVelocity(QVVector(QVTurnToward(yaw), QVTurnToward(pitch), 0))
    QVPlayEngineSound(self, 0.8)
end

QVCourier = QVDefineClass("Courier", QVMergeTables(QVMergeTables({}, QVShuttle), { Name = "Courier" }))
QVCourier.Update = QVCourierUpdate
QVCourier.CreateCamera = QVShuttle.CreateCamera

-- A savegame keeps the courier's beacons (by identifier), the beacon ahead, its rest and legs.
function QVCourier:Encode(table)
    table:Set("Target", self.Target or 1)
    table:Set("Rest", self.Rest or 0)
    table:Set("Legs", self.Legs or 0)
    for i, beacon in ipairs(self.Beacons or {}) do
        if beacon.Engine then
            table:Set("Beacon" .. i, beacon.Engine:GetID())
        end
    end
end

function QVCourier:Decode(table)
    self.Target = table:Get("Target", 1)
    self.Rest = table:Get("Rest", 0)
    self.Legs = table:Get("Legs", 0)
    self.BeaconIDs = { table:Get("Beacon1", nil), table:Get("Beacon2", nil) }
end

-- The same in the text form of savegames.
function QVCourier:Save(stream)
    stream:WriteInt(self.Target or 1)
    stream:WriteNumber(self.Rest or 0)
    stream:WriteInt(self.Legs or 0)
    local beacons = self.Beacons or {}
    for i = 1, 2 do
        local beacon = beacons[i] and beacons[i].Engine
        stream:WriteNumber(beacon and beacon:GetID() or 0)
    end
end

function QVCourier:Load(stream)
    self.Target = stream:ReadInt() or 1
    self.Rest = stream:ReadNumber() or 0
    self.Legs = stream:ReadInt() or 0
    self.BeaconIDs = { stream:ReadNumber(), stream:ReadNumber() }
end

-- After a load, once every entity exists: the beacons found again.
function QVCourier:LoadFinalize()
    if self.BeaconIDs then
        self.Beacons = {}
        for _, id in ipairs(self.BeaconIDs) do
            table.insert(self.Beacons, System.GetEntity(id))
        end
        self.BeaconIDs = nil
    end
    -- Physics types are not saved: a resting courier rests without a body again, a flying one
    -- flies on its body again.
    if self.Engine then
        if (self.Rest or 0) > 0 then
            QVRestCourier(self.Engine)
        else
            self.Engine:SetPhysicsType("QV_PHYSICS_DRIVEN")
        end
    end
end

-- Places the courier and its beacons in the scene (a scene object) and answers the courier's
-- instance; it starts at its first beacon and first flies to the second.
function QVPlaceCourier(scene)
    QVMakeCharacterClasses()
    local beacons = {}
    for i, position in ipairs(QVCourierBeacons) do
        local beacon = QVMergeTables(QVWaypoint:New(), { Name = "Courier Beacon " .. i, Position = position })
        scene:AddEntity(beacon)
        beacons[i] = beacon
    end
    local courier = QVMergeTables(QVCourier:New(), {
        Position = QVCourierBeacons[1],
        Beacons = beacons,
        Target = 2,
        Rest = QVCourierFlight.StartRest,
        Legs = 0,
    })
    scene:AddEntity(courier)
    if courier.Engine then
        QVRestCourier(courier.Engine)
    end
    return courier
end

-- The grav bike: a hover bike parked beside the character's start. It is a chair: the character
-- that walks into its side sits on it, and the bike starts (its engine's "GravBike" component
-- reads the keys below from the bike's table every physics step, keeps it hovering above the
-- ground ahead and upright). While it runs the rider is carried: the walking keys ride it
-- forward and back, the side keys turn it, JUMP lifts it and CROUCH lowers it. The vehicle key
-- (F) stops it, and starts it again; stopped, the rider walks off it. A bike left without its
-- rider for a second stops, and starts again for the next one.
QVGravBike = QVDefineClass("GravBike", {
    Name = "Grav Bike",
    EntityType = "Actor",
    Path = "GravBike.qvm",
    Physics = { Path = "GravBike.qvm" },
    Components = { "GravBike" },
    IsGravBike = true,
    -- A rider gets on from either side.
    ChairTypeSidesOnly = true,
    Running = false,
    LinearVelocity = 0,
    UpControl = 0,
    RotationVelocity = 0,
    RollVelocity = 0,
    -- Metres per second at full forward (the forward channel grows by a tenth a second), metres
    -- per second up and down, and radians per second of turn.
    BikeSpeed = 150,
    BikeUpSpeed = 6,
    BikeTurnSpeed = 1.5,
})

-- Seconds without its rider after which a bike counts as left: it stops, and the next rider
-- starts it. Shorter gaps are the seat's own (the rider is let go and taken again as the bike
-- comes to rest under it).
QV_BIKE_LEFT_SECONDS = 1

-- The grav bike the character sits on (its instance); nil when it sits on none.
function QVSeatedBike(character)
    local engine = character and character.Engine
    local chair = engine and engine.GetCurrentChair and engine:GetCurrentChair()
    return chair and chair.IsGravBike and chair or nil
end

-- Whether the character rides a running bike (its own walking then rests).
function QVRidesRunningBike(character)
    local bike = QVSeatedBike(character)
    return bike ~= nil and bike.Running == true
end

-- The character riding the bike (its instance): the player's character whose chair the bike
-- is; nil when nobody sits on it.
function QVBikeRider(bike)
    local engine = bike and bike.Engine
    local player = System.GetPlayerControlActor()
    local seated = QVSeatedBike(player)
    return engine and seated and seated.Engine and seated.Engine:GetID() == engine:GetID() and player or nil
end

-- The bike stops: its engine goes off and its controls go to rest; the rider can walk off.
function QVStopBike(bike)
    bike.Running = false
    bike.Stopped = true
    bike.LinearVelocity, bike.UpControl, bike.RotationVelocity, bike.RollVelocity = 0, 0, 0, 0
end

-- The vehicle key on the bike: a running bike stops, a stopped one starts.
function QVSwitchBike(bike)
    if bike.Running then
        QVStopBike(bike)
    else
        bike.Running = true
        bike.Stopped = false
    end
end

-- Every frame: a rider that sat down starts the bike (unless it stopped it from the seat); the
-- running bike's controls come from the keys.
function QVGravBike:Update(seconds)
    local rider = QVBikeRider(self)
    if not rider then
        self.AwaySeconds = (self.AwaySeconds or 0) + (seconds or 0)
        if self.AwaySeconds >= QV_BIKE_LEFT_SECONDS then
            if self.Running then
                QVStopBike(self)
            end
            self.Stopped = false
        end
        return
    end
    self.AwaySeconds = 0
    if not self.Running and not self.Stopped then
        self.Running = true
    end
    if not self.Running then
        return
    end
    self.LinearVelocity = QVPress("WALK_FORWARD") - QVPress("WALK_BACK")
    self.RotationVelocity = QVPress("WALK_LEFT") - QVPress("WALK_RIGHT")
    self.UpControl = QVPress("JUMP") - QVPress("CROUCH")
end

-- Where the bike is parked: metres east and north of the player's character on the planet's +z
-- pole (behind it on its left, off its walk north and the ship's side), its height above the
-- planet's mean radius until the ground under it is known (the bike then hovers over it), and its
-- heading: its nose to the west, away from the others, so its sides face north and south.
QVBikeSite = {
    Offset = QVVector(-5, -3, 0),
    Height = 3,
    Yaw = math.pi / 2,
}

-- Places the grav bike on the planet (its instance) and answers its instance.
function QVPlaceBike(planet)
    local engine = planet and planet.Engine
    if not engine then
        return nil
    end
    local site = QVBikeSite
    local bike = QVGravBike:New()
    bike.Position = QVVector(site.Offset.x, site.Offset.y, TolvarPlanet.Radius + site.Height)
    bike.Rotation = site.Yaw
    engine:AddEntityChild(bike)
    return bike
end
