#pragma once

#include "entities/QVCameraData.h"
#include "entities/entity/QVEntity.h"
#include "entities/physics/world/QVPickResult.h"

// Render messages of the camera entity. Arguments: scene QVID, camera QVID.
QV_ENUM(MESSAGE_ATTACH_CAMERA);
// Arguments: scene QVID, camera QVID, QVTransform (the camera's place under its entity), float
// field of view in degrees, QVID of the camera's current planet (invalid when none).
QV_ENUM(MESSAGE_SET_CAMERA_TRANSFORM);

// The entity an actor carries as its camera: it owns the projection parameters and tells the
// render context, with every transform it sends, that the scene's camera hangs under it and how
// it projects. It looks along its +Y axis; once a frame it works out what the player looks at,
// and it maps between screen positions and camera-local directions for scripts. Never saved.
// Gameplay thread.
class QVCameraEntity : public QVEntity
{
public:
    static constexpr float QV_DEFAULT_FOV_DEGREES = 90.0f;
    // The look-at ray and the ray through a holoscreen into the worldspace around.
    static constexpr float QV_LOOK_AT_LENGTH = 3000.0f;
    static constexpr float QV_HOLOSCREEN_LOOK_AT_LENGTH = 1000.0f;
    // The cosines of the targetable-entity cone: in a vehicle, on foot / off the camera's planet.
    static constexpr float QV_VEHICLE_LOOK_AT_COSINE = 0.995f;
    static constexpr float QV_LOOK_AT_COSINE = 0.99975f;
    // The ground replaces a target only when it lies closer than this part of its distance.
    static constexpr double QV_GROUND_HIDES_TARGET = 0.95;
    // The screen box stays inside these half-widths of the screen.
    static constexpr float QV_SCREEN_MARGIN_X = 0.485f;
    static constexpr float QV_SCREEN_MARGIN_Y = 0.475f;

    // Projection defaults: 90 degrees, the view's aspect and the option "CameraForwardOffset".
    QVCameraEntity();

    // Stores the field of view (degrees and radians) in the camera data.
    void SetFOV(float inDegrees);
    float GetFOVDegrees() const { return mCameraData.mFieldOfViewDegrees; }
    float GetFOVRadians() const { return mCameraData.mFieldOfView; }
    const QVCameraData& GetCameraData() const { return mCameraData; }

    // The entity's, then a 3D bound of radius 1 about its origin.
    void InitFromScript() override;
    // The transform goes out every frame the camera is updated.
    void UpdateEntity(float inDeltaTime) override;
    // The entity's, then the camera data rebuilt from the new world transform.
    void UpdateWorldTransform() override;
    // The entity's transform message, then (in a scene, when this is the scene's camera) the
    // camera attached to this entity with the field of view and the current planet.
    void SendTransform() override;
    // Whether the player looks through this camera: it hangs under the scene's camera actor
    // (else its player-controlled actor), or the scene has neither. The render side keeps one
    // camera a scene and takes the last one attached, so any other camera that posted its
    // attachment every frame would take the view away from the player.
    bool IsSceneCamera() const;
    QVEnum GetSaveTag() const override { return QV_DO_NOT_SAVE; }
    // A camera is never saved: a call is reported as a failed assertion and does nothing.
    void Save(QVStream& ioStream) override;
    void Load(QVStream& ioStream) override;
    QVCameraEntity* AsCameraEntity() override { return this; }
    bool IsCameraEntity() const override { return true; }

    // --- screen mapping (QVCameraScreen.cpp) ---
    // Screen positions span -0.5 .. 0.5 on both axes (x right, y up), z unused.
    // The camera-local direction through the screen position.
    QVVector GetLocalDirForScreenPos(const QVVector& inScreen) const;
    // The screen position of a camera-local point (in front of the camera).
    QVVector GetScreenPosForLocalDir(const QVVector& inLocal) const;
    // A point of the worldspace's frame carried into the camera's worldspace and local frame,
    // then projected.
    QVVector GetScreenPosForPoint(QVWorldspaceEntity* inWorldspace, const QVPreciseVector& inPoint) const;
    // A new script table of the screen box around the entity: "BottomLeft", "BottomRight",
    // "TopLeft", "TopRight" (vectors, z 0), kept inside the screen margins. An entity behind
    // the camera is pulled to the screen edge. Empty without a script state or entity.
    virtual QVScriptVar GetScreenBox(QVEntity* inEntity);

    // --- look-at (QVCameraLookAt.cpp) ---
    // Works out once a frame what the player looks at: the first acceptable hit of the forward
    // ray (through a holoscreen into the worldspace around), else the targetable entity nearest
    // the forward axis within its cone, else the planet whose disc the axis falls in. A target
    // that the ground of the current planet hides stays hidden until the player looks at
    // something else. Run by the owning actor after it updated its camera.
    void UpdateLookAt();
    // The ground of the current planet replaces the look-at when it lies closer than 95 % of
    // the target's distance along the line of sight.
    void CheckAdditionalLookAt();
    const QVPickResult& GetLookAt() const { return mLookAt; }

private:
    // The hits of the forward ray in the camera's worldspace; true when a holoscreen stopped
    // them (its distance in outScreenDistance).
    bool TakeRayHit(QVWorldspaceEntity& ioWorldspace, const QVPreciseVector& inOrigin, const QVVector& inForward,
                    QVEntity* inOwner, float& outScreenDistance);
    // The ray beyond a holoscreen, in the worldspace around the camera's.
    void TakeHoloscreenHit(QVWorldspaceEntity& ioWorldspace, const QVPreciseVector& inOrigin, const QVVector& inForward,
                           QVEntity* inOwner, float inScreenDistance);
    void TakeTargetableInCone(const QVEntityScene& inScene, const QVObject* inPlanet, float inConeCosine);
    void TakePlanetInCone(const QVEntityScene& inScene, const QVObject* inPlanet, float inConeCosine);
    // Screen position of a camera-local point, scaled towards the centre into the margins.
    QVVector ProjectClamped(const QVVector& inLocal) const;

    QVCameraData mCameraData;
    QVPickResult mLookAt;
    QVID mLastLookAtID = QVID::None();
    bool mLookAtReplaced = false;
};
