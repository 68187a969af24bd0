#pragma once

// Checks that a set of generated terrain leaves meets without cracks: for every leaf and every
// side, each vertex of the shared edge lies where the neighbour's mesh has that edge point (world
// position = origin + vertex position), whatever the faces, rotations and depths on the two
// sides. Where both grids have a vertex at the point the normals must agree too, and where the
// leaf ranks above its neighbour (it copies the neighbour) its position must be the neighbour's
// vertex rebased into its frame bit for bit (where the neighbour's vertices are not its corners,
// which the corner stages may still change after the edge copy). A neighbour that is a stub is followed to the node
// it stands for; a subdivided neighbour is checked from its children's side.
//
// The walk uses only the leaves' grids, origins, rectangles and links, not the seam code.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class QVTerrainNode;

struct QVCrackCheckResult
{
    // One line per fault: which leaf, side and edge vertex, and by how much.
    std::vector<std::string> mFaults;
    // Corner vertices whose normals differ from the neighbour's, with the angle in radians. The
    // corner rule passes a corner value only between side neighbours; where a side neighbour is
    // subdivided (beside a finer leaf) it cannot pass, and the leaves around such a corner keep
    // two slightly different normals. Kept apart from the faults so callers can bound them.
    std::vector<std::pair<std::string, double>> mCornerNormalMismatches;
    int32_t mEdgePointsChecked = 0;
    int32_t mExactCopiesChecked = 0;
    int32_t mNormalsChecked = 0;
};

// inPositionTolerance in world units; inNormalTolerance per component.
QVCrackCheckResult QVCheckTerrainCracks(const std::vector<QVTerrainNode*>& inLeaves, double inPositionTolerance,
                                        double inNormalTolerance = 1e-5);

// A normalised point (a, b) of one face frame in the frame of a neighbour turned by inRotation
// quarter turns: (b, 1 - a), (1 - a, 1 - b) or (1 - b, a).
void QVRotateFacePoint(int32_t inRotation, double& ioA, double& ioB);
