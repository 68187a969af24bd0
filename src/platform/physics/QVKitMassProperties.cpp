/*
 * Works out the centre of mass and the inertia diagonal of a shape for a given mass. Boxes and
 * spheres use their exact solid formulas, while meshes and hulls take the inertia of a bounds box.
 * Only a hull needs real volume work: HullVolume rebuilds its faces with Bullet's hull computer
 * and sums tetrahedra to find the centroid. When that fails, the box values still fill the result,
 * so a caller that ignores the false gets usable numbers.
 */
#include "platform/physics/QVKitMassProperties.h"

#include "platform/physics/QVKitPrivate.h"
#include "platform/physics/QVKitShape.h"
#include "platform/physics/QVKitSystem.h"

#include <LinearMath/btConvexHullComputer.h>

// Each axis uses the two sizes across it: size (2, 4, 6) with mass 12 gives k = 1 and the diagonal
// (52, 40, 20).
btVector3 QVKitBoxInertia(const btVector3& inSize, float inMass)
{
    const float k = inMass / 12.0f;
    const float x2 = inSize.x() * inSize.x();
    const float y2 = inSize.y() * inSize.y();
    const float z2 = inSize.z() * inSize.z();
    return btVector3(k * (y2 + z2), k * (x2 + z2), k * (x2 + y2));
}

namespace
{
constexpr double QV_MIN_HULL_VOLUME = 1e-9;

// Bounds of the shape in its own frame, margin included.
void LocalBounds(const btCollisionShape& inShape, btVector3& outMin, btVector3& outMax)
{
    inShape.getAabb(btTransform::getIdentity(), outMin, outMax);
}

// The volume and centroid of the hull of the points: the hull's faces fanned into tetrahedra
// from an inner point. False when the points span no volume.
bool HullVolume(const btConvexHullShape& inHull, double& outVolume, btVector3& outCentroid)
{
    // Fewer than four points cannot enclose a volume.
    const int count = inHull.getNumPoints();
    if (count < 4)
        return false;
    btConvexHullComputer computer;
    // Without shrinking, compute answers 0; the hull's own vertex count tells whether it has
    // a volume at all.
    computer.compute(&inHull.getUnscaledPoints()->x(), sizeof(btVector3), count, 0.0f, 0.0f);
    // A tetrahedron is the smallest solid, with four vertices and four faces; flat or collinear
    // points end here or at the volume check below.
    if (computer.vertices.size() < 4 || computer.faces.size() < 4)
        return false;
    btVector3 inner(0.0f, 0.0f, 0.0f);
    for (int i = 0; i < computer.vertices.size(); ++i)
        inner += computer.vertices[i];
    // The mean of the vertices of a convex hull lies inside it, so the tetrahedra built from it
    // fill the hull without overlapping.
    inner /= static_cast<btScalar>(computer.vertices.size());

    double volume = 0.0;
    double cx = 0.0, cy = 0.0, cz = 0.0;
    for (int f = 0; f < computer.faces.size(); ++f)
    {
        // faces holds the index of one edge per face; the other edges are reached by walking round
        // from it.
        const btConvexHullComputer::Edge* first = &computer.edges[computer.faces[f]];
        const btVector3& a = computer.vertices[first->getSourceVertex()];
        const btConvexHullComputer::Edge* edge = first->getNextEdgeOfFace();
        // Corner a is the fan's apex. The walk starts at the second edge and stops at the one that
        // returns to a, so a face with n corners gives n - 2 tetrahedra: two for a quad.
        while (edge->getTargetVertex() != first->getSourceVertex())
        {
            const btVector3& b = computer.vertices[edge->getSourceVertex()];
            const btVector3& c = computer.vertices[edge->getTargetVertex()];
            const btVector3 da = a - inner, db = b - inner, dc = c - inner;
            // A sixth of the triple product is the tetrahedron's volume. The absolute value makes
            // the winding of the face irrelevant, which is right only because inner lies inside
            // the hull.
            const double v = std::fabs(static_cast<double>(da.dot(db.cross(dc)))) / 6.0;
            volume += v;
            // A tetrahedron's centroid is the mean of its four corners; weighting it by volume and
            // dividing by the total at the end gives the centroid of the hull.
            cx += v * (inner.x() + a.x() + b.x() + c.x()) / 4.0;
            cy += v * (inner.y() + a.y() + b.y() + c.y()) / 4.0;
            cz += v * (inner.z() + a.z() + b.z() + c.z()) / 4.0;
            edge = edge->getNextEdgeOfFace();
        }
    }
    // Written as a negation so that a NaN volume fails too, before the divisions below.
    if (!(volume > QV_MIN_HULL_VOLUME))
        return false;
    outVolume = volume;
    outCentroid = btVector3(static_cast<btScalar>(cx / volume), static_cast<btScalar>(cy / volume), static_cast<btScalar>(cz / volume));
    return true;
}
} // namespace

bool QVKitComputeMassProperties(const QVKitShape& inShape, float inMass, float inHullRadius, QVKitMassProperties& outProperties)
{
    // Starting from the defaults leaves the centre at the origin for the kinds that do not set it.
    outProperties = QVKitMassProperties();
    outProperties.mMass = inMass;
    const btCollisionShape& shape = *inShape.GetPrivate()->mShape;
    switch (inShape.GetKind())
    {
    case QVKitShapeKind::Empty:
        return true;
    case QVKitShapeKind::Box:
    {
        const auto& box = static_cast<const btBoxShape&>(shape);
        // The faces are at the half-extents (the margin is taken from inside them).
        const btVector3 half = box.getHalfExtentsWithMargin();
        outProperties.mInertia = QVKitFromBt(QVKitBoxInertia(half * 2.0f, inMass));
        return true;
    }
    case QVKitShapeKind::Sphere:
    {
        const float r = static_cast<const btSphereShape&>(shape).getRadius();
        // Two fifths of m r squared, for a solid sphere: mass 10 and radius 0.5 give 1 on each
        // axis.
        const float i = 0.4f * inMass * r * r;
        outProperties.mInertia = {i, i, i};
        return true;
    }
    case QVKitShapeKind::Mesh:
    {
        btVector3 low, high;
        LocalBounds(shape, low, high);
        // Mesh vertices need not surround the origin: bounds from 0 to 2 on an axis put the centre
        // at 1.
        outProperties.mCentre = QVKitFromBt((low + high) * 0.5f);
        outProperties.mInertia = QVKitFromBt(QVKitBoxInertia(high - low, inMass));
        return true;
    }
    case QVKitShapeKind::ConvexHull:
    {
        const auto& hull = static_cast<const btConvexHullShape&>(shape);
        // Inverted limits, so the first point sets both ends.
        btVector3 low(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), high(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT);
        for (int i = 0; i < hull.getNumPoints(); ++i)
        {
            low.setMin(hull.getUnscaledPoints()[i]);
            high.setMax(hull.getUnscaledPoints()[i]);
        }
        const btVector3 grow(inHullRadius, inHullRadius, inHullRadius);
        // The raw points carry no margin, so the radius is added on both sides: a span of 2 with
        // radius 0.05 becomes 2.1. This is set before the volume test, so it holds on failure too.
        outProperties.mInertia = QVKitFromBt(QVKitBoxInertia(high - low + 2.0f * grow, inMass));
        double volume = 0.0;
        btVector3 centroid(0.0f, 0.0f, 0.0f);
        if (HullVolume(hull, volume, centroid))
        {
            outProperties.mCentre = QVKitFromBt(centroid);
            return true;
        }
        outProperties.mCentre = QVKitFromBt((low + high) * 0.5f);
        QVKitSystem::Warn(QV_KIT_WARN_BAD_SHAPE, "Mass properties: the hull has no volume; its bounds box is used");
        return false;
    }
    }
    // A kind without a case above fails with only the mass filled in.
    return false;
}
