-- The material settings of the default models (Data\Models, written by scripts/make-models.sh),
-- applied once when the gameplay context's data scripts load. Each model's palette slots are
-- named Hull, Trim and Lights, so the palettes of QVPalettes.lua recolour them.
--
-- Options: Unlit, Glow, GlowAdd, AnimatedCircle (the first one set decides), BacksideColor (a
-- vector), SubObject (the named part of the model the options apply to; the whole model
-- without it).
function QVMakeModelSettings()
    return {
        { Model = "Crate.qvm" },
        { Model = "Door.qvm" },
        { Model = "XenoDoor.qvm" },
        { Model = "Ball.qvm" },
        { Model = "Pipe.qvm" },
        { Model = "Panel.qvm" },
        -- The characters' body parts (QVBodyParts.lua).
        { Model = "PlayerCharacterPelvis.qvm" },
        { Model = "PlayerCharacterTorso.qvm" },
        { Model = "PlayerCharacterHead.qvm" },
        { Model = "PlayerCharacterArm.qvm" },
        { Model = "PlayerCharacterLeg.qvm" },
        { Model = "WalkerPelvis.qvm" },
        { Model = "WalkerTorso.qvm" },
        { Model = "WalkerHead.qvm" },
        { Model = "WalkerArm.qvm" },
        { Model = "WalkerLeg.qvm" },
        -- The lamp's globe gives light of its own: drawn unlit.
        { Model = "Lamp.qvm", Options = { Unlit = true, SubObject = "Globe" } },
    }
end

-- System.PreloadModel loads each model once and applies its options; a state without it (a
-- tool or a test that binds no script interface) only keeps the function.
if System and System.PreloadModel then
    for _, setting in ipairs(QVMakeModelSettings()) do
        System.PreloadModel(setting.Model, setting.Options)
    end
end
