#pragma once

class QVMessage;
class QVRenderContext;

// The render context's message handlers, one per handled type, in the order the dispatch
// compares them (QVRenderContextMessages.cpp). A friend of the render context: they read and
// change its scene mirror. Render thread only.
class QVRenderMessageHandlers
{
public:
    using Handler = void (*)(QVRenderContext& ioContext, const QVMessage& inMessage);

    // --- the scene mirror (QVRenderContextMirror.cpp) ---
    // The debug interface's font atlas and each frame's drawing (QVRenderContextDebugInterface.cpp).
    static void ImguiFontTextureData(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void ImguiDrawData(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void SetTimeDelta(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void AddScene(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void SetCurrentScene(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void SetAdditionalScene(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void AddEntity(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void AddInterior(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void AddRoom(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void AddPortal(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void InitPortal(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void SetPortalOpen(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void AddPlanet(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void AddAnchor(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void SetCurrentPlayer(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void AttachEntity(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void AttachEntityObject(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void AttachEntityObjectID(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void StoreObjectID(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void UnstoreObjectID(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void AttachPlanetFeature(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void RemoveScene(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void ResetContext(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void DetachEntity(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void DetachEntityObject(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void DetachEntityObjectID(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void DetachObject(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void DetachTerrain(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void RemoveEntity(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void RemovePlanet(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void SetEntityTransform(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void AttachCamera(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void SetSceneAmbientLight(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void SetSceneFog(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void SetSceneDirLight(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void SetCameraTransform(QVRenderContext& ioContext, const QVMessage& inMessage);

    // --- objects, lights, rooms and menus (QVRenderContextViewMessages.cpp) ---
    static void SetObjectTranslate(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void SetObjectRotate(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void SetObjectTransform(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void UpdateDebugGeometry(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void AddMenu(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void RemoveMenu(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void SaveScreenshot(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void SetViewEnabled(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void SetLight(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void SetLightCrossWorldspace(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void SetPartAlpha(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void SetAlpha(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void SetInteriorLightOverride(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void ApplyPalette(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void UpdateInteriorView(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void ApplyPaletteName(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void RoomSetFog(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void SetObjectColor(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void RoomClearConnections(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void RoomDoor(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void RoomOpenConnection(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void SetBlurIn(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void SetBlurOut(QVRenderContext& ioContext, const QVMessage& inMessage);
    // The texture filed under the name is let go (a changed file is read again at next use).
    static void ReleaseTexture(QVRenderContext& ioContext, const QVMessage& inMessage);
    // A new texture of the pixels' size made from them (QVTextureData) and filed under the
    // name, replacing one of that name (QVRenderContextCreateTexture.cpp).
    static void CreateTexture(QVRenderContext& ioContext, const QVMessage& inMessage);
    // The object identifier holds the texture filed under the name (none without one).
    static void SetTextureID(QVRenderContext& ioContext, const QVMessage& inMessage);
    // The two skybox control values (no scene) to the skybox passes.
    static void SetSkyboxControl(QVRenderContext& ioContext, const QVMessage& inMessage);

    // --- planet texture work (QVRenderContextPlanets.cpp) ---
    static void GeneratePlanetHeightmap(QVRenderContext& ioContext, const QVMessage& inMessage);
    // The normal map messages are accepted and do nothing.
    static void AcceptPlanetNormals(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void GeneratePlanetHeightPos(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void GeneratePlanetDiffuseMap(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void DestroyPlanetDiffuseMap(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void InvalidatePlanetTasks(QVRenderContext& ioContext, const QVMessage& inMessage);

    // --- console and tools (QVRenderContextMessages.cpp) ---
    // The console's five lines (top, the input line, first) replace the kept ones; a line the
    // message does not carry is blank. The console drawing reads them.
    static void SetConsoleLines(QVRenderContext& ioContext, const QVMessage& inMessage);
    // The render script's "GenerateTexture" with the texture's name and 1.
    static void DebugTexture(QVRenderContext& ioContext, const QVMessage& inMessage);
    // Every cached shader compiled again, then every pass's shaders made anew (RefreshShaders).
    static void ReloadShaders(QVRenderContext& ioContext, const QVMessage& inMessage);

    // Particle systems and definitions (QVRenderContextParticles.cpp): a system under the
    // entity's view made or updated by slot name, a beam length for the shared emitters of a
    // slot, and a definition registered by name.
    static void SetParticleSystem(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void SetParticleBeamLength(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void SetParticleMaterials(QVRenderContext& ioContext, const QVMessage& inMessage);

    // Beams and value animations (QVRenderContextAnimations.cpp).
    static void UpdateBeam(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void PlayAnimation(QVRenderContext& ioContext, const QVMessage& inMessage);
    // Eyes (QVRenderContextEyes.cpp): every eye geometry under the entity's view takes the
    // script class of its look, or where to look and the pupils' dilation.
    static void EyeClass(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void EyeLookAtDilation(QVRenderContext& ioContext, const QVMessage& inMessage);
    // Menu tile elements (QVRenderContextMenus.cpp): each message finds the element of the
    // menu's view by name, made on first use, and writes its transform or its menu material.
    static void UpdateTileElement(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void UpdateTileIndicator(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void RemoveTileElement(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void UpdateTileDisplay(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void SetTileRenderStyle(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void SetTileText(QVRenderContext& ioContext, const QVMessage& inMessage);
    static void SetMenuDocument(QVRenderContext& ioContext, const QVMessage& inMessage);
    // The render scripts' "GenerateTexture" with the texture's name alone.
    static void GenerateTexture(QVRenderContext& ioContext, const QVMessage& inMessage);
    // A type whose subsystem is not built yet: reported once per type, then dropped.
    static void NotBuiltYet(QVRenderContext& ioContext, const QVMessage& inMessage);
};
