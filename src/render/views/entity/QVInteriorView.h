#pragma once

#include "render/views/entity/QVEntityView.h"
#include "runtime/containers/QVVectorT.h"

// The view of an interior: its rooms hang under it. It can override the colour of the lights
// that reach its rooms (QV_MSG_SET_INTERIOR_LIGHT_OVERRIDE). Render thread only.
class QVInteriorView : public QVEntityView
{
public:
    QVInteriorView() = default;
    ~QVInteriorView() override = default;

    void SetLightOverride(bool inEnabled, const QVVector& inColor);
    bool IsLightOverride() const { return mLightOverride; }
    const QVVector& GetLightOverrideColor() const { return mLightOverrideColor; }

    // Nothing when disabled or for a star (stars never light interiors); a light other than
    // ambient takes the override; then every child gets it as a light inside.
    void AddLight(QVLight* inLight, bool inInRoom) override;

    QVInteriorView* AsInteriorView() override { return this; }
    bool IsInteriorView() const override { return true; }
    bool IsWorldspaceView() const override { return true; }

private:
    bool mLightOverride = false;
    QVVector mLightOverrideColor{0.0f, 0.0f, 0.0f};
};
