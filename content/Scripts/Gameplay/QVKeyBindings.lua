-- QVKeyBindings.lua: which key or mouse button serves which action of the player.
--
-- The engine applies the bindings at start, after scripts were loaded again and whenever the
-- profile's options are rebuilt: it calls QVSetDefaultKeyBindings(), then
-- QVSetProfileKeyBindings(). The result is QVActionBindings.KeyboardMouseControlMap, action
-- name -> input code (the QVInput constants); the engine reads its "CONSOLE" entry for the
-- console key, the game's scripts read the others through QVGetActionPress.

QVActionBindings = QVActionBindings or {}

-- The default content's bindings.
QVDefaultKeyBindings = {
    -- Walking, running, crouching and jumping.
    WALK_FORWARD = QVInput.KEY_W,
    WALK_BACK = QVInput.KEY_S,
    WALK_LEFT = QVInput.KEY_A,
    WALK_RIGHT = QVInput.KEY_D,
    RUN = QVInput.KEY_LSHIFT,
    CROUCH = QVInput.KEY_LCONTROL,
    JUMP = QVInput.KEY_SPACE,
    -- Looking around (the mouse looks too, where the game takes the mouse).
    LOOK_LEFT = QVInput.KEY_LEFT,
    LOOK_RIGHT = QVInput.KEY_RIGHT,
    LOOK_UP = QVInput.KEY_UP,
    LOOK_DOWN = QVInput.KEY_DOWN,
    -- Using and firing.
    USE = QVInput.KEY_E,
    FIRE = QVInput.MOUSE_BUTTON_L,
    SWITCH_WEAPON = QVInput.KEY_Q,
    -- The grapple hook shoots and pulls while held.
    GRAPPLE = QVInput.KEY_G,
    -- The fire extinguisher sprays while held.
    EXTINGUISH = QVInput.KEY_R,
    -- Entering and leaving a vehicle.
    VEHICLE = QVInput.KEY_F,
    -- Quick save and quick load.
    QUICK_SAVE = QVInput.KEY_F5,
    QUICK_LOAD = QVInput.KEY_F9,
    -- The interior build mode and its edits (QVInteriorBuild.lua); in the mode the looking keys
    -- move its cursor.
    BUILD_MODE = QVInput.KEY_B,
    BUILD_PAINT = QVInput.KEY_P,
    BUILD_ERASE = QVInput.KEY_X,
    BUILD_WALL = QVInput.KEY_K,
    BUILD_DOOR = QVInput.KEY_N,
    BUILD_OUTLINE = QVInput.KEY_O,
    -- The console and screenshots.
    CONSOLE = QVInput.KEY_TILDE,
    SCREENSHOT = QVInput.KEY_F12,
    -- Screenshot mode: the HUD hidden (QVHUD.lua), and shown again.
    SCREENSHOT_MODE = QVInput.KEY_F2,
    -- The debug windows (the profiler "Debug Frame Times" and "Debug Info"): shown and hidden.
    DEBUG_INFO = QVInput.KEY_F3,
    -- The in-game editor (the object window and its record menus): opened and closed.
    EDITOR = QVInput.KEY_F4,
}

-- The defaults become the current bindings.
function QVSetDefaultKeyBindings()
    QVActionBindings.KeyboardMouseControlMap = QVCopyTable(QVDefaultKeyBindings)
end

-- The input code of a binding: a number in the input's range, or the name of a QVInput constant
-- ("KEY_G"); nil for anything else.
local function QVBindingCode(value)
    if type(value) == "string" and value:match("^[A-Z_0-9]+$") then
        value = QVInput[value]
    end
    if type(value) == "number" and value >= 0 and value < QVInput.INPUT_COUNT and value == math.floor(value) then
        return value
    end
    return nil
end

-- The player's profile's bindings over the defaults; an entry for an action the game does not
-- know, or with a value that is no input code, is skipped.
function QVSetProfileKeyBindings()
    local map = QVActionBindings.KeyboardMouseControlMap
    if type(map) ~= "table" or type(Profile) ~= "table" then
        return
    end
    for action, value in pairs(Profile.GetKeyBindings()) do
        local code = QVBindingCode(value)
        if QVDefaultKeyBindings[action] ~= nil and code then
            map[action] = code
        end
    end
end

-- The press of the key bound to the action on the input (0 when the action has no binding).
function QVGetActionPress(input, action)
    local map = QVActionBindings.KeyboardMouseControlMap
    local code = type(map) == "table" and map[action]
    return code and input:GetPress(code) or 0
end

-- The press of the action on the current input (0 without input, and while an open menu freezes
-- the player).
function QVPress(action)
    if QVMenusAsk("IsMenuFreezePlayerMode") then
        return 0
    end
    local input = System.GetInput()
    return input and QVGetActionPress(input, action) or 0
end
