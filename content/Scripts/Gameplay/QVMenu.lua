-- QVMenu.lua: the game's menus as one stack, and the list menu every screen is made of.
--
-- A menu opens through the current scene's menu system (the scene script's "MenuSystem", whose
-- Open makes the menu's root tile and calls the menu's Setup). A game whose menu system opens
-- nothing still gets its menus: the root tile is then made with System.CreateTile and shown as a
-- menu of the scene (CreateMenu), and this file hands it its frames and the mouse itself.
--
-- Every screen is a list menu: a title, a column of buttons and a line for messages, on a panel in
-- the middle of the view over a dimmed picture of the game, laid out against the view's size so
-- any window size gets the same menu. A button is clicked with the mouse (the menu system hands
-- the clicks to its OnClick), chosen with the arrow keys (or the gamepad's cross and stick) and
-- Enter (or A); Left and Right change a button's value (the options); Esc (or B) goes back.
-- Texts are keys of the localization table (Data\Localization\Localization.csv) or, for what
-- the game makes up (a save's name, a percentage), raw text.

QVMenus = QVMenus or { Stack = {} }

-- The input's owner name for the menus' taps: each press acts once.
local QV_MENU_TAP_OWNER = "QVMenus"

-- The keys of the menus, by what they do (names of QVInput constants).
QV_MENU_KEYS = {
    Up = { "KEY_UP", "GAMEPAD_CROSS_UP" },
    Down = { "KEY_DOWN", "GAMEPAD_CROSS_DOWN" },
    Left = { "KEY_LEFT", "GAMEPAD_CROSS_LEFT" },
    Right = { "KEY_RIGHT", "GAMEPAD_CROSS_RIGHT" },
    Activate = { "KEY_ENTER" },
    Back = { "KEY_ESCAPE", "GAMEPAD_BUTTON_B" },
    Delete = { "KEY_DELETE" },
    Pause = { "GAMEPAD_BUTTON_START" },
}

-- Sizes in pixels of the view: the panel's width, the title's band, a row and a button.
QV_MENU_WIDTH = 480
QV_MENU_TITLE_HEIGHT = 70
QV_MENU_ROW_HEIGHT = 44
QV_MENU_BUTTON_HEIGHT = 36
QV_MENU_MESSAGE_HEIGHT = 48

-- The render style of the tiles drawn as a plain colour (the white texture, tinted).
QV_MENU_SOLID = "MENU_RENDER_STYLE_SOLID"

-- Colours of the panel and of a button at rest, chosen and greyed out.
QV_MENU_PANEL_COLOR = QVVector(0.05, 0.07, 0.11)
QV_MENU_BUTTON_COLOR = QVVector(0.14, 0.2, 0.3)
QV_MENU_FOCUS_COLOR = QVVector(0.28, 0.5, 0.82)
QV_MENU_DISABLED_COLOR = QVVector(0.1, 0.1, 0.12)

-- The tiles a list menu is made of.
QVMenuClass("QVMenuDimTile", { Name = "Dim", RenderStyle = QV_MENU_SOLID, Color = QVVector(0, 0, 0), SizeRelative = QVVector(1, 1, 1) })
QVMenuClass("QVMenuPanelTile", { Name = "Panel", RenderStyle = QV_MENU_SOLID, ParentAnchor = "CENTER", OriginAnchor = "CENTER", Color = QV_MENU_PANEL_COLOR })
QVMenuClass("QVMenuTitleTile", {
    Name = "Title", Font = "Title", RenderStyle = "MENU_RENDER_STYLE_NONE",
    ParentAnchor = "UPPER_CENTER", OriginAnchor = "UPPER_CENTER", Position = QVVector(0, -20, 0),
})
QVMenuClass("QVMenuMessageTile", {
    Name = "Message", Font = "MenuButton", RenderStyle = "MENU_RENDER_STYLE_NONE",
    ParentAnchor = "LOWER_CENTER", OriginAnchor = "LOWER_CENTER", Position = QVVector(0, 8, 0),
})
QVMenuClass("QVMenuValueTile", {
    Name = "Value", Font = "MenuValue", RenderStyle = "MENU_RENDER_STYLE_NONE",
    ParentAnchor = "CENTER_RIGHT", OriginAnchor = "CENTER_RIGHT", Position = QVVector(-12, 0, 0),
})
-- A button's text, over the whole button (the render side draws a tile's colour or its text: a
-- button is a coloured tile with its text in a tile of its own).
QVMenuClass("QVMenuLabelTile", {
    Name = "Label", Font = "MenuButton", RenderStyle = "MENU_RENDER_STYLE_NONE", SizeRelative = QVVector(1, 1, 1),
})
-- A button: the menu system's engine handling of the input (the menus' EngineHandlesInput)
-- calls SetState as the pointer enters, presses and leaves it, and OnClick when a click on it
-- completes. Row is its place in the menu's list.
QVMenuClass("QVMenuButtonTile", {
    Touchable = true, RenderStyle = QV_MENU_SOLID, ParentAnchor = "CENTER", OriginAnchor = "UPPER_CENTER",
    Color = QV_MENU_BUTTON_COLOR,
    SetState = function(self, state)
        -- The pointer resting where the menu opened chooses nothing: the keys' choice stands
        -- until the mouse moves (a press chooses at once).
        if self.Menu and (state == "DEPRESSED" or (state == "HIGHLIGHT" and self.Menu.PointerMoved)) then
            self.Menu:SetFocus(self.Row)
        end
    end,
    OnClick = function(self)
        if self.Menu then
            self.Menu:SetFocus(self.Row)
            self.Menu:Activate(self.Row)
        end
    end,
    -- The right button on a save deletes it (asked again).
    OnClickContext = function(self)
        if self.Menu and self.Menu.HandleKeys then
            self.Menu:SetFocus(self.Row)
            self.Menu:HandleKeys({ Delete = true })
        end
    end,
})

-- The list menu. A screen gives its title (a localization key) and its rows through GetRows: a
-- table of rows, each { Text = key } or { Raw = text }, with Action(menu, row) for Enter or a
-- click, Value(menu, row) -> text shown on its right, Adjust(menu, row, step) for Left (-1) and
-- Right (+1), and Disabled = true for a row that cannot be chosen. Back(menu) runs on Esc.
QVMenuClass("QVListMenu", {
    Name = "Menu",
    IsMenu = true,
    MenuMode = true,
    CursorMode = true,
    PauseMode = false,
    FreezePlayerMode = true,
    CapturesInput = true,
    IsClosable = false,
    EngineHandlesInput = true,
    SIZE = QVVector(1280, 720, 0),
    Dim = 0.5,
    Title = "",
})

function QVListMenu:GetRows()
    return {}
end

function QVListMenu:Back()
    QVMenus:Close(self)
end

-- The place of a list menu in a view of the size (pixels): the panel's width, the heights of its
-- bands scaled down with the view's height (to half of their size at 270 lines and below), and
-- how many of its rows fit, one at a time at the least. A view too small for all rows shows as
-- many as fit, and the list scrolls with the chosen row.
QV_MENU_MARGIN = 8

function QVMenuLayout(viewWidth, viewHeight, rows)
    local scale = QVClamp(viewHeight / 540, 0.5, 1)
    local layout = {
        Width = math.min(QV_MENU_WIDTH, math.max(viewWidth - 2 * QV_MENU_MARGIN, 120)),
        Title = math.floor(QV_MENU_TITLE_HEIGHT * scale),
        Row = math.floor(QV_MENU_ROW_HEIGHT * scale),
        Button = math.floor(QV_MENU_BUTTON_HEIGHT * scale),
        Message = math.floor(QV_MENU_MESSAGE_HEIGHT * scale),
        Scale = scale,
    }
    local room = viewHeight - 2 * QV_MENU_MARGIN - layout.Title - layout.Message
    layout.Visible = math.max(1, math.min(rows, math.floor(room / layout.Row)))
    return layout
end

-- The first row shown: the one before stays while the chosen row is among those shown.
function QVListMenu:FirstShownRow(visible)
    local rows = #self.Rows
    local first = self.FirstRow or 1
    local focus = self.Focus or 1
    if focus < first then
        first = focus
    elseif focus > first + visible - 1 then
        first = focus - visible + 1
    end
    return QVClamp(first, 1, math.max(1, rows - visible + 1))
end

-- The menu system's (or this file's) set-up of the menu: the dimmed view, the panel, its title,
-- its buttons and the message line, made again whole on every rebuild. Buttons holds the
-- buttons shown, by row.
function QVListMenu:Setup(rebuild)
    local root = self.SystemTile
    root:SetSizeRelative(QVVector(1, 1, 1))
    root:SetRenderStyle("MENU_RENDER_STYLE_NONE")
    self.Buttons = {}
    self.MessageTile = nil
    -- The view's size: the root's, laid out over the whole view.
    root:Update()
    local view = root:GetWorldUpperRight()
    local dim = System.CreateTile(QVMenuDimTile, nil, self)
    dim.SystemTile:SetAlpha(self.Dim)
    self.Rows = self:GetRows()
    local rows = #self.Rows
    self.Focus = self:FirstChoosable(self.Focus or 1, 1)
    local layout = QVMenuLayout(view.x, view.y, rows)
    self.Layout = layout
    self.FirstRow = self:FirstShownRow(layout.Visible)
    local width = layout.Width
    local height = layout.Title + layout.Visible * layout.Row + layout.Message
    local panel = System.CreateTile(QVMenuPanelTile, nil, self)
    panel.SystemTile:SetSize(QVVector(width, height, 0))
    local title = System.CreateTile(QVMenuTitleTile, nil, panel)
    title.SystemTile:SetSize(QVVector(width - 40, math.floor(36 * layout.Scale), 0))
    title.SystemTile:SetPosition(0, -math.floor(20 * layout.Scale))
    if layout.Scale < 0.75 then
        -- The title's own font is taller than its band in a small view.
        title.SystemTile:SetFont("MenuButton")
    end
    if self.RawTitle then
        title.SystemTile:SetRawText(self.RawTitle)
    else
        title.SystemTile:SetText(self.Title)
    end
    self.Buttons = {}
    local last = math.min(rows, self.FirstRow + layout.Visible - 1)
    for index = self.FirstRow, last do
        local row = self.Rows[index]
        local button = System.CreateTile(QVMenuButtonTile, nil, panel)
        button.Menu = self
        button.Row = index
        local tile = button.SystemTile
        tile:SetName("Button" .. index)
        tile:SetSize(QVVector(width - 60, layout.Button, 0))
        tile:SetPosition(0, height / 2 - layout.Title - (index - self.FirstRow) * layout.Row)
        local label = System.CreateTile(QVMenuLabelTile, nil, button)
        label.SystemTile:SetName("Label" .. index)
        button.Label = label
        local text = label.SystemTile
        if row.Raw then
            text:SetRawText(row.Raw)
        elseif row.Format then
            local args = row.Args or {}
            text:SetFormatText(row.Format, args[1], args[2], args[3], args[4])
        else
            text:SetText(row.Text or "")
        end
        if row.Value then
            local value = System.CreateTile(QVMenuValueTile, nil, button)
            -- A tile's name tells it from the other tiles of its menu.
            value.SystemTile:SetName("Value" .. index)
            value.SystemTile:SetSize(QVVector(math.min(160, math.floor((width - 60) / 2)), layout.Button, 0))
            button.ValueTile = value
        end
        self.Buttons[index] = button
    end
    local message = System.CreateTile(QVMenuMessageTile, nil, panel)
    message.SystemTile:SetSize(QVVector(width - 40, math.max(layout.Message - 12, 12), 0))
    message.SystemTile:SetPosition(0, math.floor(8 * layout.Scale))
    self.MessageTile = message
    self:ShowMessage(self.MessageText, self.MessageRaw)
    -- The gamepad's cursor starts on the chosen button.
    self.DefaultButton = self.Buttons[self.Focus]
    self:ShowRows()
end

-- The menu made again (its rows changed: a save deleted, a value changed).
function QVListMenu:Rebuild()
    if self.SystemTile and not self.Closed then
        self.SystemTile:CreateMenu(-1, true)
    end
end

-- A message under the buttons: a localization key, or raw text when raw is true; nil clears it.
function QVListMenu:ShowMessage(text, raw)
    self.MessageText = text
    self.MessageRaw = raw
    local tile = self.MessageTile and self.MessageTile.SystemTile
    if not tile then
        return
    end
    if not text then
        tile:SetRawText("")
    elseif raw then
        tile:SetRawText(text)
    else
        tile:SetText(text)
    end
end

-- A message made of a format (a localization key, its values "%1%", "%2%") and up to two
-- values, each a localization key or shown as it is.
function QVListMenu:ShowFormat(format, a, b)
    self.MessageText, self.MessageRaw = nil, nil
    local tile = self.MessageTile and self.MessageTile.SystemTile
    if tile then
        tile:SetFormatText(format, a, b, nil, nil)
    end
end

-- The first row from index on (going by step, wrapping round) that can be chosen; index itself
-- when none can.
function QVListMenu:FirstChoosable(index, step)
    local rows = #(self.Rows or {})
    if rows == 0 then
        return 1
    end
    index = ((index - 1) % rows) + 1
    for _ = 1, rows do
        if not self.Rows[index].Disabled then
            return index
        end
        index = ((index - 1 + step) % rows) + 1
    end
    return index
end

function QVListMenu:SetFocus(index)
    if self.Rows and self.Rows[index] and not self.Rows[index].Disabled and index ~= self.Focus then
        self.Focus = index
        self:ShowRows()
    end
end

-- The arrow keys' move (each noted in the log: what a player did in a menu is seen there).
function QVListMenu:MoveFocus(step)
    if self.Rows and #self.Rows > 0 then
        self.Focus = self:FirstChoosable(self.Focus + step, step)
        if not self.Buttons[self.Focus] then
            -- The list scrolls to the chosen row.
            self:Rebuild()
        else
            self:ShowRows()
        end
        System.Log("Menu focus: " .. tostring(self.ClassName) .. " row " .. self.Focus)
    end
end

-- The buttons' colours (the chosen one lit) and their values.
function QVListMenu:ShowRows()
    for index, button in pairs(self.Buttons or {}) do
        local row = self.Rows[index]
        local color = QV_MENU_BUTTON_COLOR
        if row.Disabled then
            color = QV_MENU_DISABLED_COLOR
        elseif index == self.Focus then
            color = QV_MENU_FOCUS_COLOR
        end
        button.SystemTile:SetColor(color)
        if button.ValueTile and row.Value then
            local value = tostring(row.Value(self, row) or "")
            if row.ValueKey then
                button.ValueTile.SystemTile:SetText(value)
            else
                button.ValueTile.SystemTile:SetRawText(value)
            end
        end
    end
end

function QVListMenu:Activate(index)
    local row = self.Rows and self.Rows[index or self.Focus]
    if row and not row.Disabled and row.Action then
        row.Action(self, row)
    end
end

function QVListMenu:Adjust(step)
    local row = self.Rows and self.Rows[self.Focus]
    if row and not row.Disabled and row.Adjust then
        row.Adjust(self, row, step)
        self:ShowRows()
    end
end

-- The keys of one frame, for the menu on top. Answers whether the menu used one.
function QVListMenu:HandleKeys(taps)
    if taps.Back then
        self:Back()
    elseif taps.Activate then
        self:Activate()
    elseif taps.Up then
        self:MoveFocus(-1)
    elseif taps.Down then
        self:MoveFocus(1)
    elseif taps.Left then
        self:Adjust(-1)
    elseif taps.Right then
        self:Adjust(1)
    else
        return false
    end
    return true
end

-- Without a menu system the mouse is read here: the button under the pointer is chosen, and a
-- click of the left button on it activates it.
function QVListMenu:HandleMouse(input)
    local pointer = input:GetMousePixelPosition()
    -- Where the pointer rests chooses nothing: the keys' choice stands until the mouse moves.
    local moved = self.PointerMovedNow
    for index, button in pairs(self.Buttons or {}) do
        local low = button.SystemTile:GetWorldLowerLeft()
        local high = button.SystemTile:GetWorldUpperRight()
        if pointer.x >= low.x and pointer.x <= high.x and pointer.y >= low.y and pointer.y <= high.y then
            if moved then
                self:SetFocus(index)
            end
            if input:GetTap(QVInput.MOUSE_BUTTON_L, QV_MENU_TAP_OWNER) > 0 then
                self:SetFocus(index)
                self:Activate(index)
            end
            return
        end
    end
    -- A click beside the buttons is taken too, so it does not act later.
    input:GetTap(QVInput.MOUSE_BUTTON_L, QV_MENU_TAP_OWNER)
end

-- Every frame for the menu on top: whether the pointer moved this frame, and since the menu
-- opened (a pointer resting over a button when the menu opens does not choose it, with the menu
-- system's hover as with the menu's own reading of the mouse).
function QVListMenu:NotePointer(pointer)
    local moved = self.LastPointer ~= nil and (self.LastPointer.x ~= pointer.x or self.LastPointer.y ~= pointer.y)
    self.LastPointer = pointer
    self.PointerMovedNow = moved
    self.PointerMoved = self.PointerMoved or moved
end

-- Every frame while the menu is open (real seconds); screens that show something changing
-- (the loading percent, a key to press) override it.
function QVListMenu:Tick(seconds)
end

-- ---------------------------------------------------------------------------------------------
-- The stack.

-- Opens a menu of the class on top of the others, with the arguments' fields in its instance.
-- Answers the menu's instance, nil when none could be made (no current scene).
function QVMenus:Open(class, args)
    local scene = System.GetCurrentScene()
    if not scene then
        return nil
    end
    local menu
    local system = scene.MenuSystem
    if system and not self.NoMenuSystem then
        menu = system:Open(class, args or {})
        if type(menu) == "table" and menu.SystemTile then
            menu.EngineHosted = true
        else
            -- The menu system opens nothing: this file hosts the menus from now on.
            self.NoMenuSystem = true
            menu = nil
        end
    end
    if not menu then
        menu = self:Host(scene, class, args)
    end
    if menu then
        menu.Scene = scene
        self.Stack[#self.Stack + 1] = menu
        self:ClaimKeys()
        System.Log("Menu opened: " .. tostring(class.ClassName))
    end
    return menu
end

-- A menu shown without a menu system: its root tile made for the scene, drawn as a menu of the
-- scene above the menus before it.
function QVMenus:Host(scene, class, args)
    local menu = System.CreateTile(class, nil, nil)
    if type(menu) ~= "table" or not menu.SystemTile then
        return nil
    end
    if type(args) == "table" then
        for key, value in pairs(args) do
            menu[key] = value
        end
    end
    local tile = menu.SystemTile
    tile:SetScene(scene.SystemScene)
    tile:SetDepth((#self.Stack + 1) * 10)
    tile:CreateMenu(#self.Stack + 1, false)
    return menu
end

-- Closes the menu and every menu above it, top first; each one's OnClose runs.
function QVMenus:Close(menu)
    for index = #self.Stack, 1, -1 do
        local top = self.Stack[index]
        self.Stack[index] = nil
        self:Finish(top)
        if top == menu then
            break
        end
    end
    self:ClaimKeys()
end

function QVMenus:Finish(menu)
    if menu.Closed then
        return
    end
    menu.Closed = true
    System.Log("Menu closed: " .. tostring(menu.ClassName))
    if menu.EngineHosted then
        -- The menu system closes it at the end of its frame and calls its OnClose.
        menu.SystemTile:Close()
    else
        if menu.OnClose then
            menu:OnClose()
        end
        menu.SystemTile:Destroy()
    end
end

function QVMenus:CloseAll()
    if #self.Stack > 0 then
        self:Close(self.Stack[1])
    end
end

-- Forgets the menus without touching their tiles: a loaded game made the scenes anew, and the
-- old scene's menus went with it.
function QVMenus:Forget()
    self.Stack = {}
end

function QVMenus:Top()
    return self.Stack[#self.Stack]
end

-- Whether a menu of the class is open.
function QVMenus:IsOpen(class)
    for _, menu in ipairs(self.Stack) do
        if menu.ClassName == class.ClassName then
            return true
        end
    end
    return false
end

-- Whether an open menu takes the game's keys and mouse.
function QVMenus:ClaimsInput()
    for _, menu in ipairs(self.Stack) do
        if menu.CapturesInput then
            return true
        end
    end
    return false
end

-- Whether an open menu pauses the game (the menus' pause mode).
function QVMenus:WantsPause()
    for _, menu in ipairs(self.Stack) do
        if menu.PauseMode then
            return true
        end
    end
    return false
end

-- The keys that changed the menus are taken until they are let go, so the same press does not
-- act again in the menu that is now on top (or in the game).
function QVMenus:ClaimKeys()
    local input = System.GetInput()
    if not input then
        return
    end
    for _, names in pairs(QV_MENU_KEYS) do
        for _, name in ipairs(names) do
            if input:GetPress(QVInput[name]) > 0 then
                input:ClaimPress(QVInput[name])
            end
        end
    end
    if input:GetPress(QVInput.MOUSE_BUTTON_L) > 0 then
        input:ClaimPress(QVInput.MOUSE_BUTTON_L)
    end
end

-- The menu keys tapped this frame, by what they do.
local function QVMenuTaps(input)
    local taps = {}
    for action, names in pairs(QV_MENU_KEYS) do
        for _, name in ipairs(names) do
            if input:GetTap(QVInput[name], QV_MENU_TAP_OWNER) > 0 then
                taps[action] = true
            end
        end
    end
    return taps, used
end

-- Every frame, before the scene (real seconds): the top menu takes the keys (and, without a menu
-- system, the mouse); menus without a menu system get their frame; the game pauses while a menu
-- in pause mode is open and goes on when the last one closes.
function QVMenus:Update(seconds)
    local input = System.GetInput()
    local taps = input and QVMenuTaps(input) or {}
    local top = self:Top()
    local used = false
    if top and input and top.NotePointer then
        top:NotePointer(input:GetMousePixelPosition())
    end
    if top then
        if top.HandleKeys and top:HandleKeys(taps) then
            used = true
            self:ClaimKeys()
        elseif input and not top.EngineHosted and self:Top() == top and top.HandleMouse then
            top:HandleMouse(input)
        end
    end
    for _, menu in ipairs(self.Stack) do
        if menu.Tick then
            menu:Tick(seconds)
        end
    end
    local pause = self:WantsPause()
    if pause and not System.GetPaused() then
        System.SetPaused(true)
        self.PausedByMenu = true
    elseif not pause and self.PausedByMenu then
        self.PausedByMenu = nil
        if gGame:IsWaitingForLoading() then
            -- The loading wait holds the game still from here and lets it go when it ends.
            gGame.LoadingWait.PausedHere = true
        else
            System.SetPaused(false)
        end
    end
    return taps, used
end
