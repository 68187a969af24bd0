/*
 * Builds and maintains the generation-side objects of one planet and tells the render context
 * about them through posted messages. Setup makes the root and, for a planet that is no star, six
 * linked face roots. After that UpdateAltitude drives everything: it measures the player's height
 * over the terrain, stores it, and from that one number switches the basic sphere, the atmosphere
 * and the diffuse maps. Each switch compares what is wanted with what exists, so repeated calls at
 * the same altitude post nothing. Flatten locations may arrive before or after Setup and reach the
 * face roots either way. The unit sphere is the only state shared between planets.
 */
#include "planets/QVPlanetGen.h"

#include "content/manager/QVContentManager.h"
#include "entities/QVObject.h"
#include "planets/QVAtmosphereNode.h"
#include "planets/QVGenerationContext.h"
#include "planets/QVTerrainUtil.h"
#include "planets/terrain/QVTerrainNode.h"
#include "render/context/QVRenderContext.h"
#include "render/context/QVRenderMessages.h"
#include "render/geometry/QVGeometry.h"
#include "render/geometry/QVMeshBuilders.h"
#include "render/materials/QVMaterial.h"
#include "render/renderer/QVRenderer.h"
#include "runtime/context/QVMessage.h"
#include "runtime/core/QVErrorReporter.h"

#include <algorithm>
#include <cmath>

namespace
{
// The unit sphere every basic sphere is cloned from; made on first use on the generation thread.
QVSmartReference<QVGeometry>& SharedSphere()
{
    // Handed out by reference so that UpdateBasicSphere can fill it and ReleaseSharedSphere can
    // clear it; it holds null until the first planet needs a sphere.
    static QVSmartReference<QVGeometry> sSphere;
    return sSphere;
}

// Below this distance from the surface the altitude looks at a grid of probes around the player.
constexpr double QV_PROBE_GRID_ALTITUDE = 1000000.0;
// The loops run from -30 up to 29, so the grid has 60 x 60 = 3600 probes at offsets from -600 to
// +580 world units.
constexpr int32_t QV_PROBE_GRID_HALF = 30;
constexpr double QV_PROBE_SPACING = 20.0;
} // namespace

QVPlanetGen::QVPlanetGen(QVGenerationContext* inGeneration) : mpGeneration(inGeneration) {}

QVPlanetGen::~QVPlanetGen()
{
    // The atmosphere and the terrain go before the definition their nodes point at.
    for (QVSmartReference<QVAtmosphereNode>& node : mrAtmosphereNodes)
        node = nullptr;
    mrAtmosphereHolder = nullptr;
    mrAtmosphereRoot = nullptr;
    mrBasicSphere = nullptr;
    for (QVSmartReference<QVTerrainNode>& root : mrFaceRoots)
        root = nullptr;
    mrRootObject = nullptr;
    mFlattenLocations.RemoveAll();
    mLocationHeights.clear();
    mpPlanetDef = nullptr;
}

// Belongs before Setup and AddTerrainFilter: Setup passes the definition on to the nodes it makes,
// and a flatten location is initialised with the radius known at that moment. A null definition
// leaves an empty terrain set.
void QVPlanetGen::SetPlanetDef(QVPlanetDef* inDef)
{
    mpPlanetDef = inDef;
    mPlanetTerrains =
        inDef ? QVContentManager::Get().GetPlanetTerrains(inDef->GetPlanetTerrainName()) : QVDataPlanetTerrains();
}

bool QVPlanetGen::IsStar() const
{
    return mpPlanetDef && mpPlanetDef->IsStar();
}

bool QVPlanetGen::IsCurrent() const
{
    return mpGeneration && mpGeneration->GetCurrentPlanet() == this;
}

// The altitude starts at DBL_MAX, so this is false until an altitude has been found. An altitude
// exactly at the limit counts as not below.
bool QVPlanetGen::IsBelowHiDetail() const
{
    return mpPlanetDef && IsCurrent() && static_cast<double>(mpPlanetDef->GetHiDetailAltitude()) > mAltitude;
}

// The exact opposite of the condition in UpdateAtmosphere, so a planet with a definition is meant
// to show either the sphere or the atmosphere, not both.
bool QVPlanetGen::UsesBasicSphere() const
{
    return !(IsStar() || IsBelowHiDetail());
}

// Ends the caller's hold on the message in both branches, posted or released; it must not be
// touched after this call.
void QVPlanetGen::PostToRender(QVMessage* inMessage) const
{
    QVContext* render = mpGeneration ? mpGeneration->GetRenderContext() : nullptr;
    if (render)
        render->PostMessage(inMessage);
    else
        QVMessage::Release(inMessage);
}

void QVPlanetGen::PostFeature(QVEnum inType, QVObject* inObject) const
{
    QVMessage* message = QVMessage::Acquire(inType);
    message->AddArgument(mSceneID);
    message->AddArgument(mID);
    message->AddArgument(inObject);
    PostToRender(message);
}

void QVPlanetGen::Setup()
{
    // Made even without a definition, so the planet has a root object after Setup in either case,
    // while the face roots stay null.
    mrRootObject = QVSmartReference<QVObject>(new QVObject());
    if (!mpPlanetDef)
    {
        QV_REPORT_ERROR("Planet set up without a definition: no terrain or atmosphere is made");
        return;
    }
    mrRootObject->SetName(mpPlanetDef->GetName().GetString());
    if (!IsStar())
    {
        QVTerrainNode* roots[QVTerrainUtil::QV_FACE_COUNT] = {};
        for (int32_t face = 0; face < QVTerrainUtil::QV_FACE_COUNT; ++face)
        {
            mrFaceRoots[face] = QVSmartReference<QVTerrainNode>(new QVTerrainNode());
            mrFaceRoots[face]->SetPlanet(mpPlanetDef.Get(), this);
            mrFaceRoots[face]->SetFace(face);
            roots[face] = mrFaceRoots[face].Get();
        }
        // Linking takes all six roots at once, which is why they are created in a loop of their
        // own first.
        QVTerrainNode::LinkFaceRoots(roots);
        for (QVSmartReference<QVTerrainNode>& root : mrFaceRoots)
            root->SetParent(mrRootObject.Get());
        for (QVSmartReference<QVTerrainNode>& root : mrFaceRoots)
            root->Init();
        // A root's sphere decides which flatten locations touch it: it is made before the
        // locations that arrived before the set-up are handed down.
        for (QVSmartReference<QVTerrainNode>& root : mrFaceRoots)
        {
            root->UpdateWorldTransform();
            root->UpdateBounds();
            // Index 0 hands down the whole list, because AddTerrainFilter only stores locations
            // while there are no roots.
            root->DistributeFlattenLocations(mFlattenLocations, 0);
        }
        // With mDetailed still false this posts six destroy messages; the generate requests follow
        // when UpdateAltitude first finds the player below the limit.
        UpdateDiffuseMaps();
    }
    UpdateAtmosphere();
}

// Only the direction of the position matters: it is scaled to length 1 and mapped to a face and
// (u, v), and that face's root looks up the height. A position (0, 0, 2r) becomes (0, 0, 1), which
// is face 0 at u = v = 0. Testing the first root is enough to know whether Setup made them, as all
// six are made together.
float QVPlanetGen::GetTerrainHeight(const QVPreciseVector& inPosition) const
{
    if (!mrFaceRoots[0])
        return 0.0f;
    const double length = inPosition.Length();
    // The centre (and a position that is no number) lies on no face.
    if (!(length > 0.0) || !std::isfinite(length))
        return 0.0f;
    const QVPreciseVector direction = inPosition * (1.0 / length);
    double u = 0.0;
    double v = 0.0;
    int face = 0;
    QVTerrainUtil::TransformUnitSpherePointToFace(direction, u, v, face);
    if (face < 0 || face >= QVTerrainUtil::QV_FACE_COUNT || !mrFaceRoots[face])
        return 0.0f;
    return mrFaceRoots[face]->GetHeightAtFacePoint(u, v);
}

// Works on the predicted position, so the switches happen ahead of the player's arrival. At
// distance 6000500 from the centre, with radius 6000000 and terrain height 120, the altitude is
// 380; it turns negative below the terrain.
void QVPlanetGen::UpdateAltitude()
{
    const double radius = mpPlanetDef ? mpPlanetDef->GetRadius() : 0.0;
    const QVPreciseVector& p = mPredictedPlayerPosition;
    double altitude = p.Length() - radius - GetTerrainHeight(p);
    if (altitude < QV_PROBE_GRID_ALTITUDE)
    {
        for (int32_t i = -QV_PROBE_GRID_HALF; i < QV_PROBE_GRID_HALF; ++i)
        {
            for (int32_t j = -QV_PROBE_GRID_HALF; j < QV_PROBE_GRID_HALF; ++j)
            {
                const QVPreciseVector s(p.x + QV_PROBE_SPACING * i, p.y + QV_PROBE_SPACING * j, p.z);
                // Keeping the smallest value lets a nearby peak lower the altitude, so detail is
                // not held back by a valley directly underneath.
                altitude = std::min(altitude, s.Length() - radius - GetTerrainHeight(s));
            }
        }
    }
    // Must be stored before the calls below, which read it through IsBelowHiDetail.
    mAltitude = altitude;
    if (mrRootObject)
        mrRootObject->UpdateTransformsAndBounds();
    UpdateBasicSphere(UsesBasicSphere());
    UpdateAtmosphere();
    const bool detailed = IsBelowHiDetail();
    // Only a crossing of the limit posts map messages. With a limit of 5000, going from 6000 to
    // 4000 posts six generate requests once, and staying at 4000 posts none.
    if (detailed != mDetailed)
    {
        mDetailed = detailed;
        UpdateDiffuseMaps();
    }
}

void QVPlanetGen::UpdateDiffuseMaps()
{
    if (!mpPlanetDef)
        return;
    for (int32_t face = 0; face < QVTerrainUtil::QV_FACE_COUNT; ++face)
    {
        QVMessage* message = nullptr;
        if (mDetailed)
        {
            message = QVMessage::Acquire(QV_MSG_GENERATE_PLANET_DIFFUSEMAP);
            message->AddArgument(mID);
            message->AddArgument(mpPlanetDef->GetName());
            message->AddArgument(mpPlanetDef->GetDiffuseMapSize());
            // The two corners span the whole face, from -1 to 1 in both face coordinates.
            message->AddArgument(QVPreciseVector(-1.0, -1.0, 0.0));
            message->AddArgument(QVPreciseVector(1.0, 1.0, 0.0));
            message->AddArgument(face);
        }
        else
        {
            // A map is named here by definition name and face alone; the planet's ID is not sent.
            message = QVMessage::Acquire(QV_MSG_DESTROY_PLANET_DIFFUSEMAP);
            message->AddArgument(mpPlanetDef->GetName());
            message->AddArgument(face);
        }
        PostToRender(message);
    }
}

// mrAtmosphereRoot doubles as the record of whether an atmosphere exists, so it has to be set and
// cleared together with the nodes.
void QVPlanetGen::UpdateAtmosphere()
{
    if (!mpPlanetDef)
        return;
    const bool wanted = IsStar() || IsBelowHiDetail();
    if (wanted == static_cast<bool>(mrAtmosphereRoot))
        return;
    if (wanted)
    {
        mrAtmosphereHolder = QVSmartReference<QVObject>(new QVObject());
        for (int32_t face = 0; face < QVTerrainUtil::QV_FACE_COUNT; ++face)
        {
            mrAtmosphereNodes[face] = QVSmartReference<QVAtmosphereNode>(new QVAtmosphereNode());
            mrAtmosphereNodes[face]->SetPlanetDef(mpPlanetDef.Get());
            mrAtmosphereNodes[face]->SetFace(face);
            // The nodes hang under the holder, which stays on this side; only their geometry goes
            // under the root that is posted to the render context.
            mrAtmosphereNodes[face]->SetParent(mrAtmosphereHolder.Get());
        }
        for (QVSmartReference<QVAtmosphereNode>& node : mrAtmosphereNodes)
            node->Create();
        mrAtmosphereRoot = QVSmartReference<QVObject>(new QVObject());
        mrAtmosphereRoot->SetName(mpPlanetDef->GetName().GetString() + "Atmosphere");
        for (QVSmartReference<QVAtmosphereNode>& node : mrAtmosphereNodes)
        {
            // A node that made no geometry is passed over.
            if (QVGeometry* geometry = node->GetAtmosphereGeometry())
                geometry->SetParent(mrAtmosphereRoot.Get());
        }
        PostFeature(MESSAGE_ATTACH_PLANET_FEATURE, mrAtmosphereRoot.Get());
        return;
    }
    // Has to be filled before the members are cleared, since it names the root to detach.
    QVMessage* message = QVMessage::Acquire(MESSAGE_DETACH_OBJECT);
    message->AddArgument(mSceneID);
    message->AddArgument(mrAtmosphereRoot.Get());
    PostToRender(message);
    for (QVSmartReference<QVAtmosphereNode>& node : mrAtmosphereNodes)
        node = nullptr;
    mrAtmosphereHolder = nullptr;
    mrAtmosphereRoot = nullptr;
}

// mrBasicSphere is both the object and the flag that it exists. Stars never get one.
void QVPlanetGen::UpdateBasicSphere(bool inWanted)
{
    if (!mpPlanetDef || inWanted == static_cast<bool>(mrBasicSphere) || IsStar())
        return;
    if (inWanted)
    {
        QVSmartReference<QVGeometry>& shared = SharedSphere();
        if (!shared)
        {
            shared = QVSmartReference<QVGeometry>(new QVGeometry());
            QVMakeSphereGeometry(*shared, 6, 1.0f);
            PrepareGeometry(*shared);
        }
        QVSmartReference<QVObject> clone = shared->Clone();
        QVGeometry* sphere = clone ? clone->AsGeometry() : nullptr;
        // The member is still null here, so the next altitude update tries again.
        if (!sphere)
            return;
        mrBasicSphere = sphere;
        sphere->SetName("Basic Terrain");
        // The shared sphere has radius 1, so the planet's radius serves directly as the scale.
        sphere->GetLocalTransform().mScale = static_cast<float>(mpPlanetDef->GetRadius());
        QVVector color = mpPlanetDef->GetPlanetFeatureColor1a();
        const float density = mpPlanetDef->GetAtmosphereDensity();
        // The scatter colour tints the sphere in proportion to density, capped at one full share:
        // density 0.5 adds half of it, density 3 adds it once, and zero or less adds none.
        if (density > 0.0f)
            color = color + mpPlanetDef->GetAtmosphereScatterColor1() * std::min(density, 1.0f);
        QVSmartReference<QVMaterial> material(new QVMaterial());
        material->SetColor(0, color.x, color.y, color.z);
        sphere->SetMaterial(material.Get());
        PostFeature(MESSAGE_ATTACH_PLANET_FEATURE, sphere);
        return;
    }
    // During shut-down no detach message is sent; only this side's reference is dropped.
    if (!(mpGeneration && mpGeneration->IsShuttingDown()))
    {
        if (!(mrBasicSphere->GetRefCount() > 0))
            QV_REPORT_ERROR("mrBasicSphereGeom->GetRefCount() > 0");
        QVMessage* message = QVMessage::Acquire(MESSAGE_DETACH_ENTITY_OBJECT);
        message->AddArgument(mSceneID);
        message->AddArgument(mID);
        message->AddArgument(mrBasicSphere.Get());
        // Checked before the post: once posted, the render thread may handle the message and
        // drop its reference at any moment.
        if (!(mrBasicSphere->GetRefCount() >= 2))
            QV_REPORT_ERROR("mrBasicSphereGeom->GetRefCount() >= 2");
        PostToRender(message);
    }
    mrBasicSphere = nullptr;
}

// Does nothing without a render context, a renderer or a device, so geometry can also be built
// when nothing is drawn.
void QVPlanetGen::PrepareGeometry(QVGeometry& ioGeometry) const
{
    QVContext* render = mpGeneration ? mpGeneration->GetRenderContext() : nullptr;
    QVRenderer* renderer = render ? dynamic_cast<QVRenderContext*>(render) ? dynamic_cast<QVRenderContext*>(render)->GetRenderer() : nullptr : nullptr;
    if (renderer && renderer->HasDevice())
        ioGeometry.CreateBuffers(*renderer);
}

// A later request for a basic sphere would build the unit sphere again.
void QVPlanetGen::ReleaseSharedSphere()
{
    SharedSphere() = nullptr;
}

// The location joins the list first, then only the new entry is handed down: for the third
// location the start index is 2. Setup covers the earlier ones, so none is handed to a root twice.
// All six roots are asked because a location near an edge can reach onto a neighbouring face.
void QVPlanetGen::AddTerrainFilter(QVID inSourceID, float inInnerRadius, float inOuterRadius,
                                   const QVPreciseVector& inFacePosition, int32_t inFace)
{
    QVFlattenLocation location;
    location.Init(inSourceID, inInnerRadius, inOuterRadius, inFacePosition.x, inFacePosition.y, inFace,
                  mpPlanetDef ? mpPlanetDef->GetRadius() : 0.0);
    mFlattenLocations.Add(location);
    if (!mrFaceRoots[0])
        return;
    const int32_t first = mFlattenLocations.GetCount() - 1;
    for (QVSmartReference<QVTerrainNode>& root : mrFaceRoots)
        root->DistributeFlattenLocations(mFlattenLocations, first);
}
