-- QVMenuSaves.lua: the list of savegames, and the save and load menus.
--
-- Savegames are the ".sav" files of the user-data folder (the numbered backups a save keeps are
-- left out). The list shows them newest first, each with its name, the date and time of its file
-- and the place the player was when it was written (the planet, the moon, a building, in flight,
-- out in space), which the game notes in "UserData\SaveIndex.lua" as it saves. A file that
-- cannot be a whole savegame (empty, cut short, not a savegame) is shown as damaged and cannot
-- be loaded. Saving over a save and deleting one are asked again.

QV_SAVE_INDEX_FILE = "UserData\\SaveIndex.lua"
QV_SAVE_EXTENSION = ".sav"
-- The longest name a player may give a save (characters).
QV_SAVE_NAME_LENGTH = 32

-- The notes of the saves: file name -> { Name = text, Place = localization key }.
function QVSaveIndex()
    if not gGame.SaveIndex then
        local index = QVLoadLuaDataFile(QV_SAVE_INDEX_FILE, 0)
        gGame.SaveIndex = type(index) == "table" and index or {}
    end
    return gGame.SaveIndex
end

-- Where the player is, as a localization key: flying a ship, inside a building, on the moon, on
-- the planet, or out in space (the viewer's seat).
function QVPlayerPlace()
    local player = System.GetPlayerControlActor()
    if not player or player == StartScene.Viewer then
        return "PLACE_SPACE"
    end
    if player == StartScene.Ship or player == StartScene.Shuttle then
        return "PLACE_FLIGHT"
    end
    local engine = player.Engine
    if engine and engine.GetCurrentInterior and engine:GetCurrentInterior() then
        return "PLACE_BUILDING"
    end
    local planet = engine and engine.GetCurrentPlanet and engine:GetCurrentPlanet()
    local moon = StartScene.Moon and StartScene.Moon.Engine
    if planet and moon and planet:GetID() == moon:GetID() then
        return "PLACE_MOON"
    end
    return "PLACE_PLANET"
end

-- Saves the game under the file name (the save runs at the next frame) and notes its name and
-- the player's place.
function QVSaveAs(file, name)
    System.SaveGame(file)
    local index = QVSaveIndex()
    local place = QVPlayerPlace()
    index[file] = { Name = name or file, Place = place }
    QVSaveLuaDataFile(QV_SAVE_INDEX_FILE, index)
    System.Log("Savegame " .. file .. " asked for: " .. place .. ", " .. QVPlayerPositionText())
end

-- Where the player stands in its planet's frame, as text for the log.
function QVPlayerPositionText()
    local player = System.GetPlayerControlActor()
    local engine = player and player.Engine
    if not (engine and engine.GetPlanetPosition) then
        return "player nowhere"
    end
    local position = engine:GetPlanetPosition()
    return string.format("player at %.2f %.2f %.2f", position.x, position.y, position.z)
end

-- Whether the file can be a whole savegame: the table form ends in the zero byte after its
-- root, the older text form begins with its first line. A file cut short or of other bytes
-- cannot be.
function QVSaveLooksWhole(path)
    local file = io.open(path, "rb")
    if not file then
        return false
    end
    local bytes = file:read("*a") or ""
    file:close()
    if #bytes == 0 then
        return false
    end
    if bytes:sub(1, 11) == "TOLVAR SAVE" then
        return true
    end
    return #bytes >= 16 and bytes:byte(#bytes) == 0
end

-- The savegames, newest first: { File, Name, DateText, Place, Damaged }.
function QVListSaves()
    local folder = System.GetDirectoryName("QV_DIR_USERDATA")
    local index = QVSaveIndex()
    local saves = {}
    for _, entry in ipairs(System.GetFilesInDirectory(folder) or {}) do
        local file = entry.Filename
        if type(file) == "string" and not entry.HasVersion and file:sub(-#QV_SAVE_EXTENSION):lower() == QV_SAVE_EXTENSION then
            local note = index[file] or {}
            local date = entry.ModifiedDate
            saves[#saves + 1] = {
                File = file,
                Name = note.Name or file:sub(1, -#QV_SAVE_EXTENSION - 1),
                Place = note.Place or "PLACE_UNKNOWN",
                Date = date,
                DateText = date and (date:GetDateString() .. " " .. date:GetTimeString()) or "",
                Damaged = not QVSaveLooksWhole(folder .. file),
            }
        end
    end
    table.sort(saves, function(a, b)
        if a.Date and b.Date then
            local later = a.Date:GetSecondsUntil(b.Date)
            if later ~= 0 then
                return later < 0
            end
        end
        return a.File < b.File
    end)
    return saves
end

-- The newest save that is whole (Continue), nil when there is none.
function QVNewestSave()
    for _, save in ipairs(QVListSaves()) do
        if not save.Damaged then
            return save.File
        end
    end
    return nil
end

-- A save's row: its name, date and place (a damaged one says so and cannot be chosen to load).
local function QVSaveRow(save, action, canLoadDamaged)
    return {
        Format = "SAVE_ROW",
        Args = { save.Name, save.DateText, save.Damaged and "SAVE_DAMAGED" or save.Place },
        Save = save,
        Disabled = save.Damaged and not canLoadDamaged,
        Action = action,
    }
end

-- The save under the focus is deleted once asked again (the Delete key, or the right button).
function QVAskDeleteSave(menu)
    local row = menu.Rows and menu.Rows[menu.Focus]
    local save = row and row.Save
    if not save then
        return
    end
    QVMenus:Open(QVConfirmMenu, {
        Question = "MENU_DELETE_CONFIRM",
        OnYes = function()
            System.DeleteSavegame(save.File)
            local index = QVSaveIndex()
            index[save.File] = nil
            QVSaveLuaDataFile(QV_SAVE_INDEX_FILE, index)
            menu.Focus = 1
            menu:Rebuild()
        end,
    })
end

-- The keys of a save list: those of every list, and Delete for the save under the focus.
local function QVSaveListKeys(menu, taps)
    if taps.Delete then
        QVAskDeleteSave(menu)
        return true
    end
    return QVListMenu.HandleKeys(menu, taps)
end

-- The load menu: every save; Enter (or a click) loads the one chosen.
QVMenuClass("QVLoadMenu", { Name = "LoadMenu", Title = "MENU_LOAD_GAME", Dim = 0.3 }, "QVListMenu")

function QVLoadMenu:GetRows()
    local rows = {}
    for _, save in ipairs(QVListSaves()) do
        rows[#rows + 1] = QVSaveRow(save, function() QVLoadSave(save.File) end, false)
    end
    if #rows == 0 then
        self.MessageText = "MENU_NO_SAVES"
    else
        self.MessageText = "MENU_SAVE_KEYS"
    end
    rows[#rows + 1] = { Text = "MENU_BACK", Action = function(menu) QVMenus:Close(menu) end }
    return rows
end

QVLoadMenu.HandleKeys = QVSaveListKeys

-- The save menu: a new save under a name typed for it, or a save written over once asked again.
QVMenuClass("QVSaveMenu", { Name = "SaveMenu", Title = "MENU_SAVE_GAME", Dim = 0.3 }, "QVListMenu")

function QVSaveMenu:GetRows()
    local rows = { { Text = "MENU_NEW_SAVE", Action = function() QVMenus:Open(QVSaveNameMenu) end } }
    for _, save in ipairs(QVListSaves()) do
        rows[#rows + 1] = QVSaveRow(save, function()
            QVMenus:Open(QVConfirmMenu, {
                Question = "MENU_OVERWRITE_CONFIRM",
                OnYes = function() QVSaveAndReturn(save.File, save.Name) end,
            })
        end, true)
    end
    self.MessageText = #rows > 1 and "MENU_SAVE_KEYS" or nil
    rows[#rows + 1] = { Text = "MENU_BACK", Action = function(menu) QVMenus:Close(menu) end }
    return rows
end

QVSaveMenu.HandleKeys = QVSaveListKeys

-- Saves, then goes back to the menu under the save menus (the pause menu), which says so.
function QVSaveAndReturn(file, name)
    QVSaveAs(file, name)
    for index = #QVMenus.Stack, 1, -1 do
        local menu = QVMenus.Stack[index]
        if menu.ClassName == "QVSaveMenu" then
            QVMenus:Close(menu)
            break
        end
    end
    local top = QVMenus:Top()
    if top and top.ShowMessage then
        top:ShowMessage("SAVE_DONE")
    end
end

-- The name of a new save: the text typed (letters, digits, blanks, "-" and "_"; at most
-- QV_SAVE_NAME_LENGTH characters), "Save" and a number when nothing is left of it.
function QVCleanSaveName(text)
    local name = tostring(text or ""):gsub("[^%w%-_ ]", ""):gsub("^%s+", ""):gsub("%s+$", "")
    name = name:sub(1, QV_SAVE_NAME_LENGTH)
    if name == "" then
        name = "Save " .. (#QVListSaves() + 1)
    end
    return name
end

-- The name typed for a new save: the first row takes the keys typed; Enter saves (asking again
-- when a save of that name is there).
QVMenuClass("QVSaveNameMenu", { Name = "SaveNameMenu", Title = "MENU_SAVE_NAME", Dim = 0.3 }, "QVListMenu")

function QVSaveNameMenu:GetRows()
    self.MessageText = "MENU_SAVE_NAME_HELP"
    return {
        { Raw = self.Typed or ("Save " .. (#QVListSaves() + 1)), Entry = true, Action = function(menu) menu:Save() end },
        { Text = "MENU_SAVE_GAME", Action = function(menu) menu:Save() end },
        { Text = "MENU_BACK", Action = function(menu) QVMenus:Close(menu) end },
    }
end

function QVSaveNameMenu:Setup(rebuild)
    QVListMenu.Setup(self, rebuild)
    local entry = self.Buttons[1]
    if entry then
        entry.Label.SystemTile:SetAcceptingTextInput(true)
    end
end

function QVSaveNameMenu:Save()
    local entry = self.Buttons and self.Buttons[1]
    local name = QVCleanSaveName(entry and entry.Label.SystemTile:GetText())
    local file = name .. QV_SAVE_EXTENSION
    for _, save in ipairs(QVListSaves()) do
        if save.File:lower() == file:lower() then
            QVMenus:Open(QVConfirmMenu, {
                Question = "MENU_OVERWRITE_CONFIRM",
                OnYes = function() QVSaveAndReturn(save.File, name) end,
            })
            return
        end
    end
    QVSaveAndReturn(file, name)
end
