-- QVMenuScreens.lua: the main menu, the pause menu, the question asked again before something
-- that cannot be undone, and the loading screen (list menus of QVMenu.lua).

-- The main menu, over the space scene at the start and after "Main menu": a new game, the newest
-- save (only when there is one), the list of saves, the options and the way out. It does not go
-- back anywhere: Esc does nothing here.
QVMenuClass("QVMainMenu", { Name = "MainMenu", RawTitle = "TOLVAR", Dim = 0.15 }, "QVListMenu")

function QVMainMenu:GetRows()
    local rows = { { Text = "MENU_NEW_GAME", Action = function() QVNewGame() end } }
    local newest = QVNewestSave()
    if newest then
        rows[#rows + 1] = { Text = "MENU_CONTINUE", Action = function() QVLoadSave(newest) end }
    end
    rows[#rows + 1] = { Text = "MENU_LOAD_GAME", Action = function() QVMenus:Open(QVLoadMenu) end }
    rows[#rows + 1] = { Text = "MENU_OPTIONS", Action = function() QVMenus:Open(QVOptionsMenu) end }
    rows[#rows + 1] = { Text = "MENU_QUIT", Action = function() QVAskQuit() end }
    return rows
end

function QVMainMenu:Back()
end

-- The pause menu, opened by Esc in play: the game stands still under it (its pause mode) and Esc
-- or Resume lets it go on.
QVMenuClass("QVPauseMenu", { Name = "PauseMenu", Title = "MENU_PAUSED", PauseMode = true }, "QVListMenu")

function QVPauseMenu:GetRows()
    return {
        { Text = "MENU_RESUME", Action = function(menu) QVMenus:Close(menu) end },
        { Text = "MENU_SAVE_GAME", Action = function() QVMenus:Open(QVSaveMenu) end },
        { Text = "MENU_LOAD_GAME", Action = function() QVMenus:Open(QVLoadMenu) end },
        { Text = "MENU_OPTIONS", Action = function() QVMenus:Open(QVOptionsMenu) end },
        {
            Text = "MENU_MAIN_MENU",
            Action = function()
                QVMenus:Open(QVConfirmMenu, { Question = "MENU_MAIN_MENU_CONFIRM", OnYes = QVReturnToMainMenu })
            end,
        },
        { Text = "MENU_QUIT", Action = function() QVAskQuit() end },
    }
end

-- A question asked again: Yes runs OnYes (after the question closed), No and Esc close it.
-- Question is a localization key, RawQuestion raw text.
QVMenuClass("QVConfirmMenu", { Name = "ConfirmMenu", Title = "MENU_CONFIRM", Dim = 0.3 }, "QVListMenu")

function QVConfirmMenu:GetRows()
    if self.RawQuestion then
        self.MessageText, self.MessageRaw = self.RawQuestion, true
    else
        self.MessageText = self.Question
    end
    return {
        {
            Text = "MENU_YES",
            Action = function(menu)
                QVMenus:Close(menu)
                if menu.OnYes then
                    menu.OnYes()
                end
            end,
        },
        { Text = "MENU_NO", Action = function(menu) QVMenus:Close(menu) end },
    }
end

function QVAskQuit()
    QVMenus:Open(QVConfirmMenu, { Question = "MENU_QUIT_CONFIRM", OnYes = function() System.QuitGame() end })
end

-- Opens the main menu when the option "MainMenuAtStart" (true by default) asks for it: the game
-- then starts with the viewer out in space and plays once New game (or a load) is chosen.
function QVMainMenuAtStart()
    return QVGetOption("MainMenuAtStart", true) == true
end

-- New game: the player's character on the planet becomes the player (the main menu stands over
-- a start scene nobody has played yet: the start's, or the one made anew by Main menu); the
-- loading wait holds the game still until the ground is under it.
function QVNewGame()
    QVMenus:CloseAll()
    gGame.Played = true
    StartScene:StartPlay()
end

-- Loads the save (a file name of the user-data folder) from a menu: the menus close, the load
-- runs at the next frame and its loading wait shows the loading screen.
function QVLoadSave(file)
    QVMenus:CloseAll()
    gGame.Played = true
    System.LoadGame(file)
end

-- Main menu from a game: the game is left (System.ResetToMainMenu forgets its stored entities),
-- the start scene is made anew with the viewer out in space, and the main menu opens over it, so
-- New game starts a fresh game.
function QVReturnToMainMenu()
    QVMenus:CloseAll()
    QVLoadingScreen:Hide()
    gGame.LoadingWait = nil
    System.ResetToMainMenu()
    QVRemakeStartScene()
    gGame.Played = false
    System.SetPaused(false)
    QVMenus:Open(QVMainMenu)
end

-- The start scene made again, fresh: the old one is removed with its entities, the same script
-- table gets a new engine scene and is built with the viewer as the player.
function QVRemakeStartScene()
    System.RemoveScene(StartScene)
    StartScene.SystemScene = nil
    StartScene:New()
    System.SetCurrentScene(StartScene)
    StartScene:Build(true)
end

-- ---------------------------------------------------------------------------------------------
-- The loading screen: over the whole view while the game waits (the start of a new game, a
-- load), the share of the work done as a number and a bar, and what the game waits for. It is no
-- menu (it takes no input): its tiles are the scene's, drawn above its picture.

QVLoadingScreen = QVLoadingScreen or {}
QVMenuClass("QVLoadingRootTile", { Name = "LoadingScreen", RenderStyle = "MENU_RENDER_STYLE_NONE", SizeRelative = QVVector(1, 1, 1) })
QVMenuClass("QVLoadingBackTile", {
    Name = "LoadingBack", RenderStyle = QV_MENU_SOLID, Color = QVVector(0.02, 0.03, 0.05), SizeRelative = QVVector(1, 1, 1),
})
QVMenuClass("QVLoadingTextTile", {
    Name = "LoadingText", Font = "Title", RenderStyle = "MENU_RENDER_STYLE_NONE",
    ParentAnchor = "CENTER", OriginAnchor = "CENTER", Position = QVVector(0, 50, 0), Size = QVVector(600, 40, 0),
})
QVMenuClass("QVLoadingPercentTile", {
    Name = "LoadingPercent", Font = "MenuButton", RenderStyle = "MENU_RENDER_STYLE_NONE",
    ParentAnchor = "CENTER", OriginAnchor = "CENTER", Position = QVVector(0, 0, 0), Size = QVVector(600, 30, 0),
})
QVMenuClass("QVLoadingWhatTile", {
    Name = "LoadingWhat", Font = "MenuButton", RenderStyle = "MENU_RENDER_STYLE_NONE",
    ParentAnchor = "CENTER", OriginAnchor = "CENTER", Position = QVVector(0, -70, 0), Size = QVVector(600, 30, 0),
})
QVMenuClass("QVLoadingBarBackTile", {
    Name = "LoadingBarBack", RenderStyle = QV_MENU_SOLID, Color = QVVector(0.12, 0.14, 0.2),
    ParentAnchor = "CENTER", OriginAnchor = "CENTER", Position = QVVector(0, -30, 0), Size = QVVector(500, 16, 0),
})
QVMenuClass("QVLoadingBarTile", {
    Name = "LoadingBar", RenderStyle = QV_MENU_SOLID, Color = QV_MENU_FOCUS_COLOR, ParentAnchor = "CENTER_LEFT",
    OriginAnchor = "CENTER_LEFT", Size = QVVector(0, 16, 0),
})

-- What each wait waits for (localization keys).
QV_LOADING_REASONS = { start = "LOADING_START", load = "LOADING_LOAD" }

function QVLoadingScreen:Show(reason)
    local scene = System.GetCurrentScene()
    if not scene then
        return
    end
    if self.Root and self.Scene == scene then
        self.What.SystemTile:SetText(QV_LOADING_REASONS[reason] or "LOADING_START")
        return
    end
    local root = System.CreateTile(QVLoadingRootTile, nil, nil)
    if type(root) ~= "table" or not root.SystemTile then
        return
    end
    self.Root, self.Scene = root, scene
    root.SystemTile:SetScene(scene.SystemScene)
    -- Above every menu (the menu system's lie 10000 apart, one for each open menu).
    root.SystemTile:SetDepth(1000000)
    root.SystemTile:CreateMenu(-1, false)
    System.CreateTile(QVLoadingBackTile, nil, root)
    self.Text = System.CreateTile(QVLoadingTextTile, nil, root)
    self.Text.SystemTile:SetText("LOAD_IN_PROGRESS")
    self.PercentTile = System.CreateTile(QVLoadingPercentTile, nil, root)
    self.What = System.CreateTile(QVLoadingWhatTile, nil, root)
    self.What.SystemTile:SetText(QV_LOADING_REASONS[reason] or "LOADING_START")
    local barBack = System.CreateTile(QVLoadingBarBackTile, nil, root)
    self.Bar = System.CreateTile(QVLoadingBarTile, nil, barBack)
    self.Percent = nil
    self:Update()
    System.Log("Loading screen shown (" .. tostring(reason) .. ")")
end

-- The percent the game keeps (System.GetLoadingPercent), whole numbers only.
function QVLoadingScreen:Update()
    if not self.Root then
        return
    end
    if System.GetCurrentScene() ~= self.Scene then
        -- A load made the scenes anew: the screen went with the old scene.
        self.Root = nil
        return
    end
    local percent = math.floor(100 * QVClamp(System.GetLoadingPercent() or 0, 0, 1) + 0.5)
    if percent ~= self.Percent then
        self.Percent = percent
        self.PercentTile.SystemTile:SetRawText(string.format("%d %%", percent))
        self.Bar.SystemTile:SetSize(QVVector(5 * percent, 16, 0))
    end
end

function QVLoadingScreen:Hide()
    if self.Root and System.GetCurrentScene() == self.Scene then
        self.Root.SystemTile:Destroy()
        System.Log("Loading screen hidden")
    end
    self.Root = nil
end
