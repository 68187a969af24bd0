/*
 * Walks the sides of the given leaves and tests that the meshes on both sides of an edge agree. A
 * link leads to a Target, the node whose grid is compared. An edge vertex is carried into that
 * node's frame by a shift across the edge, a quarter turn and the stub's quadrant, in that order,
 * and the result picks one or two grid vertices to compare with. Faults are gathered as text while
 * the walk goes on. Links and vertex grids have to be in place before the call.
 */
#include "QVTerrainCrackCheck.h"

#include "planets/terrain/QVTerrainNode.h"
#include "planets/terrain/QVTerrainStub.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>

namespace
{
const char* const QV_SIDE_NAMES[4] = {"TOP", "BOTTOM", "LEFT", "RIGHT"};

QVPreciseVector World(const QVTerrainNode& inNode, int32_t inX, int32_t inY)
{
    const QVVector& p = inNode.GetVertex(inX, inY).mPosition;
    const QVPreciseVector& o = inNode.GetOrigin();
    return QVPreciseVector(o.x + p.x, o.y + p.y, o.z + p.z);
}

double Distance(const QVPreciseVector& inA, const QVPreciseVector& inB)
{
    const double x = inA.x - inB.x;
    const double y = inA.y - inB.y;
    const double z = inA.z - inB.z;
    return std::sqrt(x * x + y * y + z * z);
}

// Stricter than comparing the floats: 0.0 and -0.0 are equal as numbers but differ here.
bool SameBits(const QVVector& inA, const QVVector& inB)
{
    return std::memcmp(&inA, &inB, sizeof(QVVector)) == 0;
}

// The node that holds the neighbour's surface and a point of the neighbour's frame in it.
struct Target
{
    const QVTerrainNode* mpNode = nullptr;
    int32_t mQuadrant = -1; // a stub's quadrant of mpNode, -1 for the neighbour itself

    // Takes a point of a stub's frame into the quarter it covers: bit 0 of the quadrant picks the
    // upper half of a, bit 1 that of b. For quadrant 3, (0, 0.5) becomes (0.5, 0.75).
    void Map(double& ioA, double& ioB) const
    {
        if (mQuadrant < 0)
            return;
        ioA = ioA * 0.5 + ((mQuadrant & 1) ? 0.5 : 0.0);
        ioB = ioB * 0.5 + ((mQuadrant & 2) ? 0.5 : 0.0);
    }
};


// The tolerance absorbs rounding from the divisions and turns before it. outIndex is written even
// when the answer is false: 2.5 gives 3 and false, so callers must not use it then.
bool Integral(double inValue, int32_t& outIndex)
{
    outIndex = static_cast<int32_t>(std::lround(inValue));
    return std::fabs(inValue - outIndex) < 1e-6;
}
} // namespace

// An empty leaf list returns no faults, so the counters in the result are what shows that points
// were really compared.
QVCrackCheckResult QVCheckTerrainCracks(const std::vector<QVTerrainNode*>& inLeaves, double inPositionTolerance,
                                        double inNormalTolerance)
{
    QVCrackCheckResult result;
    auto fault = [&result](const QVTerrainNode& inLeaf, int32_t inSide, int32_t inIndex, const std::string& inText) {
        std::ostringstream line;
        line << "face " << inLeaf.GetFace() << " [" << inLeaf.GetU0() << ", " << inLeaf.GetV0() << "]-["
             << inLeaf.GetU1() << ", " << inLeaf.GetV1() << "] depth " << inLeaf.GetDepth() << " side "
             << QV_SIDE_NAMES[inSide] << " vertex " << inIndex << ": " << inText;
        result.mFaults.push_back(line.str());
    };

    for (QVTerrainNode* leaf : inLeaves)
    {
        // The row width counts vertices; m counts the segments between them and is also the last
        // index.
        const int32_t m = leaf->GetRowWidth() - 1;
        if (m < 1)
        {
            result.mFaults.push_back("a leaf has no vertex grid");
            continue;
        }
        for (int32_t side = 0; side < QV_TERRAIN_SIDE_COUNT; ++side)
        {
            const QVTerrainNeighbor& link = leaf->GetNeighbor(side);
            if (!link.node)
            {
                fault(*leaf, side, -1, "no neighbour");
                continue;
            }
            if (link.node->HasChildren())
                continue;
            Target target{link.node};
            if (const QVTerrainStub* stub = dynamic_cast<const QVTerrainStub*>(link.node))
                target = Target{stub->GetStoodInNode(), stub->GetQuadrant()};
            const QVTerrainNode& other = *target.mpNode;
            const int32_t otherM = other.GetRowWidth() - 1;
            if (otherM < 1)
            {
                fault(*leaf, side, -1, "the neighbour has no vertex grid");
                continue;
            }
            // The priority asked is that of the linked node itself, so for a stub it is the
            // stub's, not the stood-in node's. Equal priorities count as no copy.
            const bool copies = link.node->GetPriority() < const_cast<QVTerrainNode*>(leaf)->GetPriority();

            for (int32_t i = 0; i <= m; ++i)
            {
                const int32_t x = side == NEIGHBOR_LEFT ? 0 : (side == NEIGHBOR_RIGHT ? m : i);
                const int32_t y = side == NEIGHBOR_BOTTOM ? 0 : (side == NEIGHBOR_TOP ? m : i);
                double a = static_cast<double>(x) / m;
                double b = static_cast<double>(y) / m;
                // The same point in the neighbour's frame: across the edge, turned, into the
                // stood-in node's quarter.
                if (side == NEIGHBOR_TOP)
                    b -= 1.0;
                else if (side == NEIGHBOR_BOTTOM)
                    b += 1.0;
                else if (side == NEIGHBOR_LEFT)
                    a += 1.0;
                else
                    a -= 1.0;
                // The turn works on the unit square of the link's frame, so it comes before Map
                // shrinks the point into a quarter. Left side, m = 4, i = 1, no rotation, stub
                // quadrant 1: (0, 0.25) was shifted to (1, 0.25) and maps to (1, 0.125). With
                // otherM = 4 that is grid position (4, 0.5), halfway between vertices (4, 0) and
                // (4, 1).
                QVRotateFacePoint(link.rotation, a, b);
                target.Map(a, b);
                const double gx = a * otherM;
                const double gy = b * otherM;
                int32_t ix = 0;
                int32_t iy = 0;
                const bool xWhole = Integral(gx, ix);
                const bool yWhole = Integral(gy, iy);
                // An edge runs along a grid line, so at least one coordinate must be whole. Two
                // fractions point to a link, rotation or quadrant that does not fit, not to a gap.
                if (!xWhole && !yWhole)
                {
                    fault(*leaf, side, i, "the point lies inside the neighbour's grid, not on its edge");
                    continue;
                }
                // The neighbour's mesh at the point: its vertex, or the middle of its edge segment.
                const int32_t x0 = xWhole ? ix : static_cast<int32_t>(std::floor(gx));
                const int32_t y0 = yWhole ? iy : static_cast<int32_t>(std::floor(gy));
                const int32_t x1 = xWhole ? ix : x0 + 1;
                const int32_t y1 = yWhole ? iy : y0 + 1;
                const double t = xWhole ? gy - y0 : gx - x0;
                const QVPreciseVector p0 = World(other, x0, y0);
                const QVPreciseVector p1 = World(other, x1, y1);
                const QVPreciseVector expected(p0.x + (p1.x - p0.x) * t, p0.y + (p1.y - p0.y) * t,
                                               p0.z + (p1.z - p0.z) * t);
                const double gap = Distance(World(*leaf, x, y), expected);
                ++result.mEdgePointsChecked;
                if (gap > inPositionTolerance)
                {
                    std::ostringstream text;
                    text << "crack of " << gap;
                    fault(*leaf, side, i, text.str());
                }

                const QVVertex& own = leaf->GetVertex(x, y);
                auto isCorner = [otherM](int32_t inX, int32_t inY) {
                    return (inX == 0 || inX == otherM) && (inY == 0 || inY == otherM);
                };
                // The ends of the leaf's own side are left out too: beside a coarse neighbour such
                // an end can sit in the middle of the coarse side, where isCorner does not catch
                // it.
                if (copies && i > 0 && i < m && !isCorner(x0, y0) && !isCorner(x1, y1))
                {
                    // The leaf took the neighbour's vertex (or the mean of two) rebased into its
                    // frame: the same floats as the neighbour's own arithmetic gives.
                    const QVVector& v0 = other.GetVertex(x0, y0).mPosition;
                    const QVVector& v1 = other.GetVertex(x1, y1).mPosition;
                    QVVector copy = v0;
                    // The mean is taken in the neighbour's frame and rebased afterwards. Float
                    // rounding depends on that order, so averaging rebased vertices could differ
                    // in the last bit.
                    if (x1 != x0 || y1 != y0)
                        copy = QVVector((v0.x + v1.x) / 2.0f, (v0.y + v1.y) / 2.0f, (v0.z + v1.z) / 2.0f);
                    const QVPreciseVector& from = other.GetOrigin();
                    const QVPreciseVector& to = leaf->GetOrigin();
                    copy = QVVector(copy.x + static_cast<float>(std::round(from.x - to.x)),
                                    copy.y + static_cast<float>(std::round(from.y - to.y)),
                                    copy.z + static_cast<float>(std::round(from.z - to.z)));
                    ++result.mExactCopiesChecked;
                    if (!SameBits(own.mPosition, copy))
                    {
                        std::ostringstream text;
                        // Nine significant digits tell any two different floats apart; the default
                        // six could print both positions alike.
                        text.precision(9);
                        text << "the copied position (" << own.mPosition.x << ", " << own.mPosition.y << ", "
                             << own.mPosition.z << ") differs from the neighbour's (" << copy.x << ", " << copy.y
                             << ", " << copy.z << ") in its last bits";
                        fault(*leaf, side, i, text.str());
                    }
                }
                if (xWhole && yWhole)
                {
                    const QVVector& theirs = other.GetVertex(ix, iy).mNormal;
                    ++result.mNormalsChecked;
                    if (std::fabs(own.mNormal.x - theirs.x) > inNormalTolerance ||
                        std::fabs(own.mNormal.y - theirs.y) > inNormalTolerance ||
                        std::fabs(own.mNormal.z - theirs.z) > inNormalTolerance)
                    {
                        std::ostringstream text;
                        text << "normal (" << own.mNormal.x << ", " << own.mNormal.y << ", " << own.mNormal.z
                             << ") against (" << theirs.x << ", " << theirs.y << ", " << theirs.z << ")";
                        if (i == 0 || i == m)
                        {
                            const double dot = own.mNormal.x * theirs.x + own.mNormal.y * theirs.y +
                                               own.mNormal.z * theirs.z;
                            // fault builds the full line, which is then taken off the list again:
                            // the pair copies the last entry before the list is cut back to its
                            // earlier size.
                            const size_t before = result.mFaults.size();
                            fault(*leaf, side, i, text.str());
                            // Rounding can push the dot product of two unit normals slightly above
                            // 1, where acos would give NaN.
                            result.mCornerNormalMismatches.emplace_back(result.mFaults.back(),
                                                                        std::acos(std::min(1.0, dot)));
                            result.mFaults.resize(before);
                        }
                        else
                            fault(*leaf, side, i, text.str());
                    }
                }
            }
        }
    }
    return result;
}

// Both inputs are read before either is written, since the results cross over. Turns 1 and 3 undo
// each other: turn 1 takes (1, 0.25) to (0.25, 0) and turn 3 takes that back. Rotation 0, like
// other values outside 1 to 3, leaves the point as it is.
void QVRotateFacePoint(int32_t inRotation, double& ioA, double& ioB)
{
    const double a = ioA;
    const double b = ioB;
    switch (inRotation)
    {
    case 1: ioA = b, ioB = 1.0 - a; break;
    case 2: ioA = 1.0 - a, ioB = 1.0 - b; break;
    case 3: ioA = 1.0 - b, ioB = a; break;
    default: break;
    }
}
