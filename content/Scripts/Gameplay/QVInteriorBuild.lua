-- QVInteriorBuild.lua: the build mode, in which the player lays out the rooms of a small interior
-- of 8 x 8 cells (2 x 2 m each) with an interior drawing (QVInteriorDrawing) and watches an
-- interior generator's board fill in beside it.
--
-- The key of the "BUILD_MODE" action (B by default, QVKeyBindings.lua) turns the mode on and
-- off; while it is on the viewer out in space is the player and looks down at the map's
-- schematic, and the keys act on the cell under the cursor:
--   arrow keys (the looking actions) move the cursor by one cell;
--   "BUILD_PAINT" (P) paints the cell into the room being laid out (a new room when the cell
--     does not touch it);
--   "BUILD_ERASE" (X) takes the cell out of its room;
--   "BUILD_WALL" (K) draws an interior wall along the cell's west edge, or erases the one there;
--   "BUILD_DOOR" (N) toggles a door in the cell's west edge;
--   "BUILD_OUTLINE" (O) adds the cell's south-west grid point to the outline of a new room:
--     the first point must touch a room, each next one is one step (straight or diagonal) from
--     the last; going back along the last step takes it out, the lone first point again drops
--     the outline, and coming back to the first point closes it into a room of the cells it
--     encloses. While an outline is drawn the cursor marks that grid point.
-- Every edit changes the map at once (processed, with its doors); the displays are built again
-- after it.
-- The plot is kept from one game to the next: leaving the mode writes the map in its text form
-- to the user-data folder (QV_BUILD_PLOT_FILE), and the first opening of the mode in a later
-- game goes on with it. A plot file that cannot be read is reported, and the mode starts on a
-- fresh plot, which the next leaving writes over it.

QVInteriorBuild = QVInteriorBuild or { On = false }

-- The interior's size in cells and the door the door key places (a registered door type).
QV_BUILD_CELLS = 8
QV_BUILD_DOOR = { ClassName = "QVDoor", DoorSize = 1 }
-- Where the schematic lies: far below the viewer's seat, which looks down at it (a pitch of
-- QV_BUILD_PITCH radians); the generator's board lies to its right.
QV_BUILD_MAP_POSITION = QVVector(-9, -3.8, -20)
QV_BUILD_BOARD_POSITION = QVVector(9, -3.8, -20)
QV_BUILD_PITCH = -1.2
-- Seconds between two steps of the generator while the mode is on.
QV_BUILD_GENERATOR_STEP = 0.5
-- The kept plot's file in the user-data folder.
QV_BUILD_PLOT_FILE = "BuildPlot.qvi"

-- The schematic's colours, kept dim enough that the bloom does not smear the thin rods.
QVInteriorBuildColors = {
    RoomOutlineCurrent = QVVector(0.6, 0.6, 0.6),
    RoomOutlineOther = QVVector(0.1, 0.45, 0.6),
    Door = QVVector(0.6, 0.6, 0),
    GridActive = QVVector(0.5, 0.5, 0.5),
    GridBlocked = QVVector(0.15, 0.15, 0.15),
    GridRoomStart = QVVector(0.6, 0, 0),
    GridRoomEnd = QVVector(0, 0.6, 0),
    Bounds = QVVector(0.6, 0, 0),
}

-- The class of the entities that show a display the render side keeps under an id.
local function QVDisplayClass()
    return QVDefineClass("InteriorDisplay", { Name = "InteriorDisplay" })
end

-- The kept plot's path, and whether a game before this one left it.
local function QVBuildPlotPath()
    return System.GetDirectoryName("QV_DIR_USERDATA") .. QV_BUILD_PLOT_FILE
end

local function QVBuildPlotKept()
    for _, file in ipairs(System.GetFilesInDirectory(System.GetDirectoryName("QV_DIR_USERDATA")) or {}) do
        if file.Filename == QV_BUILD_PLOT_FILE then
            return true
        end
    end
    return false
end

-- The interior, its drawing and the generator, made the first time the mode opens; the interior
-- is the kept plot when there is one.
function QVInteriorBuild:Prepare()
    if self.Drawing then
        return true
    end
    local generator = System.CreateInteriorGen()
    if not generator then
        return false
    end
    generator:SetSize(QV_BUILD_CELLS, QV_BUILD_CELLS, 1)
    generator:SetSeed(11)
    local kept = QVBuildPlotKept() and Interior.LoadMap(QVBuildPlotPath(), nil) or nil
    local map = kept or QVInteriorMap()
    local drawing = QVInteriorDrawing()
    if not (map and drawing) then
        return false
    end
    if kept then
        System.Log("Build plot taken up again: " .. QVBuildPlotPath())
    else
        map:Initialize(generator)
    end
    map:Process()
    drawing:Init(map)
    drawing:SetColors(QVInteriorBuildColors)
    self.Generator, self.Map, self.Drawing = generator, map, drawing
    self.Cursor = { x = 3, y = 3 }
    self.OpenFraction = 0
    self.StepTime = 0
    self.Displays = {}
    self.KeysHeld = {}
    return true
end

-- The position in the interior's frame of a point of the grid (cells and fractions).
function QVInteriorBuild:GridPoint(x, y)
    local size = self.Map:GetGridSize()
    local origin = self.Map:GetOriginPos()
    return QVVector(x * size.x - origin.x, y * size.y - origin.y, -origin.z)
end

-- Shows the display of the id (replacing the entity of the slot) at the position.
function QVInteriorBuild:Show(scene, slot, id, position)
    local old = self.Displays[slot]
    if old and old.Engine then
        scene.SystemScene:RemoveEntity(old.Engine)
    end
    self.Displays[slot] = nil
    if not id or id == 0 then
        return
    end
    local display = QVMergeTables(QVDisplayClass():New(), { RenderID = id, Position = position })
    scene.SystemScene:AddEntity(display)
    self.Displays[slot] = display
end

-- The schematic of the map, its doors and grid points, and the cursor, built anew.
function QVInteriorBuild:ShowDisplays(scene)
    local drawing = self.Drawing
    local at = QV_BUILD_MAP_POSITION
    self:Show(scene, "Map", drawing:ConstructMapDisplay(0), at)
    self:Show(scene, "Doors", drawing:ConstructDoorDisplay(0), at)
    self:Show(scene, "Grid", drawing:ConstructMapGridDisplay(0), at)
    local cell = self:GridPoint(self.Cursor.x + 0.5, self.Cursor.y + 0.25)
    if drawing:IsDrawingRoom() then
        cell = self:GridPoint(self.Cursor.x, self.Cursor.y)
    end
    self:Show(scene, "Cursor", drawing:ConstructMapCurrentWallDisplay(),
        QVVector(at.x + cell.x, at.y + cell.y, at.z + cell.z + 0.3))
end

-- One step of the generator: more of its cells open, and its board shows them.
function QVInteriorBuild:StepGenerator(scene)
    self.OpenFraction = math.min(1, self.OpenFraction + 0.1)
    self.Generator:RandomizeOpenCells(self.OpenFraction)
    local first = not self.BoardID
    self.BoardID = self.Drawing:ConstructGeneratorDisplayID(self.Generator)
    if first then
        self:Show(scene, "Board", self.BoardID, QV_BUILD_BOARD_POSITION)
    end
    self.GeneratorSteps = (self.GeneratorSteps or 0) + 1
end

-- Turns the mode on or off.
function QVInteriorBuild:Toggle(scene)
    if self.On then
        self.On = false
        -- The plot is kept; writing it takes the doors' objects out of the map, which its
        -- processing makes again.
        Interior.SaveMapText(QVBuildPlotPath(), self.Map)
        self.Map:Process()
        System.Log("Build plot kept: " .. QVBuildPlotPath())
        for slot in pairs(self.Displays) do
            self:Show(scene, slot, nil)
        end
        self.BoardID = nil
        self:GiveBackControl(scene)
        System.Log("Build mode off")
        return
    end
    if not self:Prepare() then
        return
    end
    self.On = true
    -- Whoever the player was (the character, its ship, the viewer) and the viewer's angles are
    -- kept, so that leaving the mode gives both back.
    self.ReturnPlayer = System.GetPlayerControlActor()
    local viewer = scene.Viewer and scene.Viewer.Engine
    self.ReturnViewerAngles = viewer and viewer:EditorGetRotation() or nil
    scene:PlayCharacter(false)
    if viewer then
        viewer:SetYawPitchRoll(0, QV_BUILD_PITCH, 0)
    end
    self:ShowDisplays(scene)
    self:StepGenerator(scene)
    System.Log("Build mode on")
end

-- Leaving the mode: the viewer looks where it looked before, and the player the mode took the
-- keys and the view from (the character, its ship) is the player again, its camera the scene's.
function QVInteriorBuild:GiveBackControl(scene)
    local viewer = scene.Viewer and scene.Viewer.Engine
    local angles = self.ReturnViewerAngles
    if viewer and angles then
        viewer:SetYawPitchRoll(angles.x, angles.y, angles.z)
    end
    local player = self.ReturnPlayer
    self.ReturnPlayer, self.ReturnViewerAngles = nil, nil
    if player and player ~= scene.Viewer and player.Engine then
        scene:MakePlayer(player)
    end
end

-- The cursor cell's two halves (painting and erasing go by halves of a cell).
function QVInteriorBuild:Halves()
    local c = self.Cursor
    return self:GridPoint(c.x + 0.75, c.y + 0.75), self:GridPoint(c.x + 0.25, c.y + 0.25)
end

function QVInteriorBuild:Paint()
    local drawing = self.Drawing
    local ne, sw = self:Halves()
    local changed = false
    if self.Room then
        changed = drawing:SmearTile(sw, self.Room, "", true)
        changed = drawing:SmearTile(ne, self.Room, "", true) or changed
        changed = drawing:SmearTile(sw, self.Room, "", true) or changed
    end
    if not changed and self.Map:GetRoomIDAtPos(ne) == 0 then
        self.Room = drawing:AddNewRoomTile(ne, "", true)
        drawing:SmearTile(sw, self.Room, "", true)
    end
end

function QVInteriorBuild:Erase()
    local ne, sw = self:Halves()
    self.Drawing:DeleteTile(ne)
    self.Drawing:DeleteTile(sw)
end

function QVInteriorBuild:Wall()
    local c = self.Cursor
    local a, b = self:GridPoint(c.x, c.y), self:GridPoint(c.x, c.y + 1)
    if not self.Drawing:CheckAddDrawnWall(a, b) then
        self.Drawing:CheckEraseDrawnWall(a, b)
    end
end

function QVInteriorBuild:Door()
    local c = self.Cursor
    self.Drawing:CheckAddDoor(self:GridPoint(c.x + 0.02, c.y + 0.5), QV_BUILD_DOOR)
end

-- A closed outline becomes a room, which the paint key then goes on with.
function QVInteriorBuild:Outline()
    local c = self.Cursor
    local drawing = self.Drawing
    if drawing:CheckAddDrawnRoomVertex(self:GridPoint(c.x, c.y)) and drawing:CheckCompleteDrawnRoom() then
        self.Room = drawing:GetLastCompletedRoomID()
    end
end

-- Each key acts once per press.
function QVInteriorBuild:Pressed(input, action)
    local pressed = QVGetActionPress(input, action) > 0
    local first = pressed and not self.KeysHeld[action]
    self.KeysHeld[action] = pressed
    return first
end

-- Every frame of the start scene.
function QVInteriorBuild:Update(scene, seconds, hasInput)
    local input = System.GetInput()
    local toggle = hasInput and input and QVGetActionPress(input, "BUILD_MODE") > 0 or false
    if toggle and not self.ToggleHeld then
        self:Toggle(scene)
    end
    self.ToggleHeld = toggle
    if not self.On then
        return
    end
    self.StepTime = self.StepTime + seconds
    if self.StepTime >= QV_BUILD_GENERATOR_STEP and self.OpenFraction < 1 then
        self.StepTime = 0
        self:StepGenerator(scene)
    end
    if not (hasInput and input) then
        return
    end
    local edited = false
    local moves = { LOOK_LEFT = { -1, 0 }, LOOK_RIGHT = { 1, 0 }, LOOK_UP = { 0, 1 }, LOOK_DOWN = { 0, -1 } }
    for action, step in pairs(moves) do
        if self:Pressed(input, action) then
            self.Cursor.x = math.max(0, math.min(QV_BUILD_CELLS - 1, self.Cursor.x + step[1]))
            self.Cursor.y = math.max(0, math.min(QV_BUILD_CELLS - 1, self.Cursor.y + step[2]))
            edited = true
        end
    end
    local edits = { BUILD_PAINT = self.Paint, BUILD_ERASE = self.Erase, BUILD_WALL = self.Wall, BUILD_DOOR = self.Door,
        BUILD_OUTLINE = self.Outline }
    for _, action in ipairs({ "BUILD_PAINT", "BUILD_ERASE", "BUILD_WALL", "BUILD_DOOR", "BUILD_OUTLINE" }) do
        if self:Pressed(input, action) then
            edits[action](self)
            edited = true
        end
    end
    if edited then
        self:ShowDisplays(scene)
    end
end
