/*
 * Keeps a planet's render state: face texture names, terrain textures, apparent size and the star
 * that lights it. SetPlanetDef derives the names and, where the definition has a star colour, a
 * star light of its own. SetCameraLocal must run before IsAboveHorizon, which works on the camera
 * position stored there. Each tree update drops an empty features node and reloads terrain
 * textures for the current planet, while AddLight and RemoveLight keep at most one star in reach
 * attached.
 */
#include "render/views/planet/QVPlanetView.h"

#include "content/manager/QVContentManager.h"
#include "content/planets/QVPlanetDef.h"
#include "render/context/QVRenderContext.h"
#include "render/lights/QVLight.h"
#include "render/views/QVSelectiveRenderNode.h"
#include "runtime/context/QVContextBlock.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/math/QVScalarMath.h"
#include "runtime/script/QVScriptVar.h"


namespace
{

// The order must match the face indices, because SetPlanetDef pairs suffix and texture name by
// position.
const char* const kPlanetViewFaceSuffixes[QVPlanetView::QV_FACE_COUNT] = {"_TOP", "_FRONT", "_LEFT", "_RIGHT", "_BACK", "_BOTTOM"};

// Distant planets grow from this distance beyond their radius ...
constexpr double QV_SCALE_START = 3e9;
// ... up to this one, where they are drawn 30 times their size.
constexpr double QV_SCALE_END = 2e11;
constexpr double QV_SCALE_MAX = 30.0;
constexpr double QV_OWN_STAR_RANGE = 1e12;

QVRenderContext* GetRenderContext()
{
    return static_cast<QVRenderContext*>(QVContextBlock::GetForThread().mpRender);
}
} // namespace

QVPlanetView::QVPlanetView(QVPlanetViewResources* inResources) : mpResources(inResources)
{
}

QVPlanetView::~QVPlanetView()
{
    mpOwnStarLight.Reset();
    mpFeaturesNode.Reset();
    mpPlanetTexture.Reset();
    mTerrainTextures.Clear();
    mpStarView.Reset();
    mpStarLight.Reset();
    mpPlanetDef.Reset();
}

void QVPlanetView::SetPlanetDef(QVPlanetDef* inDefinition)
{
    mpPlanetDef = inDefinition;
    if (!inDefinition)
        return;
    mTextureName = inDefinition->GetName();
    const QVString name = mTextureName.GetString();
    // A definition named "Foo" gives "Foo_TOP", "Foo_FRONT" and so on.
    for (int32_t i = 0; i < QV_FACE_COUNT; ++i)
        mFaceTextureNames[i] = QVEnum(name + kPlanetViewFaceSuffixes[i]);
    const QVVector& starLight = inDefinition->GetStarLight();
    // One component other than zero is enough; an all-zero colour makes no light.
    if (starLight.x != 0.0f || starLight.y != 0.0f || starLight.z != 0.0f)
    {
        QVSmartReference<QVLight> light(new QVLight());
        light->SetName(name + " Light");
        light->SetColor(starLight.x, starLight.y, starLight.z);
        light->SetType(QV_LIGHT_STAR);
        light->SetRange(QV_OWN_STAR_RANGE);
        mpOwnStarLight = light;
    }
}

QVEnum QVPlanetView::GetFaceTextureName(int32_t inFace) const
{
    if (inFace < 0 || inFace >= QV_FACE_COUNT)
    {
        QVReportError("QVPlanetView", 114, QVString("Rendering planet. Bad face index: ") + QVString(std::to_string(inFace).c_str()));
        // A bad index is reported but still gives a usable name, the one without a suffix.
        return mTextureName;
    }
    return mFaceTextureNames[inFace];
}

QVObject* QVPlanetView::GetFeaturesNode()
{
    // Made on first request. UpdateTransformsAndBounds drops the node again while it has no
    // children, so callers should ask anew rather than keep the pointer.
    if (!mpFeaturesNode)
    {
        mpFeaturesNode = new QVSelectiveRenderNode();
        mpFeaturesNode->SetName("Planet Features Selective Render Node");
        mpFeaturesNode->SetParent(this);
    }
    return mpFeaturesNode.Get();
}

void QVPlanetView::SetCameraLocal(const QVObject& inCamera)
{
    // Moves the camera into the planet's own frame, where the horizon test can treat the origin as
    // the planet's centre.
    const QVTransform inverse = GetOrientation().InvertPrecise();
    const QVTransform& camera = inCamera.GetOrientation();
    mCameraPosition = inverse.TransformPrecise(camera.mTranslation);
    mCameraForward = inverse.TransformNormal(camera.GetForward());
}

bool QVPlanetView::IsAboveHorizon(const QVPreciseVector& inPoint) const
{
    // Finds where the sight line passes closest to the centre and compares that with the lowest
    // terrain. With a lowest radius of 5, a camera at (10, 0, 0) and a point at (-10, 0, 0), the
    // line passes the centre at 0 and the point is hidden. With both raised to y = 6 it passes at
    // 6 and the point is visible.
    const QVPreciseVector v = inPoint - mCameraPosition;
    const double d = v.Length();
    // A point at the camera keeps the zero vector, which avoids dividing by zero and leads to true
    // just below.
    const QVPreciseVector direction = d == 0.0 ? v : v / d;
    const double closest = -direction.Dot(mCameraPosition);
    // The closest approach lies behind the camera or at or past the point, so the planet's middle
    // is not between them.
    if (closest <= 0.0 || d <= closest)
        return true;
    const QVPreciseVector nearest = mCameraPosition + direction * closest;
    const double lowest = mpPlanetDef ? mpPlanetDef->GetLowestTerrainRadius() : 0.0;
    return nearest.Length() > lowest;
}

// --- tree ---

void QVPlanetView::UpdateTransformsAndBounds()
{
    QVObject::UpdateTransformsAndBounds();
    if (mpFeaturesNode && mpFeaturesNode->GetChildCount() == 0)
    {
        // Holds the node alive after the member lets go, until it has been detached from the tree.
        const QVSmartReference<QVObject> hold = mpFeaturesNode;
        mpFeaturesNode.Reset();
        hold->SetParent(nullptr);
    }
    QVRenderContext* context = GetRenderContext();
    if (context && context->GetCurrentPlanetView() == this)
        RefreshTerrainTextures();
}

void QVPlanetView::RefreshTerrainTextures()
{
    QVPlanetViewResources* resources = mpResources;
    QVRenderContext* context = GetRenderContext();
    bool legacy = false;
    if (context)
    {
        const QVScriptVar option = context->GetOption("LegacyTerrainStyle");
        // Only a boolean option counts; a value of another type leaves the legacy style off.
        legacy = option.IsBool() && option.AsBool(false);
    }
    const QVEnum setName = !mpPlanetDef ? QVEnum() : legacy ? mpPlanetDef->GetPlanetTerrainOld() : mpPlanetDef->GetPlanetTerrainName();
    mTerrains = resources ? resources->GetPlanetTerrains(setName) : QVPlanetTerrainSetInfo();
    // Set after the lookup, whose result replaces the whole record, name included.
    mTerrains.mName = setName;

    QVContentManager& content = QVContentManager::Get();
    mTerrainTextures.Reset();
    for (const QVPlanetTerrainInfo& terrain : mTerrains.mTerrains)
    {
        // Entries are added in step with mTerrains.mTerrains, so the same index serves both lists.
        QVPlanetTerrainTextures& textures = mTerrainTextures.AddDefault();
        for (int32_t i = 0; i < 4; ++i)
        {
            // Without resources the textures are null, but the average colours still come from the
            // content manager.
            textures.mTextures[i] = resources ? resources->GetTexture(terrain.mTextures[i]) : nullptr;
            textures.mColors[i] = content.GetTextureData(terrain.mTextures[i]).mAverageColor;
        }
    }
    mpPlanetTexture = resources ? resources->GetTexture(mTerrains.mPlanetTexture) : nullptr;
    mPlanetTextureColor = content.GetTextureData(mTerrains.mPlanetTexture).mAverageColor;
}

void QVPlanetView::UpdateWorldTransform()
{
    // Must come first: the factor below is multiplied onto the scale, and would pile up from
    // update to update without a fresh transform.
    QVObject::UpdateWorldTransform();
    if (!mpPlanetDef || mpPlanetDef->IsStar())
        return;
    const float distance = static_cast<float>(mWorldTransform.mTranslation.Length());
    const double radius = mpPlanetDef->GetRadius();
    // For a radius of 6e6 the factor stays 1 up to a distance of 3.006e9 and reaches 30 at
    // 2.00006e11. Both limits move with the radius, so the growth starts at the same distance
    // beyond it for every size of planet.
    const double scale = QVRemapClamped(static_cast<double>(distance), radius + QV_SCALE_START, radius + QV_SCALE_END, 1.0, QV_SCALE_MAX);
    mWorldTransform.mScale *= static_cast<float>(scale);
}

void QVPlanetView::CollectStage(QVRenderCollector* ioCollector, const QVFrustumPlanes& inFrustum)
{
    // No enabled or frustum check is made here; each child decides for itself.
    for (int32_t i = 0; i < GetChildCount(); ++i)
        GetChild(i)->Collect(ioCollector, inFrustum);
}

void QVPlanetView::AddLight(QVLight* inLight, bool inInRoom)
{
    if (!inLight)
        return;
    if (inLight->GetType() != QV_LIGHT_STAR)
    {
        QVObject::AddLight(inLight, inInRoom);
        return;
    }
    // A planet without a sphere of its own is taken as a point at its position.
    const bool empty = mBounds.IsEmpty();
    const QVPreciseVector centre = empty ? GetWorldTranslate() : mBounds.mCenter;
    const double radius = empty ? 0.0 : mBounds.mRadius;
    const QVBoundingSphere& lightSphere = inLight->GetLightSphere();
    const QVPreciseVector lightPosition = inLight->GetWorldTranslate();
    const double reach = radius + (lightSphere.IsEmpty() ? 0.0 : lightSphere.mRadius);
    // Out of reach, the star goes to the children without becoming the planet's star light. With
    // radius 10 and a light sphere of 100, a distance of 110 is already out.
    if ((lightPosition - centre).Length() >= reach)
    {
        QVObject::AddLight(inLight, inInRoom);
        return;
    }
    if (mpStarLight && mpStarLight.Get() != inLight)
    {
        const QVPreciseVector& position = GetWorldTranslate();
        const double toNew = (lightPosition - position).LengthSqr();
        const double toCurrent = (mpStarLight->GetWorldTranslate() - position).LengthSqr();
        // Squared distances are enough for comparing: a current star at 5 gives way to a new one
        // at 3, since 25 > 9. At equal distance the current star stays.
        if (toCurrent > toNew)
        {
            // This reference keeps the old light alive after the member is reset, until the
            // children have dropped it.
            const QVSmartReference<QVLight> current = mpStarLight;
            mpStarLight.Reset();
            mpStarView.Reset();
            QVObject::RemoveLight(current.Get());
        }
    }
    // A different star still held here is at least as near, so the new one is dropped and does not
    // reach the children.
    if (mpStarLight && mpStarLight.Get() != inLight)
        return;
    mpStarLight = inLight;
    if (mpPlanetDef && !mpPlanetDef->IsStar())
    {
        // The star's view is taken from the light's parent. If that is no planet view, the error
        // is reported and the light is still used, with an empty star view.
        QVObject* parent = inLight->GetParent();
        QVPlanetView* star = parent ? parent->AsPlanetView() : nullptr;
        if (!star)
            QVReportError("QVPlanetView", 149, QVString("Assertion failed: mrStar"));
        mpStarView = star;
    }
    QVObject::AddLight(inLight, inInRoom);
}

void QVPlanetView::RemoveLight(QVLight* inLight)
{
    // Light and star view are cleared together, which leaves the place free for the next star in
    // reach.
    if (inLight && inLight == mpStarLight.Get())
    {
        mpStarLight.Reset();
        mpStarView.Reset();
    }
    QVObject::RemoveLight(inLight);
}
