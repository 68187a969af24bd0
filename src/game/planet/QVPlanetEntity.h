#pragma once

#include "entities/capabilities/QVTerrainSurface.h"
#include "entities/entity/QVWorldspaceEntity.h"
#include "game/planet/QVPlanetEntityNode.h"
#include "entities/physics/world/QVPhysicsPlanet.h"
#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVSmartReference.h"

class QVPlanetDef;

// The worldspace entity of a planet, moon or star. It reads its planet definition from its
// script class, moves along its orbit and spins about its axis every frame (a moon around its
// parent planet, turning with the parent's spin), announces itself to the render and generation
// contexts, takes in entities that come within ChildOnMult radii of its bounds and lets them go
// beyond ChildOffMult, becomes active for the viewer within its activation distance, and answers
// terrain queries from six cube-face quadtrees of the heights the generation context sends. A
// star stands still at its "StarPosition".
//
// The orbit and spin angles are doubles kept within one turn, so a long game loses no
// precision, and they are saved as doubles.
//
// Gameplay thread only.
class QVPlanetEntity : public QVWorldspaceEntity, public QVPhysicsPlanet, public QVTerrainSurface
{
public:
    static constexpr int32_t QV_SCHEDULE_PLANETS = 2;
    static constexpr int32_t QV_FACE_COUNT = 6;

    QVPlanetEntity();
    ~QVPlanetEntity() override;

    // The save tag of planets ("PLANET_ENTITY"): the object codec makes a planet for it.
    static const QVEnum& GetPlanetSaveTag();

    // --- node and entity ---
    // The orbit and spin for the frame time, then the entity's update; then the moons of this
    // planet take their places about it again, so a moon follows its parent's place of this
    // frame whichever of the two the scene updates first.
    void Update() override;
    // Centre (0, 0, 0), radius AtmosphereAltitude x 1.3 + Radius; children are not merged in.
    void UpdateBounds() override;
    // The script's "RecreateFunc" may give a new instance; the definition is read again and the
    // render context gets it.
    void OnScriptsReloaded() override;
    QVPlanetEntity* AsPlanetEntity() override { return this; }
    bool IsPlanetEntity() const override { return true; }
    QVEnum GetSaveTag() const override { return GetPlanetSaveTag(); }
    // "OrbitTimer" and "RotationTimer" (doubles), then the worldspace's keys.
    void Encode(QVSLTable& ioTable, const QVEncodeContext& inContext) override;
    void Decode(const QVSLTable& inTable) override;
    // The text form: the two timers (doubles) before the entity's block.
    void Save(QVStream& ioStream) override;
    void Load(QVStream& ioStream) override;
    // The definition from the script, the entity's set-up, the activation distances and the six
    // face roots.
    void InitFromScript() override;
    // The entity's table, then "Type" = "PlanetEntity".
    void ToScript(QVScriptVar& ioTable) override;
    // Capture: the entity stays in (or is taken into) the planet while the gap between the two
    // bounding spheres (in this planet's frame) is below Radius x ChildOffMult for a direct
    // child, Radius x ChildOnMult otherwise.
    bool ContainsEntity(const QVEntity& inEntity) const override;
    bool CanEnterStage(int32_t inStage, int32_t inParentStage) override;
    bool MustLeaveStage(int32_t inStage, int32_t inParentStage) override;
    void OnAddedToScene(QVEntityScene& ioScene) override;
    void OnRemovedFromScene(QVEntityScene& ioScene) override;
    void GetLocalBounds(QVVector& outMin, QVVector& outMax) override;
    // --- as a terrain surface ---
    const QVTerrainSurface* GetTerrainSurface() const override { return this; }
    double GetPlanetRadius() const override;
    bool GetAtmosphereTop(double& outTop) const override;
    bool GetSurfaceRadiusAt(const QVPreciseVector& inPosition, double& outRadius) const override;
    bool IsSurfaceHeightKnownAt(const QVPreciseVector& inPosition) const override;
    // GetTerrainNormal under the position (false without a definition), and
    // IntersectTerrainSegment with the height of its sample as the depth.
    // The nearest terrain hit of the six face trees; the ray is carried into the planet's frame
    // when it is given in another worldspace's.
    double RayTerrain(QVWorldspaceEntity* inWorldspace, const QVPreciseVector& inOrigin, const QVVector& inDirection,
                      double inMaxLength) const override;
    // FindTerrainFace; the name of the planet definition (empty without one).
    bool GetSurfaceFace(const QVPreciseVector& inDirection, int32_t& outFace, double& outU,
                        double& outV) const override
    {
        return FindTerrainFace(inDirection, outFace, outU, outV);
    }
    QVEnum GetDefinitionName() const override;

    // --- as a physics world's owner and gravity source ---
    const QVPhysicsPlanet* GetGravityPlanet() const override { return this; }
    double GetGravityRadius() const override;
    double GetSurfaceGravity() const override;
    // The terrain pieces held until the planet owned the world join it now.
    void AttachPendingTerrains(QVPhysicsWorld& ioWorld) override;
    // The cube face and face coordinates of a unit direction from the centre (the terrain
    // patches of the planet's physics world are filed by them).
    bool FindTerrainFace(const QVPreciseVector& inDirection, int32_t& outFace, double& outU,
                         double& outV) const override;

    // --- terrain queries (planet frame) ---
    // The terrain radius in the direction: Radius plus the face tree's height there (a missing
    // height counts as 0).
    float GetTerrainRadius(double inX, double inY, double inZ) const;
    float GetHeightAtLocalPos(const QVVector& inDirection) const;
    QVVector GetTerrainNormal(double inX, double inY, double inZ) const override;
    int32_t GetTerrainIndex(double inX, double inY, double inZ) const;
    QVPreciseVector GetSurfacePosition(const QVPreciseVector& inPosition) const;
    QVPreciseVector GetSurfacePosition(const QVEntity& inEntity) const;
    double GetSurfaceDistance(const QVPreciseVector& inPosition) const;
    double GetDistanceFromCenter(const QVEntity& inEntity) const;
    // (elevation, azimuth, height above the terrain) of the entity, angles in radians.
    QVVector GetSphereCoordinates(const QVEntity& inEntity) const;
    float GetGreatCircleDistance(const QVEntity& inA, const QVEntity& inB) const;
    // 1 at or below the surface, falling linearly to 0 at the top of the atmosphere.
    float GetAtmosphereFactor(const QVEntity& inEntity) const;
    // 0 without an atmosphere; full in the lower half of the atmosphere, falling to 0 at its top.
    float GetAirPressure(const QVEntity& inEntity) const override;
    // The segment from p0 to p1 against the terrain: whether it goes from above into the ground,
    // with the bisected parameter, point and height above the terrain of the best sample.
    bool IntersectTerrainSegment(const QVPreciseVector& inStart, const QVPreciseVector& inEnd, double& outT,
                                 QVPreciseVector& outPoint, double& outHeight) const override;
    // (R + a) x (cos lat cos lon, cos lat sin lon, sin lat), angles in degrees.
    QVPreciseVector SphereToPosition(double inLatitude, double inLongitude, double inAltitude) const;

    // --- terrain data from the generation context ---
    // Heights and positions of a terrain node, filed in the face's tree at the node's depth.
    void SetFaceHeights(int32_t inFace, int32_t inDepth, QVHeightfieldRender* inHeights, QVTerrainPositions* inPositions,
                        const QVPreciseVector& inA, const QVPreciseVector& inB);
    // A terrain body filed at the face tree's node of the depth at the midpoint of a and b.
    void SetFaceTerrain(int32_t inFace, int32_t inDepth, QVRefObject* inBody, const QVPreciseVector& inA,
                        const QVPreciseVector& inB);
    // A terrain piece hangs under the planet and joins its world when the planet owns the
    // physics world; otherwise it waits until the planet does.
    void AttachTerrainPhysics(QVObject* inPiece);
    void DetachTerrainPhysics(QVObject* inPiece);

    // --- state ---
    QVPlanetDef* GetPlanetDef() const { return mpPlanetDef.Get(); }
    double GetOrbitTimer() const { return mOrbitTimer; }
    double GetRotationTimer() const { return mRotationTimer; }
    void SetOrbitTimer(double inTimer) { mOrbitTimer = inTimer; }
    void SetRotationTimer(double inTimer) { mRotationTimer = inTimer; }
    double GetOrbitStartOffset() const { return mOrbitStartOffset; }
    double GetActiveDistanceOn() const { return mActiveDistanceOn; }
    double GetActiveDistanceOff() const { return mActiveDistanceOff; }
    QVID GetParentPlanetID() const { return mParentPlanetID; }
    QVPlanetEntityNode* GetFace(int32_t inFace) const;
    int32_t GetPendingTerrainCount() const { return mPendingTerrain.GetCount(); }
    // Orbit and spin for the frame time (seconds): the local transform from the timers.
    void UpdateOrbit(double inSeconds);
    // The local transform again from the place on the own orbit and the parent planet's
    // current transform (the own orbit alone without a parent).
    void FollowParent();

private:
    // QV_MSG_ADD_PLANET with a copy of the definition to the context of the kind.
    void PostAddPlanet(QVEntityScene& ioScene, int32_t inContextKind) const;
    // The entity the activation distances are measured from: the scene's camera actor, else its
    // player-controlled actor.
    const QVEntity* GetViewer() const;
    // The face tree and face coordinates of a direction; false without faces or for a zero
    // direction.
    const QVPlanetEntityNode* FindFace(const QVPreciseVector& inDirection, double& outU, double& outV) const;
    // The terrain's height in the direction; -FLT_MAX where no heights have come.
    float FindTerrainHeight(const QVPreciseVector& inDirection) const;
    double GetTerrainHeightAbove(const QVPreciseVector& inPosition) const;
    // The entity's vector from the planet in the planet's frame.
    QVPreciseVector GetVectorTo(const QVEntity& inEntity) const;
    bool IsPhysicsWorldOwner() const;

    QVSmartReference<QVPlanetDef> mpPlanetDef;
    double mOrbitTimer = 0.0;
    double mOrbitStartOffset = 0.0;
    double mRotationTimer = 0.0;
    double mActiveDistanceOn = 1e9;
    double mActiveDistanceOff = 2e9;
    QVID mParentPlanetID = QVID::None();
    // The place and turn on the own orbit, before the parent's transform is applied.
    QVTransform mOrbitTransform;
    QVSmartReference<QVPlanetEntityNode> mFaces[QV_FACE_COUNT];
    QVArray<QVSmartReference<QVObject>> mPendingTerrain{1};
};
