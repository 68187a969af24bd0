-- The particle definitions of the default content, handed to the render context once when the
-- gameplay context's data scripts load (System.CreateParticleMaterial). Each definition is read
-- twice: its look (BlendStyle, FogMult, per style Lifetime and up to four Keys of Time, Size,
-- Color, Alpha, EmitColor, EmitBloom; a key's Time is the fraction of the particle's life) and
-- its birth (OrientationType, Loop, Recycle, DecayDelay, DecayRate, MaxParticles,
-- PrecreationTime, per style Rate, Size (the spawn distance), Offset, the velocities and
-- accelerations, Yaw and Pitch spreads in half-turns, Drag, IsBeamEmitter). Particles are born
-- along the emitter's +Y axis.
--
-- Entities ask for a definition by name: a projectile's GetImpactParticles, an entity's
-- AttachParticles (a looping effect is kept alive by asking every frame).
function QVMakeParticleDefinitions()
    return {
        -- A blaster shot's impact: a short burst of hot sparks thrown out of the surface.
        {
            Name = "BlasterImpact", BlendStyle = "Add", Loop = false, MaxParticles = 40,
            DecayDelay = 0.05, DecayRate = 20, OrientationType = "QV_PARTICLE_ORIENTATION_WORLD",
            Styles = {
                {
                    Rate = 600, Size = 0.05, Lifetime = 0.6, Yaw = 0.45, Pitch = 0.45,
                    VelocityNormalBase = 3, VelocityNormalRange = 1.5, Drag = 2,
                    Keys = {
                        { Time = 0, Size = 0.08, Color = QVVector(1, 0.55, 0.1), Alpha = 1, EmitColor = QVVector(1, 0.4, 0.05) },
                        { Time = 1, Size = 0.02, Color = QVVector(1, 0.3, 0.05), Alpha = 0, EmitColor = QVVector(0.5, 0.1, 0) },
                    },
                },
            },
        },
        -- The elevator's gravity beam: soft motes born all along the beam (its length set by the
        -- beam, IsBeamEmitter) drifting slowly up it, kept alive while the elevator asks for them
        -- every frame.
        {
            Name = "GravBeamParticles", BlendStyle = "Add", Loop = true, MaxParticles = 200,
            OrientationType = "QV_PARTICLE_ORIENTATION_WORLD",
            Styles = {
                {
                    Rate = 6, Size = 0, Lifetime = 2.5, IsBeamEmitter = true,
                    VelocityNormalBase = 0.4, VelocityNormalRange = 0.3, VelocityBase = QVVector(0, -0.8, 0), Drag = 0.2,
                    Keys = {
                        { Time = 0, Size = 0.04, Color = QVVector(0.5, 0.9, 1), Alpha = 0, EmitColor = QVVector(0.2, 0.5, 0.7) },
                        { Time = 0.3, Size = 0.07, Color = QVVector(0.6, 0.95, 1), Alpha = 0.8, EmitColor = QVVector(0.3, 0.6, 0.8) },
                        { Time = 1, Size = 0.03, Color = QVVector(0.4, 0.8, 1), Alpha = 0, EmitColor = QVVector(0.1, 0.3, 0.5) },
                    },
                },
            },
        },
        -- The grapple hook's bite: a steady flare where its line is anchored, kept alive while the
        -- hook holds (asked for every frame), sparks thrown out of the surface.
        {
            Name = "GrappleHookFlare", BlendStyle = "Add", Loop = true, MaxParticles = 60,
            OrientationType = "QV_PARTICLE_ORIENTATION_WORLD",
            Styles = {
                {
                    Rate = 80, Size = 0.05, Lifetime = 0.4, Yaw = 0.35, Pitch = 0.35,
                    VelocityNormalBase = 1.5, VelocityNormalRange = 0.5, Drag = 3,
                    Keys = {
                        { Time = 0, Size = 0.12, Color = QVVector(1, 0.7, 0.3), Alpha = 1, EmitColor = QVVector(1, 0.5, 0.1) },
                        { Time = 1, Size = 0.03, Color = QVVector(1, 0.4, 0.1), Alpha = 0, EmitColor = QVVector(0.4, 0.1, 0) },
                    },
                },
            },
        },
        -- The lamp's glow in the start scene: a steady looping drift of soft motes rising from
        -- its globe.
        {
            Name = "LampMotes", BlendStyle = "Alpha", Loop = true, PrecreationTime = 1.5,
            Styles = {
                {
                    Rate = 40, Size = 0.1, Lifetime = 1.6, Yaw = 1, Pitch = 0.5,
                    VelocityNormalBase = 0.25, VelocityNormalRange = 0.1, VelocityBase = QVVector(0, 0, 0.4),
                    Keys = {
                        { Time = 0, Size = 0.02, Color = QVVector(0.2, 1, 0.9), Alpha = 0 },
                        { Time = 0.2, Size = 0.05, Color = QVVector(0.2, 1, 0.9), Alpha = 1, EmitColor = QVVector(0.1, 0.6, 0.5) },
                        { Time = 1, Size = 0.01, Color = QVVector(0.1, 0.5, 1), Alpha = 0 },
                    },
                },
            },
        },
        -- The laser's muzzle while it fires (kept alive every frame): a thin wisp of hot smoke
        -- drifting off along the beam.
        {
            Name = "GunLaserSmoke", BlendStyle = "Add", Loop = true,
            Styles = {
                {
                    Rate = 30, Size = 0.01, Lifetime = 0.4, Yaw = 0.2, Pitch = 0.2,
                    VelocityNormalBase = 0.4, VelocityNormalRange = 0.2,
                    Keys = {
                        { Time = 0, Size = 0.02, Color = QVVector(1, 0.35, 0.2), Alpha = 0.6, EmitColor = QVVector(0.6, 0.1, 0.05) },
                        { Time = 1, Size = 0.06, Color = QVVector(0.4, 0.2, 0.2), Alpha = 0 },
                    },
                },
            },
        },
        -- Where the laser's beam touches a surface (kept alive every frame): a spray of red
        -- sparks thrown out of it.
        {
            Name = "LaserGunImpact", BlendStyle = "Add", Loop = true, OrientationType = "QV_PARTICLE_ORIENTATION_WORLD",
            Styles = {
                {
                    Rate = 120, Size = 0.03, Lifetime = 0.35, Yaw = 0.45, Pitch = 0.45,
                    VelocityNormalBase = 2.5, VelocityNormalRange = 1, Drag = 2,
                    Keys = {
                        { Time = 0, Size = 0.06, Color = QVVector(1, 0.3, 0.15), Alpha = 1, EmitColor = QVVector(1, 0.15, 0.05) },
                        { Time = 1, Size = 0.015, Color = QVVector(1, 0.1, 0.05), Alpha = 0 },
                    },
                },
            },
        },
        -- Fire for the interiors: flames licking upward and a little smoke above them. A burning
        -- cell asks for its flames once per sweep of the fire's grid (about twenty frames), so
        -- they last 1.5 s from each ask before they fade.
        {
            Name = "Fire", BlendStyle = "Add", Loop = true, DecayDelay = 1.5, DecayRate = 1,
            Styles = {
                {
                    Rate = 60, Size = 0.2, Lifetime = 0.8, Yaw = 1, Pitch = 0.5,
                    VelocityBase = QVVector(0, 0, 1.2), VelocityRange = QVVector(0.2, 0.2, 0.3),
                    Keys = {
                        { Time = 0, Size = 0.15, Color = QVVector(1, 0.8, 0.3), Alpha = 0.9, EmitColor = QVVector(1, 0.6, 0.2) },
                        { Time = 1, Size = 0.05, Color = QVVector(0.8, 0.2, 0.05), Alpha = 0, EmitColor = QVVector(0.4, 0.1, 0) },
                    },
                },
                {
                    Rate = 10, Size = 0.1, Lifetime = 2, Offset = QVVector(0, 0, 0.4),
                    VelocityBase = QVVector(0, 0, 0.6), VelocityRange = QVVector(0.15, 0.15, 0.1),
                    Keys = {
                        { Time = 0, Size = 0.1, Color = QVVector(0.3, 0.3, 0.3), Alpha = 0 },
                        { Time = 0.3, Size = 0.25, Color = QVVector(0.25, 0.25, 0.25), Alpha = 0.4 },
                        { Time = 1, Size = 0.5, Color = QVVector(0.2, 0.2, 0.2), Alpha = 0 },
                    },
                },
            },
        },
        -- What lingers where a fire was put out: a slow grey haze that thins away.
        {
            Name = "ExtinguishLinger", BlendStyle = "Alpha", Loop = false, MaxParticles = 30,
            DecayDelay = 0.5, DecayRate = 1,
            Styles = {
                {
                    Rate = 30, Size = 0.3, Lifetime = 3, Yaw = 1, Pitch = 0.5,
                    VelocityBase = QVVector(0, 0, 0.2), VelocityRange = QVVector(0.1, 0.1, 0.05),
                    Keys = {
                        { Time = 0, Size = 0.2, Color = QVVector(0.7, 0.7, 0.7), Alpha = 0 },
                        { Time = 0.2, Size = 0.4, Color = QVVector(0.6, 0.6, 0.6), Alpha = 0.35 },
                        { Time = 1, Size = 0.8, Color = QVVector(0.5, 0.5, 0.5), Alpha = 0 },
                    },
                },
            },
        },
        -- Gas venting from a breach or a pipe: a fast jet along the emitter's axis that spreads
        -- and slows. Rooms losing air show it at their open doors (the building interior's
        -- DepressurizeParticles).
        {
            Name = "Venting", BlendStyle = "Alpha", Loop = true,
            Styles = {
                {
                    Rate = 80, Size = 0.05, Lifetime = 1, Yaw = 0.08, Pitch = 0.08,
                    VelocityNormalBase = 4, VelocityNormalRange = 1, Drag = 1.5,
                    Keys = {
                        { Time = 0, Size = 0.05, Color = QVVector(0.85, 0.9, 0.95), Alpha = 0.6 },
                        { Time = 1, Size = 0.5, Color = QVVector(0.8, 0.85, 0.9), Alpha = 0 },
                    },
                },
            },
        },
    }
end

-- A state without the script interface (a tool, a test that binds none) only keeps the function.
if System and System.CreateParticleMaterial then
    for _, definition in ipairs(QVMakeParticleDefinitions()) do
        System.CreateParticleMaterial(definition)
    end
end
