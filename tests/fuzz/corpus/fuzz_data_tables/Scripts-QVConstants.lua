-- QVConstants.lua: constants shared by the scripts of every context. Run by the engine after
-- QVCore.lua and QVUtility.lua.

-- The kinds of the execution contexts, as the engine numbers them.
QV_CONTEXT_GAMEPLAY = 0
QV_CONTEXT_RENDER = 1
QV_CONTEXT_GENERATION = 2

-- The fixed step of the scene update, in seconds.
QV_FIXED_STEP = 1 / 60

QV_PI = math.pi
QV_TWO_PI = 2 * math.pi
QV_DEGREES_TO_RADIANS = math.pi / 180
QV_RADIANS_TO_DEGREES = 180 / math.pi
