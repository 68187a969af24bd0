-- Textures the render scripts generate on the GPU with script passes (System.CreateRenderPass):
-- the snow, rock and grass terrains' detail textures are tiling noise (Shaders\TolvarScriptNoise.fx,
-- from the "Perlin" constant set) coloured through colour keys (Shaders\TolvarScriptColorize.fx).
-- Their texture records have no file (Scripts\Data\QVEditorData.lua), so the render context asks
-- GenerateTexture for each when it is first needed (at start when a terrain names it).
-- A shader reload makes the passes ask for the textures again (SetNeedsRegeneration), and
-- System.DebugTexture(name) in the gameplay scripts shows one on the debug entity.

-- Each generator: the target's size, the seed, the noise (cells across, octaves, gain of each
-- octave, place in the slice) and the colour keys. The seed picks the slice of the 3D noise the
-- texture is cut from (its z is the seed plus the place), so each seed gives its own pattern and
-- the same seed the same texels on every run. The terrains' detail textures cover 3.84 m in 128
-- texels (3 cm each): eight cells across are half-metre patches, four octaves reach down to two
-- texels a cell; the ground shader takes their brightness around the record's average colour, so
-- their contrast is what shows. 128 texels keep the start cheap (the software GPU draws each
-- texture's two passes in a few milliseconds) and the grain as fine as the eye sees it.
TolvarTextureGenerators = TolvarTextureGenerators or {
    -- Grey stone with dark cracks and pale grit.
    Terrain_RockDetail = {
        Size = 128,
        Seed = 11,
        Noise = { 8, 4, 0.55, 0.25 },
        ColorKeys = {
            { 0.18, { 52, 48, 46 } },
            { 0.38, { 98, 92, 87 } },
            { 0.55, { 122, 115, 108 } },
            { 0.72, { 148, 141, 132 } },
            { 0.9, { 178, 170, 160 } },
        },
    },
    -- Drifts of white snow with blue-grey hollows.
    Terrain_SnowDetail = {
        Size = 128,
        Seed = 5,
        Noise = { 8, 4, 0.5, 0.5 },
        ColorKeys = {
            { 0.25, { 192, 201, 221 } },
            { 0.5, { 226, 231, 242 } },
            { 0.72, { 246, 248, 252 } },
        },
    },
    -- Fine tufts: twice the cells, dark roots to sunlit yellowish tips.
    Terrain_GrassDetail = {
        Size = 128,
        Seed = 23,
        Noise = { 16, 3, 0.6, 0.75 },
        ColorKeys = {
            { 0.25, { 48, 74, 30 } },
            { 0.5, { 77, 112, 46 } },
            { 0.7, { 96, 130, 58 } },
            { 0.9, { 122, 138, 70 } },
        },
    },
}

-- The passes of each generated texture, kept so that it can be drawn again.
TolvarGeneratedTextures = TolvarGeneratedTextures or {}

-- A pass's definition: its name, its keys, and the call back that marks the texture for drawing
-- again once the pass's shaders were made anew.
local function MakeDefinition(inTextureName, inPassName, inColorKeys, inDebug)
    return {
        Name = inPassName,
        DebugPass = inDebug,
        ColorKeys = inColorKeys,
        SetNeedsRegeneration = function(self)
            local generated = TolvarGeneratedTextures[inTextureName]
            if generated then
                generated.NeedsRegeneration = true
            end
        end,
    }
end

-- The two passes of a generator: the noise, then its colours; inDebug marks the colour pass as
-- a debug pass (the gameplay context shows its target).
local function BuildPasses(inName, inGenerator, inDebug)
    local size = QVVector(inGenerator.Size, inGenerator.Size, 0)
    local noise = System.CreateRenderPass()
    noise:SetShaderFiles("TolvarScriptNoise.fx", "TolvarScriptNoise.fx")
    noise:SetRandomSeed(inGenerator.Seed)
    noise:SetDefaultShaderConstant("Perlin")
    local n = inGenerator.Noise
    noise:SetShaderConstant(272, n[1], n[2], n[3], inGenerator.Seed + n[4])
    noise:CreateRenderTarget(size, inName .. " Noise")
    noise:Initialize(MakeDefinition(inName, inName .. " Noise", nil, false))

    local colour = System.CreateRenderPass()
    colour:SetShaderFiles("TolvarScriptColorize.fx", "TolvarScriptColorize.fx")
    colour:SetInputTexture(0, noise)
    colour:CreateRenderTarget(size, inName .. " Colour")
    colour:Initialize(MakeDefinition(inName, inName, inGenerator.ColorKeys, inDebug))
    return { Noise = noise, Colour = colour }
end

local function Draw(inPasses)
    System.RenderSinglePass(inPasses.Noise)
    System.RenderSinglePass(inPasses.Colour)
end

-- The render context calls it with the name alone (QV_GENERATE_TEXTURE), with the name and 1 for
-- a debug texture (QV_DEBUG_TEXTURE), and with (name, false, size, parameters, key) for a menu's
-- procedural texture. Answers a table naming what was filed, or nil for a name it does not know.
function GenerateTexture(inName, inShow, inSize, inParameters, inKey)
    local generator = TolvarTextureGenerators[inName]
    if generator == nil then
        return nil
    end
    if inShow == 1 or inShow == true then
        -- Drawn once for the debug view, which keeps the target; the passes go at the frame's end.
        local passes = BuildPasses(inName, generator, true)
        Draw(passes)
        System.DestroyRenderPass(passes.Noise)
        System.DestroyRenderPass(passes.Colour)
        return { Name = inName }
    end
    local generated = TolvarGeneratedTextures[inName]
    if generated == nil then
        generated = { Passes = BuildPasses(inName, generator, false) }
        TolvarGeneratedTextures[inName] = generated
    end
    Draw(generated.Passes)
    generated.NeedsRegeneration = false
    local filedName = inKey or inName
    System.SetTexture(filedName, generated.Passes.Colour)
    return { Name = filedName }
end

-- Every frame: the generated textures whose passes' shaders were made anew are drawn again.
function FrameUpdate()
    for name, generated in pairs(TolvarGeneratedTextures) do
        if generated.NeedsRegeneration then
            GenerateTexture(name)
        end
    end
end
