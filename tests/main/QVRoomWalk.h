#pragma once

// Takes the character through every room cell of a building's interior, a cell at a time, as a
// player walking every room would stand there: from the entrance's doorway (where the building
// takes it in) the character is put on the middle of each cell's floor and left to stand a few
// passes. It must stay there on the floor (not sink through it, nor slide off), in the room the
// interior's map gives the cell. Where a wall is drawn on a side of the cell (the construction's
// own cell analysis, which chooses the drawn pieces), a ray of the interior's physics world from
// the cell's middle at chest height meets the interior's body at that side: the character would
// meet the wall there. Shut doorways are left out (their leaves are entities of their own).
// Where the building lies in a vacuum (the moon's), standing by the entrance opens its door and
// the escaping air pulls the character toward the doorway, out of the building as the game means
// it to: a cell where the character did not stand while the air moved is stood on again once the
// air is still (in again through the doorway first when it was pulled out), a few times at most.
// Each fault is kept as a line naming the room, the cell and what went wrong. Last, put in the
// entrance room (1.5 cells inside the doorway: the hand-made entrance is two cells deep; three
// cells in lay past it, in the moon building on the line of an alcove's wall), the character walks
// out through the doorway by the keys to three cells before it, where it stands on the ground
// outside.

#include "main/QVInteriorSteering.h"
#include "main/QVRealGameFixture.h"
#include "main/QVRealGameInteriors.h"

#include "content/manager/QVContentManager.h"
#include "entities/components/QVSceneComponents.h"
#include "entities/components/interior/QVRoomPressureComponent.h"
#include "entities/entity/QVEntity.h"
#include "entities/physics/world/QVPhysicsWorld.h"
#include "entities/physics/world/QVPickResult.h"
#include "game/scene/QVScene.h"
#include "interiors/construction/QVCellAnalysis.h"
#include "interiors/construction/QVCellInfo.h"
#include "interiors/entity/QVInteriorEntity.h"
#include "interiors/map/QVInteriorMap.h"
#include "interiors/map/QVInteriorRoom.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

class QVRoomWalk
{
public:
    QVRoomWalk(QVInteriorEntity& ioInterior, QVEntity& ioCharacter) : mrInterior(ioInterior), mrCharacter(ioCharacter)
    {
        QVInteriorMap& map = *ioInterior.GetProcessedMap();
        for (const QVInteriorRoom& room : map.GetRooms())
            for (const QVGridCoord3D& cell : room.mCoords)
                mCells.push_back({room.mSeed, cell});
    }

    // One pass of the walk; true once every cell has been stood on and the character is out
    // again (or could not go on: a fault).
    bool Pass()
    {
        if (mDone)
            return true;
        QVInteriorMap& map = *mrInterior.GetProcessedMap();
        if (mNext > mCells.size())
        {
            mDone = WalkOut(map);
            return mDone;
        }
        const bool airMoved = AirMoves();
        if (mNext == 0 || mEntering)
        {
            // Into the building through its doorway first: a character outside is taken in there.
            if (mrCharacter.GetCurrentInterior() == &mrInterior)
            {
                mNext = std::max<size_t>(mNext, 1);
                mEntering = false;
                mPass = 0;
                return false;
            }
            if (mPass == 0)
            {
                const QVGridCoord3D& origin = map.GetOriginCoord();
                PutAt(map.GridToWorld(QVVector(static_cast<float>(origin.x), origin.y + 0.5f, static_cast<float>(origin.z))));
            }
            if (++mPass > kEnterPasses)
            {
                mFaults.push_back("the building never took the character in through its doorway");
                mDone = true;
                return true;
            }
            return false;
        }
        // A new stand on a cell waits for still air (a stand the air moved is taken again).
        if (mWaitingForStillAir)
        {
            mStillPasses = airMoved ? 0 : mStillPasses + 1;
            if (mStillPasses < kStillPasses && ++mPass < kAirPasses)
                return false;
            mWaitingForStillAir = false;
            mPass = 0;
        }
        const Cell& cell = mCells[mNext - 1];
        const QVVector middle = Middle(map, cell.mCoord);
        if (mPass == 0)
        {
            mAirMovedWhileStanding = false;
            PutAt(middle + QVVector(0.0f, 0.0f, kAboveFloor));
        }
        mAirMovedWhileStanding = mAirMovedWhileStanding || airMoved;
        if (++mPass < kStandPasses)
            return false;
        mPass = 0;
        const std::string standFault = StandFault(map, cell, middle);
        if (!standFault.empty() && mAirMovedWhileStanding && mRetries < kAirRetries)
        {
            ++mRetries;
            mWaitingForStillAir = true;
            mStillPasses = 0;
            mEntering = mrCharacter.GetCurrentInterior() != &mrInterior;
            return false;
        }
        mRetries = 0;
        if (!standFault.empty())
            mFaults.push_back(standFault);
        CheckWalls(map, cell, middle);
        ++mNext;
        return false;
    }

    // Whether the character got out, and its height above the ground there.
    bool IsOut() const { return mOut; }
    double GetOutHeight() const { return mOutHeight; }
    int CellCount() const { return static_cast<int>(mCells.size()); }
    int CellsStoodOn() const { return mStoodOn; }
    int WallsMet() const { return mWallsMet; }
    const std::vector<std::string>& GetFaults() const { return mFaults; }
    std::string Describe() const
    {
        std::string text;
        for (const std::string& fault : mFaults)
            text += fault + "\n";
        return text;
    }

private:
    struct Cell
    {
        int32_t mSeed;
        QVGridCoord3D mCoord;
    };
    // Passes to stand on a cell before the check: long enough for a character put on a missing
    // floor to have fallen well past the tolerance (a third of a second falls 55 cm).
    static constexpr int kStandPasses = 20;
    static constexpr int kEnterPasses = 60;
    // A stand the escaping air moved is taken again (at most kAirRetries times) once no room's
    // pressure has changed by more than kStillAir for kStillPasses passes (kAirPasses at most).
    static constexpr int kAirRetries = 3;
    static constexpr int kStillPasses = 10;
    static constexpr int kAirPasses = 600;
    static constexpr float kStillAir = 1e-4f;
    // Six cells at a walk (3 m/s) take four seconds.
    static constexpr int kOutPasses = 600;
    static constexpr float kOutStartCells = 1.5f;
    static constexpr float kAboveFloor = 0.05f;
    static constexpr float kStandBelow = 0.5f;
    static constexpr float kOnAProp = 1.0f;
    static constexpr double kPushedAside = 0.8;
    // Chest height, and how far from the cell's middle a wall at a side may be met.
    static constexpr float kRayHeight = 1.0f;
    static constexpr float kWallReach = 1.3f;

    // From inside the entrance room out through the doorway by the keys.
    bool WalkOut(const QVInteriorMap& inMap)
    {
        if (mPass++ == 0)
        {
            PutAt(QVInteriorSteering::PointOnEntranceWay(inMap, kOutStartCells));
            return false;
        }
        const double left = mSteering.Toward(mrCharacter, mrInterior, QVInteriorSteering::PointOnEntranceWay(inMap, -3.0f));
        if (mrCharacter.GetCurrentInterior() == nullptr && left < 1.0)
        {
            mSteering.Release();
            mOut = true;
            mOutHeight = HeightAboveTerrain(mrCharacter);
            return true;
        }
        if (mPass > kOutPasses)
        {
            mSteering.Release();
            char text[128];
            std::snprintf(text, sizeof(text), "the character did not get out through the doorway: %.1f m left", left);
            mFaults.push_back(text);
            return true;
        }
        return false;
    }

    static QVVector Middle(const QVInteriorMap& inMap, const QVGridCoord3D& inCell)
    {
        return inMap.GridToWorld(
            QVVector(inCell.x + 0.5f, inCell.y + 0.5f, static_cast<float>(inCell.z)));
    }

    // Puts the character (still) at the point of the interior's frame.
    void PutAt(const QVVector& inPoint)
    {
        QVEntity* planet = mrCharacter.GetCurrentPlanet();
        if (!planet)
            return;
        const QVTransform interiorInPlanet = planet->GetTransformTo(&mrInterior);
        mrCharacter.PutBackAt(interiorInPlanet.TransformPrecise(QVPreciseVector(inPoint)));
    }

    // Whether the building's air moves this pass: a room's pressure changed since the last pass
    // (air escaping through an open door, or flowing back in). Still air pushes nothing.
    bool AirMoves()
    {
        const QVRoomPressureComponent* air = Scene().GetComponents().mRoomPressure.Get(mrInterior.GetID());
        if (!air)
            return false;
        bool moves = false;
        for (const auto& [room, entry] : air->GetCurrent())
        {
            const auto last = mLastAir.find(room);
            moves = moves || (last != mLastAir.end() && std::fabs(last->second - entry.mAirPressure) > kStillAir);
            mLastAir[room] = entry.mAirPressure;
        }
        return moves;
    }

    static std::string CellName(const Cell& inCell, const QVVector& inMiddle)
    {
        char name[96];
        std::snprintf(name, sizeof(name), "room %d cell (%d, %d, %d) at (%.1f, %.1f, %.1f): ", inCell.mSeed,
                      inCell.mCoord.x, inCell.mCoord.y, inCell.mCoord.z, inMiddle.x, inMiddle.y, inMiddle.z);
        return name;
    }

    // What went wrong with the character's stand on the cell; empty when it stands there.
    std::string StandFault(QVInteriorMap& ioMap, const Cell& inCell, const QVVector& inMiddle)
    {
        const std::string name = CellName(inCell, inMiddle);
        const QVVector at = InInterior(mrInterior, mrCharacter);
        const double off = std::hypot(static_cast<double>(at.x - inMiddle.x), static_cast<double>(at.y - inMiddle.y));
        QVEntity* room = mrCharacter.GetCurrentRoom();
        char seen[160];
        std::snprintf(seen, sizeof(seen), "the character is at (%.2f, %.2f, %.2f), in room %d", at.x, at.y, at.z,
                      room ? static_cast<int32_t>(room->GetSeed()) : 0);
        QVInteriorRoom* mapRoom = ioMap.FindRoom(inCell.mSeed);
        QVCellInfo info;
        QVCellAnalysis analysis(ioMap, QVContentManager::Get());
        if (!mapRoom || !analysis.GatherCellInfo(inCell.mCoord.x, inCell.mCoord.y, inCell.mCoord.z, *mapRoom, info))
            return name + "the construction finds no cell there";
        // A character stands with its origin up to kStandBelow under the floor it stands on (its
        // body's resting depth, as on the terrain); one that sinks or falls is far lower by now.
        // A prop in the cell (a light's foot, a crate) may push it aside or hold it up a little.
        // A cell without a floor (the upper storey of a tall room) lets it down to the storey
        // below, as it should.
        if (info.mFloorPortion < 0)
        {
            ++mStoodOn;
            return std::string();
        }
        if (mrCharacter.GetCurrentInterior() != &mrInterior)
            return name + "the character left the building; " + seen;
        if (at.z < inMiddle.z - kStandBelow || at.z > inMiddle.z + kOnAProp || off > kPushedAside)
            return name + "the character does not stand on the floor; " + seen;
        if (!room || static_cast<int32_t>(room->GetSeed()) != inCell.mSeed)
            return name + "the room lookup does not find the cell's room; " + seen;
        ++mStoodOn;
        return std::string();
    }

    // Every wall drawn at a side of the cell (doorways left out) holds the character there.
    void CheckWalls(QVInteriorMap& ioMap, const Cell& inCell, const QVVector& inMiddle)
    {
        const std::string name = CellName(inCell, inMiddle);
        QVInteriorRoom* mapRoom = ioMap.FindRoom(inCell.mSeed);
        QVCellInfo info;
        QVCellAnalysis analysis(ioMap, QVContentManager::Get());
        if (!mapRoom || !analysis.GatherCellInfo(inCell.mCoord.x, inCell.mCoord.y, inCell.mCoord.z, *mapRoom, info))
            return;
        // Sides 0 to 3: north, east, south, west.
        static const QVVector kSides[4] = {QVVector(0.0f, 1.0f, 0.0f), QVVector(1.0f, 0.0f, 0.0f),
                                           QVVector(0.0f, -1.0f, 0.0f), QVVector(-1.0f, 0.0f, 0.0f)};
        static const char* kSideNames[4] = {"north", "east", "south", "west"};
        for (int side = 0; side < 4; ++side)
        {
            if (!info.mSides[side].mWall || info.mSides[side].mDoor)
                continue;
            const double wall = ToInteriorBody(inMiddle + QVVector(0.0f, 0.0f, kRayHeight), kSides[side]);
            if (wall < 0.0)
                mFaults.push_back(name + "a wall is drawn on the " + kSideNames[side] +
                                  " side but nothing holds the character there");
            else
                ++mWallsMet;
        }
    }

    // How far a ray of the interior's physics world from the point along the direction runs
    // before it meets the interior's own body; -1 when it meets none within reach.
    double ToInteriorBody(const QVVector& inFrom, const QVVector& inDirection) const
    {
        QVPhysicsWorld* world = mrInterior.GetPhysicsWorld();
        if (!world)
            return -1.0;
        QVArray<QVPickResult> hits;
        world->CastRay(nullptr, QVPreciseVector(inFrom), inDirection, kWallReach, hits);
        for (int32_t i = 0; i < hits.GetCount(); ++i)
            if (hits[i].mEntityID == mrInterior.GetID())
                return hits[i].mDistance;
        return -1.0;
    }

    QVInteriorEntity& mrInterior;
    QVEntity& mrCharacter;
    std::vector<Cell> mCells;
    size_t mNext = 0;
    int mPass = 0;
    int mStoodOn = 0;
    int mWallsMet = 0;
    std::vector<std::string> mFaults;
    QVInteriorSteering mSteering;
    bool mDone = false;
    bool mEntering = false;
    bool mWaitingForStillAir = false;
    bool mAirMovedWhileStanding = false;
    int mStillPasses = 0;
    int mRetries = 0;
    std::map<int32_t, float> mLastAir;
    bool mOut = false;
    double mOutHeight = 1e9;
};
