/*
 * Builds one curved grid on the unit sphere and lets each atmosphere patch draw it turned to its
 * own face. Create first sees to the shared vertex and index buffers, then makes a material and a
 * geometry that refers to those buffers, and last sets the rotation for the face. The buffers,
 * their lock and a build count live in a single process-wide object that the static methods use
 * too. The face and the planet definition have to be set before Create, since later changes do not
 * reach a geometry already made.
 */
#include "planets/QVAtmosphereNode.h"

#include "content/planets/QVPlanetDef.h"
#include "planets/QVTerrainUtil.h"
#include "platform/gpu/QVGpuBuffer.h"
#include "render/context/QVRenderContext.h"
#include "render/geometry/QVGeometry.h"
#include "render/geometry/QVVertex.h"
#include "render/renderer/QVRenderer.h"
#include "render/materials/QVMaterial.h"
#include "runtime/context/QVContextBlock.h"
#include "runtime/math/QVMathConstants.h"
#include "runtime/math/QVRotationMath.h"

#include <cmath>
#include <mutex>

namespace
{
// The patch: 32 cells per side on face 1 of the unit sphere.
constexpr int32_t QV_PATCH_CELLS = 32;
// A row of 32 cells needs 33 points to close it, which gives 33 * 33 = 1089 vertices. Two
// triangles per cell give 6 * 32 * 32 = 6144 indices.
constexpr int32_t QV_PATCH_SIDE = QV_PATCH_CELLS + 1;
constexpr int32_t QV_PATCH_INDEX_COUNT = 6 * QV_PATCH_CELLS * QV_PATCH_CELLS;

// Render passes of the atmosphere: the scatter and blur passes of a planet, the star pass.
constexpr int32_t QV_PASS_ATMOSPHERE_SCATTER = 20;
constexpr int32_t QV_PASS_ATMOSPHERE_BLUR = 21;
constexpr int32_t QV_PASS_STAR = 22;

// The shell reaches this many atmosphere altitudes above the planet's radius.
constexpr double QV_ATMOSPHERE_BOUNDS_MULT = 1.3;

struct SharedBuffers
{
    // Guards both buffers and the count. A std::mutex must not be locked again by the thread that
    // holds it, so BuildSharedBuffers has to be called without it.
    std::mutex mLock;
    QVGpuPtr<QVGpuBuffer> mVertices;
    QVGpuPtr<QVGpuBuffer> mIndices;
    int32_t mBuildCount = 0;
};

SharedBuffers& Shared()
{
    // Constructed on the first call, which C++ makes safe against several threads arriving at
    // once.
    static SharedBuffers sBuffers;
    return sBuffers;
}

// The renderer of the render context this thread knows, when it has its device; null otherwise.
QVRenderer* FindRenderer()
{
    // The cast gives null both for a null pointer and for a context of another type, so a thread
    // without a render context ends up with no renderer.
    QVRenderContext* render = dynamic_cast<QVRenderContext*>(QVContextBlock::GetForThread().mpRender);
    QVRenderer* renderer = render ? render->GetRenderer() : nullptr;
    return renderer && renderer->HasDevice() ? renderer : nullptr;
}

void CreateBuffer(QVRenderer& ioRenderer, uint32_t inBindFlags, uint32_t inBytes, const void* inData,
                  const char* inName, QVGpuPtr<QVGpuBuffer>& outBuffer)
{
    QVGpuBufferDesc desc;
    desc.ByteWidth = inBytes;
    desc.Usage = QV_USAGE_DEFAULT;
    desc.BindFlags = inBindFlags;
    QVGpuSubresourceData data;
    data.pSysMem = inData;
    // A failure is reported by the renderer; the patches then draw without buffers.
    ioRenderer.CreateBuffer(desc, &data, outBuffer, inName);
}

void BuildSharedBuffers()
{
    SharedBuffers& shared = Shared();
    std::lock_guard<std::mutex> lock(shared.mLock);
    QVRenderer* renderer = FindRenderer();
    if (!renderer)
        return;
    // Each buffer is tested on its own, so a later Create makes only the one that is still absent.
    if (!shared.mVertices)
    {
        QVArray<QVVertex> vertices(QV_PATCH_SIDE * QV_PATCH_SIDE);
        for (int32_t r = 0; r < QV_PATCH_SIDE; ++r)
        {
            for (int32_t c = 0; c < QV_PATCH_SIDE; ++c)
            {
                // Maps the grid onto the face range -1 to 1: column 0 gives tc = 0 and u = -1,
                // column 16 gives 0.5 and 0, column 32 gives 1 and 1. The rows do the same for v.
                const float tc = static_cast<float>(c) / QV_PATCH_CELLS;
                const float tr = static_cast<float>(r) / QV_PATCH_CELLS;
                QVPreciseVector p;
                QVTerrainUtil::TransformFaceToUnitSpherePoint(2.0 * tc - 1.0, 2.0 * tr - 1.0, 1, p);
                // Dividing by the length keeps the normal at unit length even if rounding leaves
                // the point slightly off the sphere.
                const double length = p.Length();
                QVVertex vertex;
                vertex.mPosition = QVVector(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z));
                // The shell is seen from inside: normals point inwards.
                vertex.mNormal = QVVector(static_cast<float>(-p.x / length), static_cast<float>(-p.y / length),
                                          static_cast<float>(-p.z / length));
                vertex.mTexCoord0[0] = tr;
                vertex.mTexCoord0[1] = tc;
                vertices.Add(vertex);
            }
        }
        CreateBuffer(*renderer, QV_BIND_VERTEX_BUFFER, static_cast<uint32_t>(vertices.GetCount() * sizeof(QVVertex)),
                     vertices.GetItems(), "Atmosphere Node Vertex Buffer", shared.mVertices);
        ++shared.mBuildCount;
    }
    if (!shared.mIndices)
    {
        QVArray<int32_t> indices(QV_PATCH_INDEX_COUNT);
        for (int32_t r = 0; r < QV_PATCH_CELLS; ++r)
        {
            for (int32_t c = 0; c < QV_PATCH_CELLS; ++c)
            {
                // Index of the cell's first corner; a step of QV_PATCH_SIDE reaches the next row.
                // Row 1, column 2 gives i = 35 and the triangles 35, 36, 68 and 36, 69, 68, which
                // share the edge from 36 to 68.
                const int32_t i = r * QV_PATCH_SIDE + c;
                for (int32_t index : {i, i + 1, i + QV_PATCH_SIDE, i + 1, i + QV_PATCH_SIDE + 1, i + QV_PATCH_SIDE})
                    indices.Add(index);
            }
        }
        CreateBuffer(*renderer, QV_BIND_INDEX_BUFFER, static_cast<uint32_t>(indices.GetCount() * 4),
                     indices.GetItems(), "Atmosphere Node Index Buffer", shared.mIndices);
        ++shared.mBuildCount;
    }
}

// Yaw, pitch and roll that turn the face 1 patch onto each face.
const float kFaceRotations[QVTerrainUtil::QV_FACE_COUNT][3] = {
    {0.0f, -QV_HALF_PI, 0.0f}, {0.0f, 0.0f, 0.0f}, {QV_HALF_PI, 0.0f, 0.0f},
    {-QV_HALF_PI, 0.0f, 0.0f}, {QV_PI, 0.0f, 0.0f}, {0.0f, QV_HALF_PI, 0.0f},
};
} // namespace

QVAtmosphereNode::QVAtmosphereNode() = default;

QVAtmosphereNode::~QVAtmosphereNode()
{
    mrAtmosphereGeometry = nullptr;
}

void QVAtmosphereNode::Create()
{
    BuildSharedBuffers();

    QVSmartReference<QVMaterial> material(new QVMaterial());
    material->SetPassUpdate();
    material->SetTransparent(true);
    material->SetAtmosphere(true);
    // Without a planet definition the patch counts as no star and takes the scatter and blur
    // passes.
    const bool star = mpPlanetDef && mpPlanetDef->IsStar();
    if (star)
    {
        material->AddPass(QV_PASS_STAR);
    }
    else
    {
        material->AddPass(QV_PASS_ATMOSPHERE_SCATTER);
        material->AddPass(QV_PASS_ATMOSPHERE_BLUR);
    }

    QVSmartReference<QVGeometry> geometry(new QVGeometry());
    const QVString name = mpPlanetDef ? mpPlanetDef->GetName().GetString() : QVString();
    geometry->SetName(name + "_Atmosphere_Geometry");
    geometry->SetMaterial(material.Get());
    // A planet of radius 1000 with an atmosphere altitude of 100 gets bounds of 1000 + 1.3 * 100 =
    // 1130. The shared vertices stay on the unit sphere, so the planet's size enters here only
    // through these bounds.
    const double radius = mpPlanetDef ? mpPlanetDef->GetRadius() + QV_ATMOSPHERE_BOUNDS_MULT * mpPlanetDef->GetAtmosphereAltitude()
                                      : 0.0;
    {
        // The lock is taken anew because BuildSharedBuffers released it on return. Both pointers
        // are null here when no renderer was found and nothing had been built before.
        SharedBuffers& shared = Shared();
        std::lock_guard<std::mutex> lock(shared.mLock);
        geometry->UseSharedBuffers(shared.mVertices.Get(), shared.mIndices.Get(), QV_PATCH_INDEX_COUNT,
                                   QVBoundingSphere(QVPreciseVector(0.0, 0.0, 0.0), radius));
    }
    // A face outside the table, such as the initial 6, leaves the rotation unset; the check also
    // keeps the table lookup within its rows.
    if (mFace >= 0 && mFace < QVTerrainUtil::QV_FACE_COUNT)
    {
        const float* angles = kFaceRotations[mFace];
        geometry->GetLocalTransform().SetRotation(QVMakeRotationMatrix(angles[0], angles[1], angles[2]));
    }
    mrAtmosphereGeometry = geometry;
}

void QVAtmosphereNode::ReleaseSharedBuffers()
{
    SharedBuffers& shared = Shared();
    std::lock_guard<std::mutex> lock(shared.mLock);
    // The build count is left alone, so building both buffers again after a release takes it from
    // 2 to 4.
    shared.mVertices = nullptr;
    shared.mIndices = nullptr;
}

int32_t QVAtmosphereNode::GetSharedBufferBuildCount()
{
    SharedBuffers& shared = Shared();
    std::lock_guard<std::mutex> lock(shared.mLock);
    return shared.mBuildCount;
}

bool QVAtmosphereNode::HasSharedBuffers()
{
    SharedBuffers& shared = Shared();
    std::lock_guard<std::mutex> lock(shared.mLock);
    return shared.mVertices && shared.mIndices;
}
