-- QVSounds.lua: the game's sound effects and music (files made by scripts/make-sounds.py). The
-- sound classes are loaded into the audio manager at the start of the game; their keys are the
-- playing parameters the manager reads at every play (Loop, Volume, UpSpeed and DownSpeed in
-- level units per second, MinDistance in metres, Attenuation).

QVSoundClasses = {
    { Name = "BlasterShot", Filename = "BlasterShot", Volume = 0.8, MinDistance = 6 },
    { Name = "BlasterImpact", Filename = "BlasterImpact", Volume = 1.0, MinDistance = 8 },
    -- The laser weapon's shot, and its click when its energy runs out.
    { Name = "LaserShoot", Filename = "LaserShoot", Volume = 0.7, MinDistance = 6 },
    { Name = "LaserNoEnergy", Filename = "LaserNoEnergy", Volume = 0.7, MinDistance = 4 },
    -- A ship's engine hums while it is asked for every frame, and dies away in a second after.
    { Name = "ShuttleEngine", Filename = "ShuttleEngine", Loop = true, Volume = 0.5, UpSpeed = 2, DownSpeed = 1,
      MinDistance = 5 },
    -- The grav bike's engine (the shuttle's hum, pitched by the bike's speed), while it runs.
    { Name = "GravBikeRunning", Filename = "ShuttleEngine", Loop = true, Volume = 0.4, UpSpeed = 2, DownSpeed = 1,
      MinDistance = 4 },
    -- The grapple hook: its line's whine while the hook flies out and while it pulls (asked for
    -- every frame, so it dies away once the hook lets go), the hook biting where it lands, and
    -- the laser's click when its energy runs out.
    { Name = "GrappleShoot", Filename = "GrappleLoop", Loop = true, Volume = 0.5, UpSpeed = 4, DownSpeed = 2,
      MinDistance = 4 },
    { Name = "GrapplePull", Filename = "GrappleLoop", Loop = true, Volume = 0.35, UpSpeed = 4, DownSpeed = 2,
      MinDistance = 4 },
    { Name = "GrappleImpact", Filename = "BlasterImpact", Volume = 0.8, MinDistance = 8 },
    { Name = "GrappleNoEnergy", Filename = "LaserNoEnergy", Volume = 0.7, MinDistance = 4 },
    -- The elevator's gravity beam hums while the player is near it (asked for every frame).
    { Name = "ElevatorGravBeam", Filename = "ElevatorLoop", Loop = true, Volume = 0.6, UpSpeed = 2, DownSpeed = 1,
      MinDistance = 5 },
    -- A door sliding open and shut.
    { Name = "DoorOpen", Filename = "DoorOpen", Volume = 0.8, MinDistance = 4 },
    { Name = "DoorClose", Filename = "DoorClose", Volume = 0.8, MinDistance = 4 },
    -- An interior's fire crackles at its strongest flame nearest to the player while anything
    -- burns (asked for every frame, louder the more burns).
    { Name = "Fire", Filename = "Fire", Loop = true, Volume = 0.7, UpSpeed = 2, DownSpeed = 1, MinDistance = 6 },
    -- The ship's chime as the character boards or leaves it: no file, the synthesiser plays the
    -- notes handed with each play (QVPlayShipChime).
    { Name = "ShipChime", Volume = 0.5, MinDistance = 5 },
    -- A guard's falling note (QVGuards.lua): played by the synthesiser too.
    { Name = "XenoDown", Volume = 0.6, MinDistance = 6 },
    -- The player's ground pound landing, and its slide attack striking a character
    -- (QVCharacters.lua).
    { Name = "GroundPound", Filename = "BlasterImpact", Volume = 0.9, MinDistance = 6 },
    { Name = "SlideAttackHit", Filename = "BlasterImpact", Volume = 0.8, MinDistance = 6 },
    -- The extinguisher's hiss while it sprays (QVInteriorFire.lua).
    { Name = "ExtinguisherSpray", Filename = "GrappleLoop", Loop = true, Volume = 0.4, UpSpeed = 6, DownSpeed = 3,
      MinDistance = 4 },
}

-- Two short square-wave notes, a fifth apart (semitones from middle C): up as the character
-- boards, down as it leaves.
local function Chime(first, second)
    return {
        { Duration = 0.09, NoteStart = first, NoteEnd = first, WaveType = "SQUARE_WAVE", SquareWaveDuty = 0.25 },
        { Duration = 0.16, NoteStart = second, NoteEnd = second, WaveType = "SQUARE_WAVE", SquareWaveDuty = 0.25 },
    }
end
QVBoardChimeNotes = Chime(12, 19)
QVLeaveChimeNotes = Chime(19, 12)

-- The start scene's music, played again each time it ends.
QVStartMusic = { Filename = "StartTheme", Volume = 0.6 }

function QVLoadSounds()
    for _, sound in ipairs(QVSoundClasses) do
        Audio.LoadSound(sound)
    end
end

-- Starts the music, with itself queued to follow.
function QVStartMusicPlaying()
    Audio.PlayMusic(QVStartMusic)
    Audio.QueueMusic(QVStartMusic)
end

-- Every frame: a track that ended is followed by the same again.
function QVKeepMusicPlaying()
    if not Audio.IsMusicPlaying() then
        Audio.QueueMusic(QVStartMusic)
    end
end

-- A ship's engine hum at the level, for this frame (a looping sound fades unless asked for
-- every frame).
function QVPlayEngineSound(entity, level)
    if entity and entity.Engine then
        Audio.PlaySound("ShuttleEngine", level, entity.Engine)
    end
end

-- The ship's chime, from the ship.
function QVPlayShipChime(ship, notes)
    if ship and ship.Engine then
        Audio.PlaySoundKeys("ShipChime", notes, 1, ship.Engine)
    end
end
