/*
 * Gives contact listeners the mesh triangle behind a contact point and lets them disable the
 * point. GetLeafTriangle trusts the index stored in the Bullet point only when it is in range;
 * otherwise it searches the whole mesh for the triangle nearest to the point's local position.
 * Both methods work through mpPoint, which is Bullet's own manifold point, so Disable changes what
 * the solver reads.
 */
#include "platform/physics/QVKitContactListener.h"
#include "platform/physics/QVKitPrivate.h"

#include <limits>

namespace
{
// The point of triangle (a, b, c) nearest to p (by the triangle's regions: corners, edges, face).
btVector3 ClosestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c)
{
    const btVector3 ab = b - a, ac = c - a, ap = p - a;
    const btScalar d1 = ab.dot(ap), d2 = ac.dot(ap);
    if (d1 <= 0.0f && d2 <= 0.0f)
        return a;
    const btVector3 bp = p - b;
    const btScalar d3 = ab.dot(bp), d4 = ac.dot(bp);
    if (d3 >= 0.0f && d4 <= d3)
        return b;
    // vc, vb and va are the unscaled weights of c, b and a; one that is not positive puts p beyond
    // the opposite edge. With a (0, 0, 0), b (4, 0, 0), c (0, 4, 0) and p (1, -2, 0), d1 is 4, d3
    // is -12 and vc is -128, so the answer lies 4 / 16 along ab, at (1, 0, 0).
    const btScalar vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f)
        return a + ab * (d1 / (d1 - d3));
    const btVector3 cp = p - c;
    const btScalar d5 = ab.dot(cp), d6 = ac.dot(cp);
    if (d6 >= 0.0f && d5 <= d6)
        return c;
    const btScalar vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f)
        return a + ac * (d2 / (d2 - d6));
    const btScalar va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // p projects inside the face: dividing by the sum makes the three weights add up to 1, so a's
    // weight need not be written out.
    const btScalar denominator = 1.0f / (va + vb + vc);
    return a + ab * (vb * denominator) + ac * (vc * denominator);
}

btVector3 Vertex(const QVKitShape::Private& inMesh, int32_t inIndex)
{
    const btScalar* v = &inMesh.mVertices[static_cast<size_t>(inIndex) * 3];
    return btVector3(v[0], v[1], v[2]);
}

// The mesh triangle nearest to a point in the shape's frame; -1 for a mesh without triangles.
// Points made by Bullet's continuous collision carry no triangle; this finds theirs.
int32_t FindNearestTriangle(const QVKitShape::Private& inMesh, const btVector3& inPoint)
{
    int32_t best = -1;
    btScalar bestDistance = std::numeric_limits<btScalar>::max();
    const int32_t count = static_cast<int32_t>(inMesh.mIndices.size() / 3);
    for (int32_t t = 0; t < count; ++t)
    {
        const int32_t* index = &inMesh.mIndices[static_cast<size_t>(t) * 3];
        const btScalar distance =
            (ClosestOnTriangle(inPoint, Vertex(inMesh, index[0]), Vertex(inMesh, index[1]), Vertex(inMesh, index[2])) - inPoint).length2();
        // Squared distances are enough to compare. On a tie the lower triangle index stays.
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = t;
        }
    }
    return best;
}
} // namespace

bool QVKitContactEvent::GetLeafTriangle(int32_t inSide, QVKitVec3& outA, QVKitVec3& outB, QVKitVec3& outC) const
{
    if (inSide < 0 || inSide > 1 || !mpPoint || !mpCollidables[inSide])
        return false;
    const QVKitShape* shape = mpCollidables[inSide]->GetShape();
    if (!shape || shape->GetKind() != QVKitShapeKind::Mesh)
        return false;
    const QVKitShape::Private& mesh = *shape->GetPrivate();
    const btManifoldPoint& point = *static_cast<const btManifoldPoint*>(mpPoint);
    // Bullet keeps one index and one local point per side; both must be taken from the same side
    // as the shape.
    int32_t triangle = inSide == 0 ? point.m_index0 : point.m_index1;
    // Catches -1 as well as an index past the end, which would read outside mIndices. The search
    // visits every triangle, so it costs more on large meshes.
    if (triangle < 0 || static_cast<size_t>(triangle) >= mesh.mIndices.size() / 3)
        triangle = FindNearestTriangle(mesh, inSide == 0 ? point.m_localPointA : point.m_localPointB);
    if (triangle < 0)
        return false;
    const int32_t* index = &mesh.mIndices[static_cast<size_t>(triangle) * 3];
    outA = QVKitFromBt(Vertex(mesh, index[0]));
    outB = QVKitFromBt(Vertex(mesh, index[1]));
    outC = QVKitFromBt(Vertex(mesh, index[2]));
    return true;
}

void QVKitContactEvent::Disable()
{
    mDisabled = true;
    if (!mpPoint)
        return;
    btManifoldPoint& point = *static_cast<btManifoldPoint*>(mpPoint);
    // The mark stays with the point, while Bullet recomputes the distance whenever it refreshes
    // the manifold; the large distance alone would not last.
    point.m_userPersistentData = QVKitDisabledMark();
    point.m_distance1 = QV_KIT_DISABLED_DISTANCE;
}
