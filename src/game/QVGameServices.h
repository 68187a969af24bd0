#pragma once

#include <cstdint>

class QVContext;

// What the game object's start-up, frame and shut-down ask of the subsystems that sit beside
// it: the shader compiler, the debug interface and the editor, the render context's texture
// images, the generation context's production rules, and the process-wide state of the
// terrain, interior and physics code that is reset before the contexts exist and emptied after
// they are gone. Every operation of this base does nothing; a subsystem installs its own
// services object (QVGame::SetServices) or the game object calls the subsystem directly once
// it exists. All calls come from the main thread.
class QVGameServices
{
public:
    virtual ~QVGameServices() = default;

    // Start-up, before the contexts exist: the process-wide values, maps and pools of the
    // terrain, heightfield and interior-generator code.
    virtual void ResetStatics() {}
    // The process-wide shader compiler: created after the localization, deleted after the
    // render context's last message processing and before the render context itself. By
    // default the engine's compiler, installed as the process's instance; a compiler installed
    // before is kept and is not deleted here.
    virtual void CreateShaderCompiler();
    virtual void DeleteShaderCompiler();
    // The debug interface: set up for the window (its font atlas sent to the render context),
    // one frame around each gameplay frame, shut down first at shut-down.
    virtual void InitDebugInterface(void* inWindow) { (void)inWindow; }
    virtual void NewDebugFrame() {}
    virtual void SendDebugDrawData() {}
    virtual void ShutdownDebugInterface() {}
    // The debug interface's look at a window message; nonzero when it consumed it.
    virtual int HandleDebugWindowMessage(void* inWindow, uint32_t inMessage, uint64_t inFirst, int64_t inSecond)
    {
        (void)inWindow, (void)inMessage, (void)inFirst, (void)inSecond;
        return 0;
    }
    // The editor's frame, after the debug interface's frame began.
    virtual void UpdateEditor() {}
    // The generation context's production-rule program, right after its Init (the generation
    // context is the calling thread's current context).
    virtual void CompileProductionRules(QVContext& ioGeneration) { (void)ioGeneration; }
    // The render context's texture images, after every context's Init (render current).
    virtual void LoadTextureImages(QVContext& ioRender) { (void)ioRender; }
    // The physics kit's job threads of the gameplay context, stopped before the contexts stop.
    virtual void ShutdownPhysicsThreads() {}
    // Shut-down, after the contexts are gone: the pools and process-wide objects of the
    // entity, terrain, interior and physics code (the interior generator's pool, the
    // heightfield pools, the entity tables, the terrain and physics objects, the terrain node
    // pool), in that order, between the engine's own pools.
    virtual void StaticCleanups() {}

private:
    // The compiler CreateShaderCompiler made, which DeleteShaderCompiler deletes.
    class QVShaderCompiler* mpOwnedCompiler = nullptr;
};
