-- QVGuards.lua: the guards of the xeno buildings. The building's rule files place them in its
-- rooms (XenoBuildingEnemyProductions.tsl: "HasCharacter"), and the interior makes each from its
-- class, named as the rules name it ("XenoSentinel", "XenoDrone"), at its place on the room's
-- floor when the game lets enemies spawn (gGame:GetShouldSpawnEnemies). A guard is a walking
-- character of the walker's figure: it stands at its post and turns to face the player coming
-- within SightRange. It has Health; what hits it (the blaster's shot and blast, the laser's
-- beam) takes its damage off (DamageHealth), and at 0 it sinks to the floor with a falling
-- note and is gone FallTime seconds later. A guard that is gone stays gone: the interior makes
-- no guard again where one was destroyed. Health is saved with the game.

-- Its falling note: a sine gliding down an octave and a half (semitones from middle C).
QVGuardDownNotes = {
    { Duration = 0.5, NoteStart = 7, NoteEnd = -12, WaveType = "SIN_WAVE" },
}

function QVMakeGuardClasses()
    local function guard(name, fields)
        local class = QVDefineClass(name, QVMergeTables(QVMergeTables(QVWalkerFigure(), {
            Name = name,
            SightRange = 12,
            FallTime = 2,
        }), fields))
        class.Update = QVGuardUpdate
        class.OnAddedToScene = QVGuardOnAddedToScene
        class.DamageHealth = QVGuardDamageHealth
        class.Encode = QVGuardEncode
        class.Decode = QVGuardDecode
        class.GetDefaultChildManifest = QVCharacterBodyManifest
        class.GetHeldItemDesiredTransform = QVWalkerFigureHeldItemTransform
        return class
    end
    -- The sentinel: a sturdy guard (four seconds of the laser's beam, eight blaster shots).
    QVXenoSentinel = guard("XenoSentinel", { Health = 40 })
    -- The drone: a weaker one.
    QVXenoDrone = guard("XenoDrone", { Health = 15 })
end

-- A guard joining a scene (made or loaded) is driven by its controller, and holds its health
-- itself from then on (a new one starts with its class's).
function QVGuardOnAddedToScene(self)
    self.Health = self.Health
    QVCharacterOnAddedToScene(self)
end

-- Whether the guard has fallen (its health is gone).
function QVGuardIsDown(self)
    return (self.Health or 0) <= 0
end

-- Every frame: a standing guard faces the player within its sight range (identifier 0 clears the
-- face target) and is pushed by the air escaping its room as the player is; a fallen one is destroyed once FallTime has passed.
function QVGuardUpdate(self, seconds)
    local engine = self.Engine
    if not (engine and engine.SetMoveState) then
        return
    end
    if QVGuardIsDown(self) then
        if not self.Fallen then
            QVGuardFall(self)
        end
        self.DownTime = (self.DownTime or 0) + (seconds or 0)
        if self.DownTime >= self.FallTime then
            engine:MarkForDestruction()
        end
        return
    end
    QVPushByEscapingAir(self)
    local player = System.GetPlayerControlActor()
    local playerEngine = player and player.Engine
    local near = playerEngine ~= nil and engine:GetWorldDistanceTo(playerEngine) < self.SightRange
    engine:SetMoveState({
        MoveType = "FACING",
        FaceTargetID = near and playerEngine:GetID() or 0,
        EnableAvoidance = false,
    })
end

-- The guard sinks: it stops turning, crouches and gives its falling note.
function QVGuardFall(self)
    local engine = self.Engine
    self.Fallen = true
    if not engine then
        return
    end
    engine:SetMoveState(nil)
    if engine.SetWantsCrouch then
        engine:SetWantsCrouch(true)
    end
    Audio.PlaySoundKeys("XenoDown", QVGuardDownNotes, 1, engine)
end

-- A hit's damage comes off the guard's health (a number above 0 only; a fallen guard takes no
-- more).
function QVGuardDamageHealth(self, damage, position, kind, owner)
    if type(damage) ~= "number" or damage ~= damage or damage <= 0 or QVGuardIsDown(self) then
        return
    end
    self.Health = math.max((self.Health or 0) - damage, 0)
    if QVGuardIsDown(self) then
        QVGuardFall(self)
    end
end

function QVGuardEncode(self, table)
    table:Set("Health", self.Health or 0)
end

-- A saved guard comes back with its health; one saved as it fell falls again.
function QVGuardDecode(self, table)
    local class = QVClasses[self.FullName]
    self.Health = table:Get("Health", class and class.Health or 0)
end

if QVDefineClass then
    QVMakeGuardClasses()
end
