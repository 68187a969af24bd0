-- QVMenuOptions.lua: the options menu and the key bindings menu.
--
-- Every change goes into the player's profile (Profile.SetOption, Profile.SetKeyBinding), which
-- rebuilds the current options at once: the music's and the sounds' volume, the mouse's
-- sensitivity and the inverted look act from the next frame, a key binding from the next press.
-- The window's size and full screen are read when the game opens its window: they are kept in
-- the profile and act at the next start, and the menu says so. Leaving the options menu saves
-- the profile (Profile.OnUpdate).

-- The window sizes offered (width, height).
QV_MENU_RESOLUTIONS = { { 1280, 720 }, { 1600, 900 }, { 1920, 1080 }, { 1024, 576 }, { 800, 600 } }
-- The mouse sensitivities offered.
QV_MENU_SENSITIVITIES = { 0.25, 0.5, 0.75, 1, 1.25, 1.5, 2, 3, 4 }

-- The option's current value (the profile's over the defaults).
local function QVOptionValue(name, default)
    return QVGetOption(name, default)
end

local function QVSetOption(name, value)
    Profile.SetOption(name, value)
end

-- The step of a list of values: the entry after (step 1) or before (-1) the one nearest the value.
local function QVStepInList(list, value, step)
    local nearest, distance = 1, math.huge
    for index, entry in ipairs(list) do
        local d = math.abs(entry - value)
        if d < distance then
            nearest, distance = index, d
        end
    end
    return list[QVClamp(nearest + step, 1, #list)]
end

-- A volume row of the option (0 to 1 in tenths).
local function QVVolumeRow(key, option)
    local function change(step)
        local value = QVClamp(math.floor(10 * QVOptionValue(option, 1) + 0.5) + step, 0, 10) / 10
        QVSetOption(option, value)
    end
    return {
        Text = key,
        Value = function() return string.format("%d %%", math.floor(100 * QVOptionValue(option, 1) + 0.5)) end,
        Adjust = function(_, _, step) change(step) end,
        Action = function()
            -- Enter goes up, and round from full to silent.
            if QVOptionValue(option, 1) >= 1 then
                QVSetOption(option, 0)
            else
                change(1)
            end
        end,
    }
end

-- An on/off row of the option.
local function QVSwitchRow(key, option)
    local function flip()
        QVSetOption(option, not (QVOptionValue(option, false) == true))
    end
    return {
        Text = key,
        ValueKey = true,
        Value = function() return QVOptionValue(option, false) == true and "OPTIONS_ON" or "OPTIONS_OFF" end,
        Adjust = function() flip() end,
        Action = function() flip() end,
    }
end

QVMenuClass("QVOptionsMenu", { Name = "OptionsMenu", Title = "MENU_OPTIONS", Dim = 0.3 }, "QVListMenu")

function QVOptionsMenu:GetRows()
    local function resolutionStep(step)
        local width = QVOptionValue("ResolutionWidth", 1280)
        local height = QVOptionValue("ResolutionHeight", 720)
        local current = 1
        for index, size in ipairs(QV_MENU_RESOLUTIONS) do
            if size[1] == width and size[2] == height then
                current = index
            end
        end
        local size = QV_MENU_RESOLUTIONS[((current - 1 + step) % #QV_MENU_RESOLUTIONS) + 1]
        QVSetOption("ResolutionWidth", size[1])
        QVSetOption("ResolutionHeight", size[2])
    end
    local function sensitivityStep(step)
        QVSetOption("MouseSensitivity", QVStepInList(QV_MENU_SENSITIVITIES, QVMouseSensitivity(), step))
    end
    local window = QVSwitchRow("OPTIONS_FULLSCREEN", "Fullscreen")
    local flipWindow = window.Action
    window.Action = function(menu, row)
        flipWindow(menu, row)
        menu:ShowMessage("OPTIONS_AT_NEXT_START")
    end
    window.Adjust = window.Action
    return {
        QVVolumeRow("OPTIONS_MUSIC_VOLUME", "MusicVolume"),
        QVVolumeRow("OPTIONS_SOUND_VOLUME", "SoundVolume"),
        {
            Text = "OPTIONS_MOUSE_SENSITIVITY",
            Value = function() return string.format("%.2f", QVMouseSensitivity()) end,
            Adjust = function(_, _, step) sensitivityStep(step) end,
            Action = function() sensitivityStep(1) end,
        },
        QVSwitchRow("OPTIONS_INVERT_MOUSE", "InvertMouse"),
        {
            Text = "OPTIONS_RESOLUTION",
            Value = function()
                return string.format("%d x %d", QVOptionValue("ResolutionWidth", 1280), QVOptionValue("ResolutionHeight", 720))
            end,
            Adjust = function(menu, _, step)
                resolutionStep(step)
                menu:ShowMessage("OPTIONS_AT_NEXT_START")
            end,
            Action = function(menu)
                resolutionStep(1)
                menu:ShowMessage("OPTIONS_AT_NEXT_START")
            end,
        },
        window,
        { Text = "OPTIONS_CONTROLS", Action = function() QVMenus:Open(QVKeyBindingsMenu) end },
        { Text = "MENU_BACK", Action = function(menu) menu:Back() end },
    }
end

function QVOptionsMenu:Back()
    Profile.OnUpdate()
    QVMenus:Close(self)
end

-- ---------------------------------------------------------------------------------------------
-- Key bindings: each action with its key; Enter (or a click) on one waits for the next key or
-- button pressed, which becomes its key (Esc leaves it as it was). A key another action also uses
-- is taken all the same, and the menu says which action has it too.

-- The actions shown, in this order (QVKeyBindings.lua names them all).
QV_MENU_BOUND_ACTIONS = {
    "WALK_FORWARD", "WALK_BACK", "WALK_LEFT", "WALK_RIGHT", "RUN", "CROUCH", "JUMP",
    "LOOK_LEFT", "LOOK_RIGHT", "LOOK_UP", "LOOK_DOWN", "USE", "FIRE", "SWITCH_WEAPON", "GRAPPLE",
    "EXTINGUISH", "VEHICLE", "QUICK_SAVE", "QUICK_LOAD", "BUILD_MODE", "SCREENSHOT",
}

-- The names of the input codes: the QVInput constant's name without "KEY_".
function QVInputCodeName(code)
    if not QVInputNames then
        QVInputNames = {}
        local names = { "MOUSE_BUTTON_L", "MOUSE_BUTTON_R", "MOUSE_BUTTON_M", "MOUSE_BUTTON_X1", "MOUSE_BUTTON_X2" }
        for letter in ("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"):gmatch(".") do
            names[#names + 1] = "KEY_" .. letter
        end
        for number = 1, 15 do
            names[#names + 1] = "KEY_F" .. number
        end
        for _, name in ipairs({ "ESCAPE", "CONTROL", "SHIFT", "CAPSLOCK", "ALT", "LCONTROL", "RCONTROL", "LSHIFT",
            "RSHIFT", "LALT", "RALT", "LBRACKET", "RBRACKET", "SEMICOLON", "COMMA", "PERIOD", "QUOTE", "SLASH",
            "BACKSLASH", "TILDE", "EQUAL", "DASH", "SPACE", "ENTER", "BACKSPACE", "TAB", "PAGEUP", "PAGEDOWN", "END",
            "HOME", "INSERT", "DELETE", "LEFT", "RIGHT", "UP", "DOWN", "PAUSE" }) do
            names[#names + 1] = "KEY_" .. name
        end
        for _, name in ipairs(names) do
            local value = QVInput[name]
            if type(value) == "number" then
                QVInputNames[value] = name:gsub("^KEY_", ""):gsub("^MOUSE_BUTTON_", "MOUSE ")
            end
        end
    end
    return QVInputNames[code] or tostring(code)
end

-- The action's key now.
local function QVBoundCode(action)
    local map = QVActionBindings and QVActionBindings.KeyboardMouseControlMap
    return type(map) == "table" and map[action] or nil
end

QVMenuClass("QVKeyBindingsMenu", { Name = "KeyBindingsMenu", Title = "OPTIONS_CONTROLS", Dim = 0.3 }, "QVListMenu")

-- The rows are many: the panel is shorter per row.
function QVKeyBindingsMenu:GetRows()
    local rows = {}
    for _, action in ipairs(QV_MENU_BOUND_ACTIONS) do
        rows[#rows + 1] = {
            Text = "ACTION_" .. action,
            Value = function(menu)
                if menu.Listening == action then
                    return "..."
                end
                local code = QVBoundCode(action)
                return code and QVInputCodeName(code) or "-"
            end,
            Action = function(menu) menu:Listen(action) end,
        }
    end
    rows[#rows + 1] = {
        Text = "OPTIONS_DEFAULT_KEYS",
        Action = function(menu)
            Profile.ClearKeyBindings()
            menu:ShowMessage(nil)
            menu:ShowRows()
        end,
    }
    rows[#rows + 1] = { Text = "MENU_BACK", Action = function(menu) QVMenus:Close(menu) end }
    return rows
end

function QVKeyBindingsMenu:Setup(rebuild)
    -- Twenty-odd rows fit a 720-line view at this height.
    local rowHeight, buttonHeight = QV_MENU_ROW_HEIGHT, QV_MENU_BUTTON_HEIGHT
    QV_MENU_ROW_HEIGHT, QV_MENU_BUTTON_HEIGHT = 25, 22
    QVListMenu.Setup(self, rebuild)
    QV_MENU_ROW_HEIGHT, QV_MENU_BUTTON_HEIGHT = rowHeight, buttonHeight
end

function QVKeyBindingsMenu:Listen(action)
    self.Listening = action
    -- The key or click that chose the row is let go first.
    self.WaitForRelease = true
    self:ShowMessage("KEYS_PRESS_NEW")
    self:ShowRows()
end

-- While it waits for a key the menu's own keys do nothing.
function QVKeyBindingsMenu:HandleKeys(taps)
    if self.Listening then
        return false
    end
    return QVListMenu.HandleKeys(self, taps)
end

function QVKeyBindingsMenu:Tick(seconds)
    local input = System.GetInput()
    if not (self.Listening and input) then
        return
    end
    local code = input:GetCurrentPress()
    if self.WaitForRelease then
        self.WaitForRelease = code ~= nil and code >= 0
        return
    end
    if code == nil or code < 0 then
        return
    end
    local action = self.Listening
    self.Listening = nil
    QVMenus:ClaimKeys()
    input:ClaimPress(code)
    if code == QVInput.KEY_ESCAPE then
        self:ShowMessage(nil)
        self:ShowRows()
        return
    end
    Profile.SetKeyBinding(action, code)
    local other
    for _, name in ipairs(QV_MENU_BOUND_ACTIONS) do
        if name ~= action and QVBoundCode(name) == code then
            other = name
        end
    end
    if other then
        self:ShowFormat("KEYS_CONFLICT", QVInputCodeName(code), "ACTION_" .. other)
        System.Log("Key binding: " .. action .. " takes " .. QVInputCodeName(code) .. ", which " .. other .. " has too")
    else
        self:ShowMessage(nil)
        System.Log("Key binding: " .. action .. " takes " .. QVInputCodeName(code))
    end
    self:ShowRows()
end
