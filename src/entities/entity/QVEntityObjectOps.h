#pragma once

#include <cstdint>

#include "runtime/containers/QVSmartReference.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVEnum.h"
#include "runtime/text/QVString.h"

class QVObject;
struct QVPhysicsGeometry;

// What an entity's 3D object needs of the render-side node classes (geometry, materials,
// lights), which live in the library above the entities: the box of "Path" "Box", the beams of
// weapons and tools, the lights of "LightAddon", the HUD's panels, the texture of "Texture" and the light types of the script names. The render
// side installs the real one at start (with its content operations); until then, and in tools
// and tests, the default one makes plain nodes: a box node named "Box" with the sphere of the
// unit box, a light node carrying only its name, and no textures.
//
// Gameplay thread only.
class QVEntityObjectOps
{
public:
    // The index of a point light, as the light messages carry it.
    static constexpr int32_t QV_LIGHT_TYPE_POINT = 2;

    virtual ~QVEntityObjectOps() = default;

    // A 1 x 1 x 1 box centred on the origin with a new white material.
    virtual QVSmartReference<QVObject> CreateBox();
    // A beam drawn by the render side (a laser's, a grapple's), with a new material drawn by the
    // beam pass. The default makes a plain node named "Beam".
    virtual QVSmartReference<QVObject> CreateBeam();
    // A panel of the HUD: a flat rectangle of the size in the x-z plane, centred on its origin
    // and facing -Y, with a new material drawn by the HUD pass (35) showing the texture (none for
    // "None"). The default makes a plain node named "HUD Quad".
    virtual QVSmartReference<QVObject> CreateHUDQuad(float inWidth, float inHeight, QVEnum inTexture);
    // A light of the type with the name, colour and radius.
    virtual QVSmartReference<QVObject> CreateLight(QVEnum inName, int32_t inType, const QVVector& inColor, float inRadius);
    // The light type of a script name ("POINT", "SPOT", ...); an unknown name is reported by the
    // render side. The default knows "POINT" only.
    virtual int32_t GetLightType(const QVString& inName);
    // The texture of the material of the first geometry found in the tree.
    virtual void SetTexture(QVObject* ioObject, QVEnum inTexture);
    // What the physics shapes read of the first geometry of the tree (the object itself when it
    // is one); false when the tree holds no geometry. The default's plain nodes hold none.
    virtual bool GetPhysicsGeometry(QVObject* inObject, QVPhysicsGeometry& outGeometry);

    // The installed operations, or the default ones.
    static QVEntityObjectOps& Get();
    // Installs the operations (not owned; they must outlive their use); null restores the
    // default.
    static void Install(QVEntityObjectOps* inOps);
};
