#pragma once

#include "entities/entity/QVEntity.h"

// Render messages of the camera entity. Arguments: scene QVID, camera QVID.
QV_ENUM(MESSAGE_ATTACH_CAMERA);
// Arguments: scene QVID, camera QVID, QVTransform (the camera's place under its entity), float
// field of view in degrees, QVID of the camera's current planet (invalid when none).
QV_ENUM(MESSAGE_SET_CAMERA_TRANSFORM);

// The entity an actor carries as its camera: it owns the field of view and tells the render
// context, with every transform it sends, that the scene's camera hangs under it and how it
// projects. It looks along its +Y axis. Never saved. Gameplay thread.
class QVCameraEntity : public QVEntity
{
public:
    static constexpr float QV_DEFAULT_FOV_DEGREES = 90.0f;

    // Stores the field of view (degrees and radians).
    void SetFOV(float inDegrees);
    float GetFOVDegrees() const { return mFOVDegrees; }
    float GetFOVRadians() const { return mFOVRadians; }

    // The entity's, then a 3D bound of radius 1 about its origin.
    void InitFromScript() override;
    // The transform goes out every frame the camera is updated.
    void UpdateEntity(float inDeltaTime) override;
    // The entity's transform message, then (in a scene) the camera attached to this entity with
    // the field of view and the current planet.
    void SendTransform() override;
    QVEnum GetSaveTag() const override { return QV_DO_NOT_SAVE; }
    QVCameraEntity* AsCameraEntity() override { return this; }
    bool IsCameraEntity() const override { return true; }

private:
    float mFOVDegrees = QV_DEFAULT_FOV_DEGREES;
    float mFOVRadians = QV_DEFAULT_FOV_DEGREES * 3.1415927f / 180.0f;
};
