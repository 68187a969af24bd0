-- QVHUD.lua: the player's heads-up display and the screenshot mode that hides it.
--
-- Two parts make the HUD:
-- - The panels: the engine's HUD component ("HUD") on the camera the player looks through hangs
--   two textured plates before it (HUDStatus.png at the lower left, HUDEquipment.png at the
--   lower right; scripts/make-hud-textures.py makes them), drawn over the finished picture. The
--   status plate shows on foot and in a vehicle, the equipment plate on foot only. Their place
--   follows the window's shape: QVUpdateHUD sets the camera's HUD keys every frame, and the
--   component reads them in the same frame.
-- - The tiles (QVHUDOverlay, a menu of tiles made with System.CreateTile, without the menu
--   system): the player's health and energy over the status plate, what is in its hands over the
--   equipment plate, a crosshair, and markers on the planet, the moon and the buildings, placed
--   with the camera's screen position of a point (GetScreenPosForPoint), so that the player can
--   steer to them from space. Their text comes from the localization table.
-- Both are hidden in screenshot mode: the "SCREENSHOT_MODE" key (F2 by default) switches it, and
-- gGame:GetScreenshotMode() answers it (the HUD component asks it every frame).

QVHUD = QVHUD or {}

-- The first-person camera that draws the panels sees 60 degrees up and down (the engine's
-- first-person projection): at 1 m before it the view is this high above its middle.
local QV_HUD_HALF_HEIGHT = math.tan(math.rad(30))
-- The plates' size at 1 m before the camera (metres; the textures' 4 : 1), and their distance
-- from the view's edges.
QV_HUD_PANEL_WIDTH = 0.36
QV_HUD_PANEL_HEIGHT = 0.09
QV_HUD_PANEL_MARGIN = 0.03
-- The markers' targets: the field of the start scene that holds each, and its name's key.
QV_HUD_MARKERS = {
    { Field = "Planet", Key = "HUD_MARKER_PLANET" },
    { Field = "Moon", Key = "HUD_MARKER_MOON" },
    { Field = "Building", Key = "HUD_MARKER_BUILDING" },
    { Field = "MoonBuilding", Key = "HUD_MARKER_MOON_BUILDING" },
}
-- A marker stays this far from the view's middle (a share of the view): across, far enough in
-- for its label to stay whole, up and down, just inside the edge.
local QV_HUD_MARKER_EDGE_X = 0.4
local QV_HUD_MARKER_EDGE_Y = 0.46

-- Whether screenshot mode is on: the HUD is hidden.
function gGame:GetScreenshotMode()
    return self.ScreenshotMode == true
end

function gGame:SetScreenshotMode(on)
    self.ScreenshotMode = on == true
    System.Log("Screenshot mode " .. (self.ScreenshotMode and "on: the HUD is hidden" or "off: the HUD shows"))
end

-- The key of the "SCREENSHOT_MODE" action (F2 by default), once per press, switches screenshot
-- mode.
function gGame:ScreenshotModeOnKey(hasInput)
    local input = System.GetInput()
    local pressed = hasInput and input and QVGetActionPress(input, "SCREENSHOT_MODE") > 0 or false
    if pressed and not self.ScreenshotKeyHeld then
        self:SetScreenshotMode(not self:GetScreenshotMode())
    end
    self.ScreenshotKeyHeld = pressed
end

-- Where the plates hang for a view of the aspect (width / height): their middles in the camera's
-- frame, and their rectangles as shares of the view (left, bottom, width, height) for the tiles.
function QVHUDLayout(aspect)
    local halfHeight = QV_HUD_HALF_HEIGHT
    local halfWidth = QV_HUD_HALF_HEIGHT * aspect
    local x = halfWidth - QV_HUD_PANEL_MARGIN - QV_HUD_PANEL_WIDTH / 2
    local z = -(halfHeight - QV_HUD_PANEL_MARGIN - QV_HUD_PANEL_HEIGHT / 2)
    local width = QV_HUD_PANEL_WIDTH / (2 * halfWidth)
    local height = QV_HUD_PANEL_HEIGHT / (2 * halfHeight)
    local left = QV_HUD_PANEL_MARGIN / (2 * halfWidth)
    local bottom = QV_HUD_PANEL_MARGIN / (2 * halfHeight)
    return {
        StatusPosition = QVVector(-x, 1, z),
        EquipmentPosition = QVVector(x, 1, z),
        Status = { left, bottom, width, height },
        Equipment = { 1 - left - width, bottom, width, height },
    }
end

-- Sets the HUD keys of a camera's script table for the aspect.
function QVPlaceHUDPanels(camera, aspect)
    local layout = QVHUDLayout(aspect)
    camera.HUDStatusPosition = layout.StatusPosition
    camera.HUDEquipmentPosition = layout.EquipmentPosition
end

-- The camera of an actor the player plays (the character, the ships): it carries the HUD's
-- panels.
function QVHUDCamera()
    local camera = {
        Name = "Camera",
        EntityType = "Camera",
        Components = { "HUD" },
        HUDStatusTexture = "HUDStatus.png",
        HUDStatusWidth = QV_HUD_PANEL_WIDTH,
        HUDStatusHeight = QV_HUD_PANEL_HEIGHT,
        HUDEquipmentTexture = "HUDEquipment.png",
        HUDEquipmentWidth = QV_HUD_PANEL_WIDTH,
        HUDEquipmentHeight = QV_HUD_PANEL_HEIGHT,
    }
    QVPlaceHUDPanels(camera, 16 / 9)
    return camera
end

-- The aspect of the camera's view, from the direction through its upper-right corner.
local function QVCameraAspect(camera)
    local corner = camera:GetLocalDirForScreenPos(QVVector(0.5, 0.5, 0))
    if corner.z > 0 then
        return corner.x / corner.z
    end
    return 16 / 9
end

-- The form of the player: "foot" for a character, "vehicle" for a vehicle, nil otherwise (the
-- viewer's seat out in space), as the HUD component decides.
function QVHUDPlayerForm()
    local player = System.GetPlayerControlActor()
    if not (player and player.Engine) then
        return nil
    end
    if player.EntityType == "CharacterActor" then
        return "foot"
    elseif player.EntityType == "Vehicle" then
        return "vehicle"
    end
    return nil
end

-- The tiles' classes, made once the class helper of QVProps.lua exists.
function QVMakeHUDClasses()
    if QVHUDOverlay then
        return
    end
    QVHUDOverlay = QVDefineClass("QVHUDOverlay", {
        Name = "HUD", ClassName = "QVHUDOverlay", SizeRelative = QVVector(1, 1, 0),
        ParentAnchor = "LOWER_LEFT", OriginAnchor = "LOWER_LEFT",
    })
    QVHUDText = QVDefineClass("QVHUDText", { Font = "Default", ParentAnchor = "LOWER_LEFT", OriginAnchor = "LOWER_LEFT" })
    QVHUDCrosshair = QVDefineClass("QVHUDCrosshair", {
        Name = "Crosshair", Text = "HUD_CROSSHAIR", Font = "HUD", Size = QVVector(24, 24, 0),
        ParentAnchor = "CENTER", OriginAnchor = "CENTER",
    })
    QVHUDMarker = QVDefineClass("QVHUDMarker", {
        Size = QVVector(16, 16, 0), ParentAnchor = "LOWER_LEFT", OriginAnchor = "CENTER",
    })
    QVHUDMarkerGlyph = QVDefineClass("QVHUDMarkerGlyph", {
        Name = "Glyph", Text = "HUD_MARKER_GLYPH", Font = "HUD", Size = QVVector(16, 16, 0),
        ParentAnchor = "CENTER", OriginAnchor = "CENTER",
    })
    QVHUDMarkerLabel = QVDefineClass("QVHUDMarkerLabel", {
        Name = "Label", Font = "HUD", Size = QVVector(240, 18, 0),
        ParentAnchor = "LOWER_CENTER", OriginAnchor = "UPPER_CENTER",
    })

    -- The overlay's tiles, made by the engine when the overlay opens (CreateMenu).
    function QVHUDOverlay:Setup()
        local text = function(name)
            local tile = System.CreateTile(QVHUDText, nil, self)
            tile.SystemTile:SetName(name)
            return tile
        end
        self.Health = text("Health")
        self.Energy = text("Energy")
        self.Weapon = text("Weapon")
        self.Tool = text("Tool")
        self.Crosshair = System.CreateTile(QVHUDCrosshair, nil, self)
        self.Markers = {}
        for _, marker in ipairs(QV_HUD_MARKERS) do
            local tile = System.CreateTile(QVHUDMarker, nil, self)
            tile.SystemTile:SetName("Marker" .. marker.Field)
            System.CreateTile(QVHUDMarkerGlyph, nil, tile)
            tile.Label = System.CreateTile(QVHUDMarkerLabel, nil, tile)
            self.Markers[marker.Field] = tile
        end
    end
end

-- Places a text tile on a share of the view (left, bottom, width, height), its text inset from
-- the plate's accent bar.
local function QVPlaceText(tile, rect, row, inset)
    local system = tile.SystemTile
    system:SetPositionRelative(rect[1] + inset, rect[2] + rect[4] * (row == 1 and 0.5 or 0))
    system:SetSizeRelative(QVVector(rect[3] - 2 * inset, rect[4] / 2, 0))
end

-- Sets a tile's text: the localized text of the key with its "%s" filled in order with the
-- arguments, only when they changed (every new text is sent to the render side). A key the
-- localization does not have shows as itself, without a report.
local function QVSetHUDText(tile, key, a, b)
    local wanted = key .. "|" .. tostring(a) .. "|" .. tostring(b)
    if tile.HUDText == wanted then
        return
    end
    tile.HUDText = wanted
    local system = tile.SystemTile
    system:SetText(key)
    local values = { a, b }
    local used = 0
    local text = system:GetText():gsub("%%s", function()
        used = used + 1
        return tostring(values[used] or "")
    end)
    system:SetRawText(text)
end

-- The localized name of an item class the player holds ("HUD_ITEM_" and its inventory type).
local function QVItemName(item)
    if not item then
        return nil
    end
    return "HUD_ITEM_" .. string.upper(item.InventoryType or item.Name or "")
end

-- A distance in metres as the markers show it: its number and unit.
local function QVDistanceParts(metres)
    if metres >= 10000 then
        return string.format("%.0f", metres / 1000), "km"
    elseif metres >= 1000 then
        return string.format("%.1f", metres / 1000), "km"
    end
    return string.format("%.0f", math.max(metres, 0)), "m"
end

-- How far the camera is from the target: from a planet's ground below it, from anything else's
-- origin.
local function QVMarkerDistance(camera, target)
    local engine = target.Engine
    if target.EntityType == "Planet" then
        return engine:GetDistanceFromCenter(camera) - engine:GetSurfacePosition(camera):Length()
    end
    return camera:GetWorldDistanceTo(engine)
end

-- The status plate's text: the health and the energy of the player's character.
function QVHUD:UpdateStatus(overlay, character)
    local health = character and character.Health or 0
    local maxHealth = character and character.MaxHealth or health
    QVSetHUDText(overlay.Health, "HUD_HEALTH_VALUE", string.format("%.0f / %.0f", health, maxHealth))
    local energy = character and character.Engine and QVGetPlayerEnergy(character.Engine)
    local current = energy and energy:GetPowerCurrent() or 0
    local capacity = energy and energy:GetPowerCapacity() or 0
    QVSetHUDText(overlay.Energy, "HUD_ENERGY_VALUE", string.format("%.0f / %.0f", current, capacity))
end

-- The equipment plate's text: what the character holds in its weapon hand and its tool hand.
function QVHUD:UpdateEquipment(overlay, character)
    local holding = character and character.Engine and QVGetItemHoldingComponent(character.Engine)
    local weapon = holding and holding:GetHeldItem("WEAPON")
    local tool = holding and holding:GetHeldItem("TOOL")
    overlay.Weapon.SystemTile:SetText(QVItemName(weapon) or "HUD_HANDS_EMPTY")
    overlay.Tool.SystemTile:SetText(QVItemName(tool) or "HUD_HANDS_EMPTY")
end

-- Where a marker goes for the target (an instance): the target's screen position through the
-- camera, (-0.5 .. 0.5, y up); a target behind the camera is shown at the edge it is nearest to.
-- Nil for a target that cannot be placed.
function QVHUDMarkerPosition(camera, target)
    local engine = target and target.Engine
    if not (camera and engine) then
        return nil
    end
    -- A planet is a worldspace of its own, with its centre at its origin; anything else stands
    -- on the planet it is on, at its position there.
    local screen
    if target.EntityType == "Planet" then
        -- The planet the player stands on or flies over is all around: it gets no marker.
        local current = camera:GetCurrentPlanet()
        if current and current:GetID() == engine:GetID() then
            return nil
        end
        screen = camera:GetScreenPosForPoint(engine, QVPreciseVector(0, 0, 0))
    else
        local planet = engine:GetCurrentPlanet()
        screen = planet and camera:GetScreenPosForPoint(planet, engine:GetPlanetPosition())
    end
    if not screen then
        return nil
    end
    local x, y = screen.x, screen.y
    local behind = camera:GetLocalVectorToCenter(engine).y <= 0
    if behind then
        x, y = -x, -y
    end
    -- Scaled toward the middle until it is inside both edges, keeping its direction from it.
    local reach = math.max(math.abs(x) / QV_HUD_MARKER_EDGE_X, math.abs(y) / QV_HUD_MARKER_EDGE_Y)
    if behind or reach > 1 then
        local scale = 1 / math.max(reach, 1e-6)
        x, y = x * scale, y * scale
    end
    return x, y, behind
end

-- The markers: each target of the start scene that exists is marked with its name and distance.
function QVHUD:UpdateMarkers(overlay, camera)
    for _, marker in ipairs(QV_HUD_MARKERS) do
        local tile = overlay.Markers[marker.Field]
        local target = StartScene[marker.Field]
        local x, y = QVHUDMarkerPosition(camera, target)
        if x then
            tile.SystemTile:SetAlpha(1)
            tile.SystemTile:SetPositionRelative(x + 0.5, y + 0.5)
            local number, unit = QVDistanceParts(QVMarkerDistance(camera, target))
            QVSetHUDText(tile.Label, marker.Key, number, unit)
        else
            tile.SystemTile:SetAlpha(0)
        end
    end
end

-- Opens the overlay for the current scene (once), or closes it.
function QVHUD:SetOverlayShown(shown)
    local scene = System.GetCurrentScene()
    -- The tiles of a scene that is gone went with it: a load makes the scenes anew (the start
    -- scene keeps its script table, so its overlay is known by its tile).
    if self.Overlay and (not shown or self.OverlayScene ~= scene or not self.Overlay.SystemTile) then
        if self.Overlay.SystemTile then
            self.Overlay.SystemTile:Destroy()
        end
        self.Overlay = nil
        self.OverlayScene = nil
    end
    if shown and not self.Overlay and scene and scene.SystemScene then
        QVMakeHUDClasses()
        local overlay = System.CreateTile(QVHUDOverlay, nil, nil)
        if not overlay then
            return
        end
        overlay.SystemTile:SetScene(scene.SystemScene)
        overlay.SystemTile:CreateMenu(-1, false)
        self.Overlay = overlay
        self.OverlayScene = scene
    end
end

-- Every frame, after the scene: the camera's plates placed for the view's shape, the overlay
-- shown while the player is on foot or in a vehicle, screenshot mode is off and no menu is open
-- (the crosshair and markers would lie over the menu's panel), and its texts and markers brought
-- up to date.
function QVUpdateHUD()
    local cameraInstance = System.GetCamera()
    local camera = cameraInstance and cameraInstance.Engine
    if camera then
        QVPlaceHUDPanels(cameraInstance, QVCameraAspect(camera))
    end
    local form = QVHUDPlayerForm()
    local menuOpen = QVMenus ~= nil and QVMenus:Top() ~= nil
    QVHUD:SetOverlayShown(form ~= nil and camera ~= nil and not gGame:GetScreenshotMode() and not menuOpen)
    local overlay = QVHUD.Overlay
    if not overlay then
        return
    end
    -- The texts over the plates, placed again when the view's shape changes.
    local aspect = QVCameraAspect(camera)
    if overlay.Aspect ~= aspect then
        overlay.Aspect = aspect
        local layout = QVHUDLayout(aspect)
        local inset = layout.Status[3] * 0.08
        QVPlaceText(overlay.Health, layout.Status, 1, inset)
        QVPlaceText(overlay.Energy, layout.Status, 0, inset)
        QVPlaceText(overlay.Weapon, layout.Equipment, 1, inset)
        QVPlaceText(overlay.Tool, layout.Equipment, 0, inset)
    end
    local character = StartScene.Player
    QVHUD:UpdateStatus(overlay, character)
    -- The equipment plate shows on foot only; in a vehicle its text goes with it.
    local onFoot = form == "foot"
    overlay.Weapon.SystemTile:SetAlpha(onFoot and 1 or 0)
    overlay.Tool.SystemTile:SetAlpha(onFoot and 1 or 0)
    if onFoot then
        QVHUD:UpdateEquipment(overlay, character)
    end
    QVHUD:UpdateMarkers(overlay, camera)
end
