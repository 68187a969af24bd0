-- QVBodyParts.lua: the body parts of the walking characters (QVCharacters.lua). A character's
-- figure is not one model but body-part entities under it, which the engine animates as the
-- character walks: its walk controller plans the steps from the character's velocity, the
-- pelvis bobs with them, the torso leans and twists, the legs put their feet where the steps go
-- (and dangle in the air), the left arm swings and the right arm reaches for where the
-- character holds its item, and the walker's head turns toward the player or looks about.
--
-- Each figure has five part models (PlayerCharacterLeg.qvm, WalkerArm.qvm and the rest, written
-- by scripts/make-models.sh), sized for a figure of its character's height. The parts hang at
-- the places below: the pelvis and the legs under the character, the arms and the head under
-- the torso, so they lean and twist with it. A character's body stands a quarter of its height
-- above its origin, so every part is lifted by that much (the character's "Lift").

-- The places of a 1.8 m figure's joints above its feet and beside its middle, in metres.
local QV_HIP_HEIGHT = 0.85
local QV_HIP_SIDE = 0.1
local QV_WAIST_HEIGHT = 0.9
local QV_SHOULDER_HEIGHT = 0.47 -- above the waist
local QV_SHOULDER_SIDE = 0.28
local QV_NECK_HEIGHT = 0.56     -- above the waist

-- The part classes of one figure: inPrefix names its models and classes ("Walker" gives
-- WalkerLeg.qvm and the class "WalkerLeftLeg"). inScale is the figure's height over 1.8 m;
-- inHead says whether its head turns on its own (the player's does not: its eyes are inside).
function QVMakeBodyPartClasses(prefix, scale, withHeadAnimation)
    local function part(name, fields)
        fields.Name = prefix .. name
        return QVDefineClass(prefix .. name, fields)
    end
    -- A leg reaches for the step's place at the character's origin, which lies the lift below
    -- the ground: at the ends of a step it stretches straight toward it (its foot on the
    -- ground), and half way it is pulled in to under half that distance, so the knee bends and
    -- the foot rises.
    local leg = {
        Path = prefix .. "Leg.qvm",
        Components = { "LegAnimation" },
        LegAnimStepExtentionShortStride = 0.5,
        LegAnimStepExtentionLongStride = 0.45,
    }
    part("RightLeg", QVMergeTables({ LegAnimRightLeg = true }, leg))
    part("LeftLeg", QVMergeTables({ LegAnimRightLeg = false }, leg))
    part("Pelvis", {
        Path = prefix .. "Pelvis.qvm",
        Components = { "PelvisAnimation" },
        -- The hips ride at the hip joints at the ends of a step and 3 cm higher half way.
        PelivsAnimHeightEndWalk = QV_HIP_HEIGHT * scale,
        PelivsAnimHeightMidWalk = (QV_HIP_HEIGHT + 0.03) * scale,
    })
    local torso = part("Torso", {
        Path = prefix .. "Torso.qvm",
        Components = { "TorsoAnimation" },
        -- A light lean: a running figure tips forward by about a fifth of a radian.
        TorsoAnimLinearTip = 0.03,
        TorsoAnimAngularTip = 0.05,
        TorsoAnimWalkRotate = 0.12,
    })
    local arm = { Path = prefix .. "Arm.qvm", Components = { "ArmAnimation" } }
    part("RightArm", QVMergeTables({ ArmAnimRightArm = true }, arm))
    part("LeftArm", QVMergeTables({ ArmAnimRightArm = false }, arm))
    local head = part("Head", {
        Path = prefix .. "Head.qvm",
        Components = withHeadAnimation and { "HeadAnimation" } or {},
        HeadAnimLookXRange = 1.0,
        HeadAnimLookYLow = -0.4,
        HeadAnimLookYHigh = 0.4,
    })
    -- A head that turns on its own has eyes behind its visor (the model's "Eye" part): their
    -- look is the render scripts' eye class WalkerEyes (QVEyes.lua), its index choosing the
    -- hue, and they follow the player's camera.
    if withHeadAnimation then
        head.EyeClass = "WalkerEyes"
        head.EyeIndex = 1
        head.OnAttach3D = QVEyesOnAttach3D
        head.Update = QVEyesUpdate
    end

    function torso:GetDefaultChildManifest()
        local shoulder = QV_SHOULDER_HEIGHT * scale
        return {
            { Type = prefix .. "RightArm", Seed = 1, Position = QVVector(QV_SHOULDER_SIDE * scale, 0, shoulder) },
            { Type = prefix .. "LeftArm", Seed = 2, Position = QVVector(-QV_SHOULDER_SIDE * scale, 0, shoulder) },
            { Type = prefix .. "Head", Seed = 3, Position = QVVector(0, 0, QV_NECK_HEIGHT * scale) },
        }
    end
end

-- The children a character of the figure makes once (lift: where its feet are above its origin).
function QVBodyPartManifest(prefix, scale, lift)
    local hip = lift + QV_HIP_HEIGHT * scale
    return {
        { Type = prefix .. "Pelvis", Seed = 1, Position = QVVector(0, 0, lift) },
        { Type = prefix .. "RightLeg", Seed = 2, Position = QVVector(QV_HIP_SIDE * scale, 0, hip) },
        { Type = prefix .. "LeftLeg", Seed = 3, Position = QVVector(-QV_HIP_SIDE * scale, 0, hip) },
        { Type = prefix .. "Torso", Seed = 4, Position = QVVector(0, 0, lift + QV_WAIST_HEIGHT * scale) },
    }
end

-- Where a character's right hand goes, relative to the character (its held item's place):
-- offset from its feet, in metres of a 1.8 m figure.
function QVHeldItemTransform(scale, lift, offset)
    local transform = QVTransform()
    transform:SetTranslate(QVVector(offset.x * scale, offset.y * scale, lift + offset.z * scale))
    return transform
end

-- Every time the head's model reaches the render side (it is made anew there each time), the
-- eyes take the look of the head's eye class.
function QVEyesOnAttach3D(self)
    if self.Engine then
        self.Engine:SetEyeClass(self.EyeClass, self.EyeIndex)
    end
end

-- Each frame the eyes look at the player's camera, given in the head's own frame (the frame of
-- the eye part's parent); the pupils open wider the further away it is.
function QVEyesUpdate(self, seconds)
    local engine = self.Engine
    local camera = System.GetPlayerCameraActor()
    if not (engine and camera and camera.Engine) then
        return
    end
    local target = engine:GetLocalVectorTo(camera.Engine)
    local dilation = math.min(math.max(target:Length() / 8, 0.7), 1.4)
    engine:SetEyeLookAtAndDilation(target, dilation)
end
