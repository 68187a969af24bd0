#include "entities/components/interior/QVInteriorFireComponent.h"

#include "entities/QVEncodeContext.h"
#include "entities/capabilities/QVInteriorCells.h"
#include "entities/capabilities/QVInteriorMapOwner.h"
#include "entities/components/QVSceneComponents.h"
#include "entities/entity/QVEntity.h"
#include "entities/entity/QVEntityScene.h"
#include "rules/values/QVSLAtom.h"
#include "rules/values/QVSLTable.h"
#include "runtime/context/QVContext.h"
#include "runtime/context/QVContextBlock.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/math/QVRandom.h"
#include "runtime/math/QVScalarMath.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

namespace
{
// Cells whose flags hold a diagonal (0x0F0) or lack part of their floor (0xF00) cannot burn.
constexpr uint32_t QV_UNBURNABLE_FLAGS = 0x0F0u | 0xF00u;
// An extinguishing timer lasts at most this many seconds; the linger shows its share of it.
constexpr float QV_EXTINGUISH_SECONDS = 60.0f;

const QVEnum& FireSystem()
{
    static const QVEnum name("Fire");
    return name;
}

// A float grid coordinate as a cell index; values no grid reaches (and not-a-number) give
// INT_MAX, which is never a cell, instead of an undefined conversion.
int32_t ToCell(double inValue)
{
    return inValue > -1.0e8 && inValue < 1.0e8 ? static_cast<int32_t>(inValue) : INT_MAX;
}

const QVInteriorCells* GetCells(QVEntity& ioEntity)
{
    QVInteriorMapOwner* owner = ioEntity.IsInteriorEntity() ? ioEntity.GetInteriorMapOwner() : nullptr;
    return owner ? owner->GetInteriorCells() : nullptr;
}

// The middle of the cell's floor in the interior.
QVVector GetCellPosition(int32_t inX, int32_t inY, int32_t inZ, const QVVector& inCellSize, const QVVector& inOrigin)
{
    return QVVector((static_cast<float>(inX) + 0.5f) * inCellSize.x - inOrigin.x,
                    (static_cast<float>(inY) + 0.5f) * inCellSize.y - inOrigin.y,
                    static_cast<float>(inZ) * inCellSize.z - inOrigin.z);
}

void SetFlames(QVEntity& ioInterior, const QVArray<QVInteriorFireFlame>& inFlames)
{
    for (int32_t i = 0; i < inFlames.GetCount(); ++i)
    {
        const QVInteriorFireFlame& flame = inFlames[i];
        ioInterior.SetParticleSystemDirected(flame.mName, flame.mSystem, flame.mValue, flame.mPosition,
                                             QVVector(0.0f, 0.0f, 0.0f));
    }
}

// The entity's float grid coordinate in the interior's map.
QVVector GetGridPosOf(const QVInteriorCells& inCells, QVEntity& ioInterior, const QVEntity& inEntity)
{
    return inCells.GetGridPosForPosition(ioInterior.GetLocalVectorTo(&inEntity, QVVector(0.0f, 0.0f, 0.0f)));
}
} // namespace

QVEnum QVInteriorFireComponent::GetFlameName(int32_t inX, int32_t inY, int32_t inZ)
{
    char name[96];
    std::snprintf(name, sizeof(name), "Interior Fire %d.%d.%d", inX, inY, inZ);
    return QVEnum(name);
}

QVEnum QVInteriorFireComponent::GetLingerName(int32_t inX, int32_t inY, int32_t inZ)
{
    char name[96];
    std::snprintf(name, sizeof(name), "Interior Fire Extinguish %d.%d.%d", inX, inY, inZ);
    return QVEnum(name);
}

bool QVInteriorFireComponent::Init(QVEntity& ioEntity)
{
    mCurrentIsA = true;
    mGridA = QVInteriorFireGrid();
    mGridB = QVInteriorFireGrid();
    mSweepSeconds = 0.0f;
    mGatheredSeconds = 0.0f;
    mSweepPosition = 0;
    mCellsPerUpdate = 0;
    const QVInteriorCells* cells = GetCells(ioEntity);
    return cells && InitFromCells(*cells);
}

bool QVInteriorFireComponent::InitFromCells(const QVInteriorCells& inCells)
{
    mCurrentIsA = true;
    mSweepSeconds = 0.0f;
    mGatheredSeconds = 0.0f;
    mSweepPosition = 0;
    mCellsPerUpdate = 0;
    QVGridCoord3D dimensions;
    if (!inCells.GetBoundsDimensions(dimensions))
        return false;
    QVInteriorFireGrid& grid = mGridA;
    grid = QVInteriorFireGrid();
    grid.mWidth = std::max(dimensions.x, 0);
    grid.mDepth = std::max(dimensions.y, 0);
    grid.mHeight = std::max(dimensions.z, 0);
    const int32_t count = std::max(grid.mWidth * grid.mDepth * grid.mHeight, 1);
    grid.mCells.SetCount(count);
    for (int32_t z = 0; z < grid.mHeight; ++z)
        for (int32_t y = 0; y < grid.mDepth; ++y)
            for (int32_t x = 0; x < grid.mWidth; ++x)
            {
                if (!inCells.IsInsideBounds(x, y, z))
                    continue;
                const int32_t room = inCells.GetWholeCellRoom(x, y, z);
                if (room == 0 || (inCells.GetCellFlags(x, y, z) & QV_UNBURNABLE_FLAGS) != 0)
                    continue;
                QVInteriorFireCell& cell = grid.mCells[grid.GetIndex(x, y, z)];
                cell.mValid = true;
                cell.mRoom = room;
            }
    mCellsPerUpdate = std::max(count / QV_SWEEP_UPDATES, 1);
    mGridB = mGridA;
    return true;
}

void QVInteriorFireComponent::UpdateInterior(QVEntity& ioInterior, float inSeconds)
{
    QVEntityScene* scene = ioInterior.GetScene();
    QVEntity* player = scene ? scene->GetPlayerControlledActor() : nullptr;
    // Fire in an interior the player is not in runs at a fifth of the speed.
    if (!player || player->GetCurrentInterior() != &ioInterior)
        inSeconds *= 0.2f;
    mGatheredSeconds += inSeconds;

    const QVInteriorCells* cells = GetCells(ioInterior);
    if (cells)
    {
        QVInteriorFireSweep sweep;
        sweep.mRate = QVRemapClamped(ioInterior.GetHost().GetNumberOption("CombatDifficulty", 1.0f), 0.0f, 1.0f,
                                     0.04f, 0.06f);
        sweep.mPlayerGrid = player ? GetGridPosOf(*cells, ioInterior, *player) : QVVector(0.0f, 0.0f, 0.0f);
        sweep.mOrigin = cells->GetOriginPos();
        sweep.mCellSize = cells->GetGridSize();
        QVSceneComponents* store = scene ? scene->GetComponentStore() : nullptr;
        sweep.mpPressures = store ? store->mRoomPressure.Get(ioInterior.GetID()) : nullptr;
        QVArray<QVInteriorFireFlame> flames(1);
        if (SweepStep(sweep, flames))
            SwapGrids();
        SetFlames(ioInterior, flames);
    }

    const QVInteriorFireGrid& grid = GetCurrent();
    if (cells && grid.mFireAmount > 0.0f)
    {
        const QVVector& size = cells->GetGridSize();
        const QVVector origin = cells->GetOriginPos();
        const QVVector& at = grid.mClosestFireGridPos;
        ioInterior.GetHost().PlaySound("Fire", QVRemapClamped(grid.mFireAmount, 1.0f, 5.0f, 0.25f, 1.0f), &ioInterior,
                                       QVVector(at.x * size.x - origin.x, at.y * size.y - origin.y,
                                                at.z * size.z - origin.z));
    }
}

bool QVInteriorFireComponent::SweepStep(const QVInteriorFireSweep& inSweep, QVArray<QVInteriorFireFlame>& ioFlames)
{
    const QVInteriorFireGrid& current = GetCurrent();
    QVInteriorFireGrid& next = GetNext();
    if (mSweepPosition == 0)
        next.ResetStatistics();
    const int32_t count = std::min(current.mCells.GetCount(), next.mCells.GetCount());
    const int32_t end = std::min(mSweepPosition + std::max(mCellsPerUpdate, 1), count);
    const int32_t width = std::max(current.mWidth, 1);
    const int32_t depth = std::max(current.mDepth, 1);
    const float dt = mSweepSeconds;
    for (int32_t i = mSweepPosition; i < end; ++i)
    {
        const int32_t x = i % width;
        const int32_t y = (i / width) % depth;
        const int32_t z = i / (width * depth);
        QVInteriorFireCell& out = next.mCells[i];
        if (!out.mValid)
        {
            out.mFire = 0.0f;
            continue;
        }
        // The burning cells of the three by three block around the cell, itself included. The
        // block stays inside the grid: a cell at one edge of a row has no neighbours on the far
        // edge of the row before or after it.
        float sum = 0.0f;
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dx = -1; dx <= 1; ++dx)
            {
                const QVInteriorFireCell* near = current.Find(x + dx, y + dy, z);
                if (near && near->mValid && near->mFire > 0.0f)
                    sum += near->mFire;
            }
        const QVInteriorFireCell& cell = current.mCells[i];
        const float growth = inSweep.mRate * sum * dt;
        // A weak fire burns down at 0.1 a second, a full one at 0.02.
        const float decay = QVRemapClamped(cell.mFire, 0.0f, 1.0f, 0.1f, 0.02f) * dt;
        const float pressure = inSweep.mpPressures ? inSweep.mpPressures->GetRoomAirPressure(cell.mRoom) : 1.0f;
        float fire = (cell.mFire + growth - decay) * pressure;
        if (fire > 1.0f)
            fire = 1.0f;

        float timer = cell.mExtinguishTimer;
        float linger = 0.0f;
        if (timer > 0.0f)
        {
            next.mExtinguishing = true;
            fire = 0.0f;
            const float left = timer - dt;
            linger = left > 0.0f ? timer / QV_EXTINGUISH_SECONDS : 0.0f;
            timer = left;
        }
        const QVVector position = GetCellPosition(x, y, z, inSweep.mCellSize, inSweep.mOrigin);
        if (linger > 0.0f)
            ioFlames.Add({GetLingerName(x, y, z), QVEnum("ExtinguishLinger"), linger, position});
        if (fire > 0.0f)
        {
            next.mOnFire = true;
            next.mFireAmount += fire;
            next.mFireCount += 1.0f;
            ioFlames.Add({GetFlameName(x, y, z), FireSystem(), fire, position});
        }
        // The strongest fire, the one nearest to the player among equals; cells that do not
        // burn take part with strength 0.
        if (fire >= next.mClosestStrength)
        {
            const QVVector grid(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
            const float distance = (inSweep.mPlayerGrid - grid).Length();
            if (fire > next.mClosestStrength || distance < next.mClosestDistance)
            {
                next.mClosestStrength = fire;
                next.mClosestDistance = distance;
                next.mClosestFireGridPos = grid;
            }
        }
        out.mFire = std::max(fire, 0.0f);
        out.mExtinguishTimer = timer;
    }
    mSweepPosition = end;
    if (end < count)
        return false;
    mSweepPosition = 0;
    mSweepSeconds = mGatheredSeconds;
    mGatheredSeconds = 0.0f;
    return true;
}

bool QVInteriorFireComponent::StartFire(QVEntity& ioInterior, const QVVector* inGrid)
{
    const QVInteriorCells* cells = GetCells(ioInterior);
    QVContext* context = QVContextBlock::GetForThread().mpGameplay;
    QVRandom* random = context ? context->GetRandom() : nullptr;
    if (!cells || !random)
        return false;
    return StartFireIn(*cells, inGrid, *random);
}

bool QVInteriorFireComponent::StartFireIn(const QVInteriorCells& inCells, const QVVector* inGrid, QVRandom& ioRandom)
{
    const QVVector extents = inCells.GetGridExtents();
    const QVInteriorFireGrid& current = GetCurrent();
    int32_t x = INT_MAX, y = INT_MAX, z = INT_MAX;
    if (inGrid)
    {
        // Only x is shifted by half the grid.
        x = ToCell(std::floor(inGrid->x) + 0.5 * extents.x);
        y = ToCell(std::floor(inGrid->y));
        z = ToCell(std::floor(inGrid->z));
        if (!current.IsValid(x, y, z) && x != INT_MAX && y != INT_MAX)
        {
            // Halfway toward the middle of the grid.
            x = ToCell(std::floor(x + (0.5 * extents.x - x) * 0.5));
            y = ToCell(std::floor(y + (0.5 * extents.y - y) * 0.5));
        }
    }
    // Random room tiles of the entrance layer; a map none of whose tiles there can burn gives up
    // after a bounded number of draws instead of drawing for ever.
    for (int32_t draws = 0; !current.IsValid(x, y, z); ++draws)
    {
        if (draws >= QV_MAX_START_DRAWS)
        {
            QV_REPORT_ERROR("StartFire: no cell of the interior that can burn was found");
            return false;
        }
        const QVVector drawn = inCells.GetRandomOpenGridPos(inCells.GetDefaultFloor(), ioRandom);
        x = ToCell(drawn.x);
        y = ToCell(drawn.y);
        z = ToCell(drawn.z);
    }
    // Four by four cells from the start toward the middle of the grid. Both grids get the fire:
    // the running sweep writes the cells it has not reached yet from the current grid, so a fire
    // set in the next grid alone would be lost there.
    const int32_t x0 = x <= 0.5f * extents.x ? x : x - 4;
    const int32_t y0 = y <= 0.5f * extents.y ? y : y - 4;
    for (QVInteriorFireGrid* grid : {&GetCurrent(), &GetNext()})
        for (int32_t bx = x0; bx < x0 + 4; ++bx)
            for (int32_t by = y0; by < y0 + 4; ++by)
            {
                QVInteriorFireCell* cell = grid->Find(bx, by, z);
                if (cell && cell->mValid)
                    cell->mFire = 1.0f;
            }
    return true;
}

void QVInteriorFireComponent::ExtinguishFire(QVEntity& ioInterior, const QVVector& inPosition, bool inInstant,
                                             int32_t inRadius)
{
    const QVInteriorCells* cells = GetCells(ioInterior);
    if (!cells)
        return;
    QVArray<QVInteriorFireFlame> flames(1);
    ExtinguishFireIn(*cells, inPosition, inInstant, inRadius, flames);
    SetFlames(ioInterior, flames);
}

void QVInteriorFireComponent::ExtinguishFireIn(const QVInteriorCells& inCells, const QVVector& inPosition,
                                               bool inInstant, int32_t inRadius,
                                               QVArray<QVInteriorFireFlame>& ioFlames)
{
    const QVVector grid = inCells.GetGridPosForPosition(inPosition);
    const int32_t x = ToCell(std::floor(grid.x));
    const int32_t y = ToCell(std::floor(grid.y));
    const int32_t z = ToCell(std::floor(grid.z));
    QVInteriorFireGrid& next = GetNext();
    if (x == INT_MAX || y == INT_MAX || z == INT_MAX || inRadius < 0)
        return;
    // Only the part of the square that lies in the grid is walked: a script's radius may be huge.
    const int64_t radius = inRadius;
    const int64_t xFrom = std::max<int64_t>(-radius, -static_cast<int64_t>(x));
    const int64_t xTo = std::min<int64_t>(radius, static_cast<int64_t>(next.mWidth) - 1 - x);
    const int64_t yFrom = std::max<int64_t>(-radius, -static_cast<int64_t>(y));
    const int64_t yTo = std::min<int64_t>(radius, static_cast<int64_t>(next.mDepth) - 1 - y);
    const QVVector origin = inCells.GetOriginPos();
    const QVVector& size = inCells.GetGridSize();
    for (int64_t dx = xFrom; dx <= xTo; ++dx)
        for (int64_t dy = yFrom; dy <= yTo; ++dy)
        {
            const int32_t cx = x + static_cast<int32_t>(dx), cy = y + static_cast<int32_t>(dy);
            QVInteriorFireCell* cell = next.Find(cx, cy, z);
            if (!cell)
                continue;
            // 60 s at the centre, 45 s one step away, 30 s two or more steps away.
            const float weight =
                QVRemapClamped(static_cast<float>(std::llabs(dx) + std::llabs(dy)), 0.0f, 2.0f, 1.0f, 0.5f);
            if (cell->mFire > 0.0f)
                ioFlames.Add({GetFlameName(cx, cy, z), FireSystem(), 0.0f, GetCellPosition(cx, cy, z, size, origin)});
            // Both grids: a cell the running sweep has not reached is written from the current
            // grid, which would bring its fire and its old timer back.
            for (QVInteriorFireCell* target : {cell, GetCurrent().Find(cx, cy, z)})
            {
                if (!target)
                    continue;
                if (inInstant)
                    target->mFire = 0.0f;
                else
                    target->mExtinguishTimer = std::max(target->mExtinguishTimer, weight * QV_EXTINGUISH_SECONDS);
            }
        }
}

float QVInteriorFireComponent::GetFireSurrounding(QVEntity& ioInterior, QVEntity& ioEntity) const
{
    const QVInteriorCells* cells = GetCells(ioInterior);
    return cells ? GetFireSurroundingAt(GetGridPosOf(*cells, ioInterior, ioEntity)) : 0.0f;
}

float QVInteriorFireComponent::GetFireSurroundingAt(const QVVector& inGrid) const
{
    static constexpr float QV_WEIGHTS[3] = {1.0f, 0.75f, 0.5f};
    const int32_t x = ToCell(std::floor(inGrid.x));
    const int32_t y = ToCell(std::floor(inGrid.y));
    const int32_t z = ToCell(std::floor(inGrid.z));
    if (x == INT_MAX || y == INT_MAX || z == INT_MAX)
        return 0.0f;
    const QVInteriorFireGrid& grid = GetCurrent();
    float result = 0.0f;
    // The cell and the three below it in x and y; a cell off the grid's edge adds nothing (it is
    // not the far end of the row before).
    for (int32_t dx = -1; dx <= 0; ++dx)
        for (int32_t dy = -1; dy <= 0; ++dy)
        {
            if (const QVInteriorFireCell* cell = grid.Find(x + dx, y + dy, z))
                result += cell->mFire * QV_WEIGHTS[-dx - dy];
        }
    return result;
}

void QVInteriorFireComponent::Encode(QVEntity&, QVTable& ioTable, const QVEncodeContext&) const
{
    const QVInteriorFireGrid& grid = GetCurrent();
    ioTable.SetBool("OnFire", grid.mOnFire);
    ioTable.SetBool("Extinguishing", grid.mExtinguishing);
    ioTable.SetFloat("FireAmount", grid.mFireAmount);
    ioTable.SetFloat("FireCount", grid.mFireCount);
    ioTable.SetFloat("ClosestStrength", grid.mClosestStrength);
    ioTable.SetFloat("ClosestDistance", grid.mClosestDistance);
    ioTable.SetVector("ClosestFireGridPos", grid.mClosestFireGridPos);
    if (!grid.mOnFire && !grid.mExtinguishing)
        return;
    const QVSmartReference<QVSLTable> data(QVSLTable::TakeFromPool());
    data->SetInt("Length", grid.mCells.GetCount());
    data->SetInt("Capacity", grid.mCells.GetCapacity());
    data->SetInt("Width", grid.mWidth);
    data->SetInt("Depth", grid.mDepth);
    data->SetInt("Height", grid.mHeight);
    for (int32_t z = 0; z < grid.mHeight; ++z)
        for (int32_t y = 0; y < grid.mDepth; ++y)
            for (int32_t x = 0; x < grid.mWidth; ++x)
            {
                const int32_t index = grid.GetIndex(x, y, z);
                const QVInteriorFireCell& cell = grid.mCells[index];
                const QVSmartReference<QVSLTable> saved(QVSLTable::TakeFromPool());
                saved->SetFloat("Strength", cell.mFire);
                // The key is spelled so in every save.
                saved->SetFloat("ExinguishTimer", cell.mExtinguishTimer);
                saved->SetInt("RoomSeed", cell.mRoom);
                data->SetAtom(QVSLAtom::MakeNumber(index), QVSLAtom(saved.Get()));
            }
    ioTable.SetTable("FireData", data.Get());
}

void QVInteriorFireComponent::Decode(QVEntity&, const QVTable& inTable)
{
    QVInteriorFireGrid& grid = GetCurrent();
    grid.mOnFire = inTable.GetBool("OnFire", false);
    grid.mExtinguishing = inTable.GetBool("Extinguishing", false);
    grid.mFireAmount = inTable.GetFloat("FireAmount", 0.0f);
    grid.mFireCount = inTable.GetFloat("FireCount", 0.0f);
    grid.mClosestStrength = inTable.GetFloat("ClosestStrength", 0.0f);
    grid.mClosestDistance = inTable.GetFloat("ClosestDistance", FLT_MAX);
    grid.mClosestFireGridPos = inTable.GetVector("ClosestFireGridPos", QVVector(0.0f, 0.0f, 0.0f), false);
    const QVSmartReference<QVTable> data = inTable.GetTable("FireData");
    if (!data)
        return;
    // Only the cells both the save and the rebuilt grid have are read: the saved sizes bound the
    // walk, the grid's own sizes address the entries.
    const int32_t width = std::min(data->GetInt("Width", 0), grid.mWidth);
    const int32_t depth = std::min(data->GetInt("Depth", 0), grid.mDepth);
    const int32_t height = std::min(data->GetInt("Height", 0), grid.mHeight);
    for (int32_t z = 0; z < height; ++z)
        for (int32_t y = 0; y < depth; ++y)
            for (int32_t x = 0; x < width; ++x)
            {
                const int32_t index = grid.GetIndex(x, y, z);
                const QVSLAtom atom = data->GetAtom(QVSLAtom::MakeNumber(index));
                if (atom.GetType() == QVSL_ATOM_NIL)
                    continue;
                // Reports "Not a table" for an entry of another kind.
                const QVSLTable* saved = atom.GetTable();
                if (!saved)
                    continue;
                const float strength = saved->GetFloat("Strength", 0.0f);
                const float timer = saved->GetFloat("ExinguishTimer", 0.0f);
                const int32_t room = saved->GetInt("RoomSeed", 0);
                QVInteriorFireCell& cell = grid.mCells[index];
                // A cell whose room the rebuilt map changed keeps its fresh values (no fire).
                if (!cell.mValid || cell.mRoom != room)
                    continue;
                cell.mFire = strength;
                cell.mExtinguishTimer = timer;
            }
}
