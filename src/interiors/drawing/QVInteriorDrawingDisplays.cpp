/*
 * Turns the state of the bound map into trees of scene objects and posts them to the render
 * context. The Build methods return loose subtrees, and the Construct methods assemble these or
 * place markers themselves; most then pass through StoreInSlot, which retires the previous display
 * and gives the new one a fresh id. Markers are clones of one rod or sphere, placed in grid units
 * times cell size, with the map's origin transform set once on a root above them. Each tree is a
 * snapshot, so after an edit the display has to be constructed again. The generator board keeps
 * one id and is sent new colours instead.
 */
#include "interiors/drawing/QVInteriorDrawing.h"

#include "content/manager/QVContentManager.h"
#include "interiors/bounds/QVInteriorBounds.h"
#include "interiors/generator/QVInteriorGen.h"
#include "interiors/map/QVInteriorCellFlags.h"
#include "interiors/map/QVInteriorMap.h"
#include "render/context/QVRenderMessages.h"
#include "render/geometry/QVGeometry.h"
#include "render/geometry/QVMeshBuilders.h"
#include "render/materials/QVMaterial.h"
#include "render/views/QVInteriorGenView.h"
#include "runtime/context/QVContext.h"
#include "runtime/context/QVMessage.h"
#include "runtime/math/QVCompassDir.h"

#include <cmath>
#include <numbers>

// The schematic displays of one storey of the map: thin unlit rods for walls, outlines, bounds
// and doors, small spheres for the grid points, and the board of a running generator. Each is a
// tree of scene-graph objects built here and handed to the render context under an id.

namespace
{
using Flags = QVInteriorCellFlags;
constexpr float kPi = std::numbers::pi_v<float>;

// The range test relies on the four diagonal codes being consecutive, from NorthEast to NorthWest.
bool IsDiagonalDisplays(int32_t inDirection)
{
    return inDirection >= QVCompassDir::NorthEast && inDirection <= QVCompassDir::NorthWest;
}

// Row-major colours of the generator's cells on its first layer.
QVArray<QVVector> GeneratorColors(const QVInteriorGen& inGenerator)
{
    QVArray<QVVector> colors(1);
    // The cell in column c of row r lands at r * width + c: with a width of 4, column 1 of row 2
    // is entry 9. The view receives the same width and depth along with the array, so the loop
    // order must stay as it is.
    for (int32_t r = 0; r < inGenerator.GetDepth(); ++r)
        for (int32_t c = 0; c < inGenerator.GetWidth(); ++c)
            colors.Add(inGenerator.GetCellDisplayColor(c, r, 0));
    return colors;
}
} // namespace

void QVInteriorDrawing::Post(QVMessage* inMessage) const
{
    // The context is passed as an argument rather than called on, because mpRender may be null.
    QVContext::PostMessageTo(mpRender, inMessage);
}

QVSmartReference<QVMaterial> QVInteriorDrawing::MakeMaterial(const QVVector& inColor) const
{
    const QVSmartReference<QVMaterial> material(new QVMaterial());
    material->SetUnlit(true);
    material->SetPassUpdate();
    // The rods' vertices pick their palette entry by their row along the rod: every entry gets
    // the colour, so that the whole rod shows it.
    for (int32_t entry = 0; entry < QVMaterial::QV_PALETTE_SIZE; ++entry)
        material->SetColor(entry, inColor.x, inColor.y, inColor.z);
    return material;
}

// Every rod gets a material of its own, so a caller may change it, as BuildBoundsDisplay does for
// transparency, without affecting other rods.
QVSmartReference<QVGeometry> QVInteriorDrawing::MakeRod(int32_t inSegments, float inRadius, float inHeight,
                                                        int32_t inRows, const QVVector& inColor) const
{
    const QVSmartReference<QVGeometry> rod(new QVGeometry());
    QVMakeCylinderGeometry(*rod, inSegments, inRadius, inHeight, inRows);
    rod->SetMaterial(MakeMaterial(inColor).Get());
    return rod;
}

// Needs a bound map, so callers test mMap first. The result does not include the map's origin
// transform: with cells of 2 by 2 by 3, vertex (3, 1, 2) gives (6, 2, 6).
QVVector QVInteriorDrawing::VertexPosition(int32_t inX, int32_t inY, int32_t inZ) const
{
    const QVVector& size = mMap->GetGridSize();
    return QVVector(static_cast<float>(inX) * size.x, static_cast<float>(inY) * size.y,
                    static_cast<float>(inZ) * size.z);
}

// The position is the rod's starting end, not its middle. At yaw 0 a rod runs along +y, and a yaw
// of 3/2 pi turns it to +x.
void QVInteriorDrawing::PlaceMarker(QVObject& ioRoot, const QVGeometry& inShape, const QVVector& inPosition,
                                    float inYaw, bool inDiagonal)
{
    const QVSmartReference<QVObject> marker = inShape.Clone();
    QVTransform transform;
    transform.SetYawPitchRoll(inYaw, 0.0f, 0.0f);
    transform.SetTranslate(inPosition);
    marker->SetLocalTransform(transform);
    // A rod is one cell width long, while the diagonal of a square cell is longer by the square
    // root of two: 2.83 for a width of 2. Only the length along y is stretched, so the thickness
    // stays the same.
    if (inDiagonal)
        marker->SetGeometryScale(1.0f, std::numbers::sqrt2_v<float>, 1.0f);
    marker->SetParent(&ioRoot);
}

// The returned id changes with every stored object, so callers must use the latest one. A null
// object just clears the slot and returns the value of the None id. The tree must be complete
// before it comes here, since it is handed over to the render context.
int32_t QVInteriorDrawing::StoreInSlot(QVID& ioSlot, const QVSmartReference<QVObject>& inObject)
{
    // Without this message the previous display would stay stored under an id that the slot no
    // longer remembers.
    if (ioSlot.IsValid())
    {
        QVMessage* unstore = QVMessage::Acquire(MESSAGE_UNSTORE_OBJECT_ID);
        unstore->AddArgument(ioSlot);
        Post(unstore);
        ioSlot = QVID::None();
    }
    if (inObject)
    {
        ioSlot = QVID();
        QVMessage* store = QVMessage::Acquire(MESSAGE_STORE_OBJECT_ID);
        store->AddArgument(ioSlot);
        store->AddArgument(inObject);
        Post(store);
    }
    return static_cast<int32_t>(ioSlot.GetValue());
}

QVSmartReference<QVObject> QVInteriorDrawing::BuildSegmentDisplay(const QVArray<QVWallSegment>& inSegments,
                                                                  bool inCurrent, int32_t inLevel) const
{
    const QVSmartReference<QVObject> root(new QVObject());
    if (!mMap)
        return root;
    // Segments carry storey indices, so the requested level is converted before it is compared
    // with them.
    const int32_t storey = StoreyOf(inLevel);
    const QVSmartReference<QVGeometry> rod =
        MakeRod(4, inCurrent ? 0.2f : 0.15f, static_cast<float>(mMap->GetGridCellWidth()), 1,
                inCurrent ? mColors.mRoomOutlineCurrent : mColors.mRoomOutlineOther);
    for (const QVWallSegment& segment : inSegments)
    {
        // A segment of no length has no direction to lay a rod along.
        if (segment.mBegin.z != storey || segment.mBegin == segment.mEnd)
            continue;
        const int32_t direction = segment.mBegin.GetDirectionTo(segment.mEnd);
        // Only the eight compass directions have an angle; any other result of GetDirectionTo is
        // passed over.
        if (direction < 0 || direction > QVCompassDir::NorthWest)
            continue;
        QVVector position = VertexPosition(segment.mBegin.x, segment.mBegin.y, segment.mBegin.z);
        // Together with the larger radius, the lift puts the upper side of a current rod above
        // that of an ordinary rod on the same edge.
        if (inCurrent)
            position.z += 0.05f;
        // One rod of one cell width stands for the whole segment, so segments are expected to join
        // neighbouring grid points.
        PlaceMarker(*root, *rod, position, QVCompassDir::GetAngle(direction), IsDiagonalDisplays(direction));
    }
    // The transform sits on this subtree, so the roots that collect such subtrees must stay
    // untransformed, or the origin would be applied twice.
    root->SetLocalTransform(mMap->GetOriginTransform());
    return root;
}

// Never returns null: without a map or for an unknown room the root has no children, so callers
// can attach the result unchecked.
QVSmartReference<QVObject> QVInteriorDrawing::ConstructRoomMapDisplay(int32_t inRoom, int32_t inLevel)
{
    const QVSmartReference<QVObject> root(new QVObject());
    const QVInteriorRoom* room = mMap ? mMap->FindRoom(inRoom) : nullptr;
    if (!room)
        return root;
    BuildSegmentDisplay(room->mOutlineWalls, false, inLevel)->SetParent(root.Get());
    // Interior walls take the brighter, thicker look of the current outline only while walls are
    // being drawn, so a change of mode shows after the next construction.
    BuildSegmentDisplay(room->mRoomInteriorWalls, mDrawingWalls, inLevel)->SetParent(root.Get());
    return root;
}

QVSmartReference<QVObject> QVInteriorDrawing::BuildBoundsDisplay(int32_t inLevel) const
{
    const QVSmartReference<QVObject> root(new QVObject());
    if (!mMap || mMap->GetBoundsPath().IsEmpty())
        return root;
    const QVSmartReference<QVRefObject> boundsObject =
        mrContent.GetInteriorBounds(mMap->GetBoundsPath(), mMap->GetGridCellWidth(), mMap->GetGridCellHeight());
    // The content manager keeps only interior bounds under bounds names.
    const auto* bounds = static_cast<const QVInteriorBounds*>(boundsObject.Get());
    if (!bounds)
        return root;
    const int32_t storey = StoreyOf(inLevel);
    const QVSmartReference<QVGeometry> rod =
        MakeRod(4, 0.1f, static_cast<float>(mMap->GetGridCellWidth()), 1, mColors.mBounds);
    // Alpha and transparency are set before the first PlaceMarker call, because the markers are
    // cloned from this rod.
    rod->SetAlphaValue(0.5f);
    rod->GetMaterial()->SetTransparent(true);
    const QVGridCoord3D& size = bounds->GetDimensions();
    const QVVector& offset = bounds->GetOriginOffset();
    // A cell value of 0 means the cell lies inside the bounds. The loops below also ask for cells
    // one step beyond each side, such as -1 and 3 for a size of 3, so that the outer edges are
    // compared too.
    const auto inside = [&](int32_t inX, int32_t inY) { return bounds->GetCell(inX, inY, storey) == 0; };
    for (int32_t i = 0; i <= size.y; ++i)
        for (int32_t v = 0; v <= size.x; ++v)
        {
            const bool a = inside(v, i);
            QVVector position = VertexPosition(v, i, storey);
            position = QVVector(position.x - offset.x, position.y - offset.y, position.z - offset.z);
            // A rod is due where exactly one of two neighbours is inside. Comparing only with the
            // western and southern neighbour meets each edge once: if cell 1 is inside and cell 2
            // is not, the rod stands at x = 2.
            if (a != inside(v - 1, i))
                PlaceMarker(*root, *rod, position, 0.0f, false);
            if (a != inside(v, i - 1))
                PlaceMarker(*root, *rod, position, 3.0f * kPi / 2.0f, false);
        }
    return root;
}

int32_t QVInteriorDrawing::ConstructMapDisplay(int32_t inLevel)
{
    const QVSmartReference<QVObject> root(new QVObject());
    // FindRoom is given mSeed, which serves as the room's id.
    if (mMap)
        for (const QVInteriorRoom& room : mMap->GetRooms())
            ConstructRoomMapDisplay(room.mSeed, inLevel)->SetParent(root.Get());
    BuildSegmentDisplay(mDrawnOutline, true, inLevel)->SetParent(root.Get());
    BuildBoundsDisplay(inLevel)->SetParent(root.Get());
    // Without a map the empty root is still stored, which replaces whatever was shown before.
    return StoreInSlot(mMapDisplayID, root);
}

int32_t QVInteriorDrawing::ConstructDoorDisplay(int32_t inLevel)
{
    const QVSmartReference<QVObject> root(new QVObject());
    if (mMap)
    {
        const int32_t s = StoreyOf(inLevel);
        const QVSmartReference<QVGeometry> rod =
            MakeRod(4, 0.275f, static_cast<float>(mMap->GetGridCellWidth()), 1, mColors.mDoor);
        for (int32_t y = 0; y < mMap->GetGridDepth(); ++y)
            for (int32_t x = 0; x < mMap->GetGridWidth(); ++x)
            {
                const uint32_t f = GetGridFlags(x, y, s);
                // A door shows only if both cells have a wall on the shared edge. Looking south
                // and west alone finds each edge once: a door between (4, 2) and (4, 3) is found
                // from (4, 3), and its rod runs from vertex (4, 3) to (5, 3). The test y >= 1
                // comes first so that row -1 is not read.
                if (y >= 1 && mMap->GetCellDoorID(x, y, s, QVCompassDir::South) != 0 && (f & Flags::QV_WALL_S) &&
                    (GetGridFlags(x, y - 1, s) & Flags::QV_WALL_N))
                    PlaceMarker(*root, *rod, VertexPosition(x, y, s), 3.0f * kPi / 2.0f, false);
                if (x >= 1 && mMap->GetCellDoorID(x, y, s, QVCompassDir::West) != 0 && (f & Flags::QV_WALL_W) &&
                    (GetGridFlags(x - 1, y, s) & Flags::QV_WALL_E))
                    PlaceMarker(*root, *rod, VertexPosition(x, y, s), 0.0f, false);
                if (mMap->GetCellDoorID(x, y, s, QV_DOOR_ANGLED) == 0)
                    continue;
                // Both halves of the cell must have the wall along the same diagonal. The first
                // rod runs from the south-west corner at 315 degrees, the second from the
                // south-east corner, hence x + 1, at 45 degrees.
                if ((f & Flags::QV_DIAG_SWNE_NW) && (f & Flags::QV_DIAG_SWNE_SE))
                    PlaceMarker(*root, *rod, VertexPosition(x, y, s), 7.0f * kPi / 4.0f, true);
                else if ((f & Flags::QV_DIAG_NWSE_NE) && (f & Flags::QV_DIAG_NWSE_SW))
                    PlaceMarker(*root, *rod, VertexPosition(x + 1, y, s), kPi / 4.0f, true);
            }
        root->SetLocalTransform(mMap->GetOriginTransform());
    }
    return StoreInSlot(mDoorDisplayID, root);
}

int32_t QVInteriorDrawing::ConstructMapGridDisplay(int32_t inLevel)
{
    const QVSmartReference<QVObject> root(new QVObject());
    if (mMap)
    {
        const int32_t s = StoreyOf(inLevel);
        const QVSmartReference<QVGeometry> active = QVCreateSphereGeometry(3, 0.25f);
        active->SetMaterial(MakeMaterial(mColors.mGridActive).Get());
        const QVSmartReference<QVGeometry> blocked = QVCreateSphereGeometry(3, 0.25f);
        blocked->SetMaterial(MakeMaterial(mColors.mGridBlocked).Get());
        const QVSmartReference<QVGeometry> start = QVCreateSphereGeometry(3, 0.35f);
        start->SetMaterial(MakeMaterial(mColors.mGridRoomStart).Get());
        const QVSmartReference<QVGeometry> end = QVCreateSphereGeometry(3, 0.35f);
        end->SetMaterial(MakeMaterial(mColors.mGridRoomEnd).Get());
        for (int32_t y = 0; y < mMap->GetGridDepth(); ++y)
            for (int32_t x = 0; x < mMap->GetGridWidth(); ++x)
            {
                const QVGridCoord3D vertex(x, y, s);
                if (!IsVertexOnGrid(vertex))
                    continue;
                const QVGeometry* shape = blocked.Get();
                // The order decides overlaps: when the outline starts and ends at the same point,
                // the start colour wins. Outside wall drawing mode every remaining point looks
                // blocked.
                if (vertex == mOutlineStart)
                    shape = start.Get();
                else if (vertex == mOutlineEnd)
                    shape = end.Get();
                else if (mDrawingWalls && VertexTouchesRoom(vertex))
                    shape = active.Get();
                PlaceMarker(*root, *shape, VertexPosition(x, y, s), 0.0f, false);
            }
        root->SetLocalTransform(mMap->GetOriginTransform());
    }
    return StoreInSlot(mGridDisplayID, root);
}

int32_t QVInteriorDrawing::ConstructMapCurrentWallDisplay()
{
    const QVSmartReference<QVGeometry> marker = MakeRod(3, 0.2f, 1.0f, 3, mColors.mRoomOutlineCurrent);
    // The rod itself is stored, one unit long and without any transform, so it needs no map and
    // carries no position of its own.
    return StoreInSlot(mCurrentWallDisplayID, QVSmartReference<QVObject>(marker.Get()));
}

int32_t QVInteriorDrawing::ConstructGeneratorDisplayID(const QVInteriorGen& inGenerator)
{
    const QVArray<QVVector> colors = GeneratorColors(inGenerator);
    const QVSmartReference<QVInteriorGenView> view(new QVInteriorGenView());
    // StoreInSlot is not used here because it would issue a new id on each call, while this board
    // keeps its id and only changes colours.
    if (!mGeneratorViewID.IsValid())
    {
        mGeneratorViewID = QVID();
        // Without a map the board falls back to cells of 2 by 2 and stays untransformed.
        const QVVector size = mMap ? mMap->GetGridSize() : QVVector(2.0f, 2.0f, 3.0f);
        view->BuildCells(inGenerator.GetWidth(), inGenerator.GetDepth(), colors, size.x, size.y, 1.0f);
        if (mMap)
            view->SetLocalTransform(mMap->GetOriginTransform());
        QVMessage* store = QVMessage::Acquire(MESSAGE_STORE_OBJECT_ID);
        store->AddArgument(mGeneratorViewID);
        store->AddArgument(QVSmartReference<QVObject>(view.Get()));
        Post(store);
    }
    else
    {
        // This view gets no cells; it only carries the colours to the board already stored under
        // the id.
        view->CaptureColors(inGenerator.GetWidth(), inGenerator.GetDepth(), colors);
        QVMessage* update = QVMessage::Acquire(QV_MSG_UPDATE_INTERIOR_VIEW);
        update->AddArgument(mGeneratorViewID);
        update->AddArgument(QVSmartReference<QVObject>(view.Get()));
        Post(update);
    }
    return static_cast<int32_t>(mGeneratorViewID.GetValue());
}
