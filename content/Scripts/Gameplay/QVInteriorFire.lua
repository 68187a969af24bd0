-- QVInteriorFire.lua: how the player sets an interior burning and puts it out. The interior's
-- fire (its "InteriorFire" component, QVBuilding.lua) burns on the cells of its rooms' floors.
--
-- The laser's beam held for QV_IGNITE_TIME seconds inside an interior sets the cell the look
-- meets (a wall or the floor ahead) burning (StartFire). The extinguisher the player carries
-- sprays while EXTINGUISH is held (QVKeyBindings.lua): every SprayInterval seconds it puts out
-- the cells around where the look meets a wall or the floor within its reach (ExtinguishFire, not
-- instantly: a put-out cell smoulders and cannot burn again for up to a minute).

-- How long (seconds) the beam is held before the cell it meets catches fire.
QV_IGNITE_TIME = 1
-- How far along the look the beam's cell is looked for (metres).
QV_IGNITE_REACH = 30
-- The steps (metres) of the walk along the look.
local QV_LOOK_STEP = 0.25

-- The carrier's current interior's engine and the engine of its eyes (its camera while it has
-- one); nil outside an interior.
local function QVInteriorAndEyes(carrier)
    local engine = carrier and carrier.Engine
    local interior = engine and engine:GetCurrentInterior()
    local interiorEngine = interior and interior.Engine
    if not interiorEngine then
        return nil
    end
    local camera = engine:GetChildEntity("Camera")
    return interiorEngine, camera and camera.Engine or engine
end

-- Where the carrier's look first leaves the rooms of its interior within reach metres: the last
-- point along the look, from its eyes, that lies in a room's cell on the eyes' layer (the look
-- leaves it through a wall, the floor or the ceiling). Answers that point (in the interior's
-- frame), its grid coordinate (floored) and the interior's engine; nil outside an interior or
-- with the eyes in no room.
function QVInteriorLookPoint(carrier, reach)
    local interior, eyes = QVInteriorAndEyes(carrier)
    if not interior then
        return nil
    end
    local from = interior:GetLocalVectorTo(eyes, QVVector(0, 0, 0))
    local direction = interior:GetLocalVectorTo(eyes, QVVector(0, 1, 0)):Minus(from):Unit()
    local function cellAt(point)
        local grid = interior:GetGridPosForPosition(point)
        return QVVector(math.floor(grid.x), math.floor(grid.y), math.floor(grid.z))
    end
    local start = cellAt(from)
    if not interior:GetRoom(start.x, start.y, start.z) then
        return nil
    end
    local point, cell = from, start
    for distance = QV_LOOK_STEP, reach, QV_LOOK_STEP do
        local next = from:Plus(direction:Times(distance))
        local nextCell = cellAt(next)
        if nextCell.z ~= start.z or not interior:GetRoom(nextCell.x, nextCell.y, nextCell.z) then
            break
        end
        point, cell = next, nextCell
    end
    return point, cell, interior
end

-- Sets the cell the carrier's look meets on fire. StartFire takes a grid coordinate whose x is
-- counted from the middle of the grid, so half the grid's width comes off the cell's x.
function QVIgniteAlongLook(carrier)
    local _, cell, interior = QVInteriorLookPoint(carrier, QV_IGNITE_REACH)
    if not cell then
        return false
    end
    local map = interior:GetInteriorMapProcessed()
    local extents = map and map.GetGridExtents and map:GetGridExtents() or QVVector(0, 0, 0)
    interior:StartFire(QVVector(cell.x - math.floor(0.5 * extents.x), cell.y, cell.z))
    return true
end

-- Every frame of the player's character: while it holds its laser's beam (UsingHeldItem) inside
-- an interior, the beam's time adds up; at QV_IGNITE_TIME the cell its look meets catches fire
-- and the count starts again. Answers whether a fire was started this frame.
function QVBurnWithBeam(carrier, seconds)
    if not (carrier.UsingHeldItem and QVInteriorAndEyes(carrier)) then
        carrier.BeamTime = 0
        return false
    end
    carrier.BeamTime = (carrier.BeamTime or 0) + (seconds or 0)
    if carrier.BeamTime < QV_IGNITE_TIME then
        return false
    end
    carrier.BeamTime = 0
    return QVIgniteAlongLook(carrier)
end

-- Whether the carrier has an extinguisher among its items.
function QVCarriesExtinguisher(carrier)
    local inventory = carrier and carrier.Engine and QVGetInventory(carrier.Engine)
    for _, item in ipairs(inventory and inventory:GetItems("EQUIPMENT") or {}) do
        if item.TypeName == "QVExtinguisher" then
            return true
        end
    end
    return false
end

-- Every frame of the player's character: while EXTINGUISH is held and it carries the
-- extinguisher, it sprays (the hiss for this frame) and, every SprayInterval seconds, puts out
-- the cells around where its look meets a wall or the floor within the extinguisher's reach.
-- Answers whether it sprayed a cell this frame.
function QVUseExtinguisher(carrier, seconds)
    carrier.SprayWait = math.max((carrier.SprayWait or 0) - (seconds or 0), 0)
    if QVPress("EXTINGUISH") <= 0 or not QVCarriesExtinguisher(carrier) then
        return false
    end
    local class = QVClasses.QVExtinguisher
    Audio.PlaySound("ExtinguisherSpray", 1, carrier.Engine)
    if carrier.SprayWait > 0 then
        return false
    end
    local point, _, interior = QVInteriorLookPoint(carrier, class.SprayReach)
    if not point then
        return false
    end
    carrier.SprayWait = class.SprayInterval
    interior:ExtinguishFire(point, false, class.SprayRadius)
    return true
end
