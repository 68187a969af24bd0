-- QVControl.lua: the control object of the menus. Every scene's menu system makes one with
-- QVControl:New() and asks it by action name for what the menus react to: "MENU_ACTIVATE" (the
-- mouse's click), "MENU_ACTIVATE_CONTROLLER" (the gamepad's or the keyboard's), "MENU_CONTEXT",
-- "CANCEL_MENU" and "MENU" (each closes the top menu when it may be closed), and the compound
-- actions "MOVE_GAMEPAD" (the stick, the pad's cross and the arrow keys step the cursor from tile
-- to tile while the gamepad is in use) and "MENU_SCROLL" (the wheel and the right stick).

QVControl = QVControl or {}
QVControl.__index = QVControl

-- The stick's repeat while held: the first step at once, the next after SpeedMin seconds, the
-- interval shrinking to SpeedMax from the Max-th repeat on (counted from Min).
QVControl.ControllerTapRepeatMin = 0
QVControl.ControllerTapRepeatMax = 4
QVControl.ControllerTapRepeatSpeedMin = 1.0
QVControl.ControllerTapRepeatSpeedMax = 0.33

-- Lines the right stick scrolls per second held fully.
QVControl.StickScrollRate = 8

-- The inputs of each menu action; the action is down while any of them is.
QVMenuActionBindings = {
    MENU_ACTIVATE = { QVInput.MOUSE_BUTTON_L },
    MENU_ACTIVATE_CONTROLLER = { QVInput.GAMEPAD_BUTTON_A, QVInput.KEY_ENTER },
    MENU_CONTEXT = { QVInput.MOUSE_BUTTON_R, QVInput.GAMEPAD_BUTTON_X },
    CANCEL_MENU = { QVInput.KEY_ESCAPE, QVInput.GAMEPAD_BUTTON_B },
    MENU = { QVInput.GAMEPAD_BUTTON_START },
}

function QVControl:New()
    return setmetatable({}, self)
end

-- The strongest press of the action's inputs; 0 for an action without bindings or without input.
-- (The menu system adds 0 and true when it asks after a menu opened or closed: nothing to do.)
function QVControl:GetAction(name)
    local input = System.GetInput()
    local codes = QVMenuActionBindings[name]
    if not (input and codes) then
        return 0
    end
    local press = 0
    for _, code in ipairs(codes) do
        press = math.max(press, input:GetPress(code))
    end
    return press
end

function QVControl:GetSpecialAction(name)
    return self:GetAction(name)
end

-- The difference of two presses of the input (positive minus negative).
local function QVAxis(input, positive, negative)
    return input:GetPress(positive) - input:GetPress(negative)
end

function QVControl:GetCompoundAction(name, seconds)
    local input = System.GetInput()
    if not input then
        return QVVector(0, 0, 0)
    end
    if name == "MOVE_GAMEPAD" then
        local x = QVAxis(input, QVInput.GAMEPAD_JOYSTICK_1_RIGHT, QVInput.GAMEPAD_JOYSTICK_1_LEFT) +
            QVAxis(input, QVInput.GAMEPAD_CROSS_RIGHT, QVInput.GAMEPAD_CROSS_LEFT) +
            QVAxis(input, QVInput.KEY_RIGHT, QVInput.KEY_LEFT)
        local y = QVAxis(input, QVInput.GAMEPAD_JOYSTICK_1_UP, QVInput.GAMEPAD_JOYSTICK_1_DOWN) +
            QVAxis(input, QVInput.GAMEPAD_CROSS_UP, QVInput.GAMEPAD_CROSS_DOWN) +
            QVAxis(input, QVInput.KEY_UP, QVInput.KEY_DOWN)
        return QVVector(math.max(-1, math.min(1, x)), math.max(-1, math.min(1, y)), 0)
    elseif name == "MENU_SCROLL" then
        local stick = QVAxis(input, QVInput.GAMEPAD_JOYSTICK_2_UP, QVInput.GAMEPAD_JOYSTICK_2_DOWN)
        return QVVector(0, input:GetPress(QVInput.MOUSE_WHEEL_DELTA) +
            stick * self.StickScrollRate * (seconds or 0), 0)
    end
    return QVVector(0, 0, 0)
end

-- Whether an open menu of the current scene answers the question ("IsMenuPauseMode",
-- "IsMenuCursorMode", "IsMenuFreezePlayerMode", "IsMenuMode"); false without a scene or menus.
function QVMenusAsk(question)
    local scene = System.GetCurrentScene()
    local menus = scene and scene.MenuSystem
    return menus ~= nil and menus[question](menus) or false
end
