-- QVEyes.lua: the looks of eyes. Eye geometry (a model part named "Eye") draws a pair of eyes
-- from its eye material; an entity picks their look with Engine:SetEyeClass(class, index), and
-- the render side calls the class's Randomize(index) here, in the render scripts, and takes
-- the values of the table it answers (Shaders\TolvarEye.fx says what each does). Colours and
-- offsets must be QVVector values; a missing key takes the engine's default.

-- A number in [0, 1) from the index and a salt, the same every time for the same pair, so an
-- entity's eyes keep their look through saves and reloads.
local function QVEyeHash(index, salt)
    local x = math.sin((index or 0) * 12.9898 + salt * 78.233) * 43758.5453
    return x - math.floor(x)
end

-- The walker's eyes (QVBodyParts.lua): two round eyes behind its visor, dark sclera and a
-- glowing iris whose hue the index chooses among greens, ambers and blues.
QVClasses.WalkerEyes = QVClasses.WalkerEyes or {}
local QVWalkerEyes = QVClasses.WalkerEyes
QVWalkerEyes.Hues = {
    { QVVector(0.55, 1.0, 0.35), QVVector(0.1, 0.45, 0.15) },
    { QVVector(1.0, 0.75, 0.2), QVVector(0.6, 0.25, 0.05) },
    { QVVector(0.35, 0.75, 1.0), QVVector(0.1, 0.25, 0.6) },
}

function QVWalkerEyes:Randomize(index)
    local hues = self.Hues
    local hue = hues[1 + math.floor(QVEyeHash(index, 1) * #hues)]
    local size = 0.55 + 0.1 * QVEyeHash(index, 2)
    return {
        ScleraColor = QVVector(0.9, 0.88, 0.8),
        PupilColorInner = QVVector(0.02, 0.02, 0.03),
        PupilColorOuter = QVVector(0.08, 0.06, 0.05),
        IrisColorInner = hue[1],
        IrisColorOuter = hue[2],
        AngleColorTop = QVVector(1.0, 1.0, 1.0),
        AngleColorBottom = QVVector(0.7, 0.7, 0.75),
        IrisBorderColor = QVVector(0.05, 0.08, 0.05),
        EyeOffsetLeft = QVVector(-0.33, 0, 0),
        EyeOffsetRight = QVVector(0.33, 0, 0),
        IrisSize = size,
        IrisWidth = 1.0,
        IrisTwist = 1.5 * QVEyeHash(index, 3),
        IrisBorderSize = 0.12,
        PupilSize = 0.35,
        AngleMult = 25,
        AngleOffset = 20,
        DilationIrisTwist = 0.5,
        BlinkAnimator = 0,
        CircleSquareLerp = 0.15 * QVEyeHash(index, 4),
    }
end
