/*
 * Gathers the current scene and its crate, ball and reference entity afresh on each call, caching
 * nothing.
 */
#include "main/QVStartScene.h"

#include "main/QVRealGameFixture.h"

#include "entities/entity/QVEntity.h"
#include "game/QVGameplayContext.h"
#include "game/scene/QVScene.h"

StartEntities FindStartEntities()
{
    StartEntities found;
    found.scene = Gameplay().GetCurrentScene();
    // With no current scene, the lookups are skipped and found.scene stays null.
    if (found.scene)
    {
        found.crate = FindEntity(*found.scene, "Crate");
        found.ball = FindEntity(*found.scene, "Ball");
        found.viewer = found.scene->GetReferenceEntity();
    }
    return found;
}
