/*
 * Fills a script state with all that gameplay scripts can call. It runs the common registration
 * first, then registers one bind function's scope after another into the global table. The order
 * of the statements is the order of registration, and luabind needs a base class registered before
 * the classes derived from it, so a new class has to go below its base.
 */
#include "scriptapi/core/QVScriptAPI.h"

#include "runtime/core/QVErrorReporter.h"
#include "runtime/script/QVScript.h"
#include "scriptapi/core/QVScriptAPIParts.h"

#include <luabind/luabind.hpp>

#include <exception>

// The gameplay context's script interface: the common interface first, then the gameplay
// context's own part: its global functions, the System namespace, the Input, Interior,
// Audio and Profile namespaces, then the classes, each after its script base, the menu tile
// last of all.

void QVRegisterGameplayScriptAPI(QVScript& ioScript)
{
    // Reports its own registration failures instead of throwing them, so the gameplay part below
    // is still tried after one.
    QVRegisterCommonScriptAPI(ioScript);
    lua_State* state = ioScript.GetState();
    if (!state)
        return;
    // One try covers the whole sequence, so the first exception ends it. If QVBindSceneClass
    // throws, everything up to the transform class stays registered, while the scene class and all
    // below it are absent; the script state remains in use with that partial interface.
    try
    {
        luabind::module(state)[(QVBindGameplayGlobals())];
        luabind::module(state)[(QVBindGameplaySystem())];
        luabind::module(state)[(QVBindInputNamespace())];
        luabind::module(state)[(QVBindInteriorNamespace())];
        luabind::module(state)[(QVBindAudioNamespace())];
        luabind::module(state)[(QVBindProfileNamespace())];
        luabind::module(state)[(QVBindDateClass())];
        luabind::module(state)[(QVBindInputClass())];
        luabind::module(state)[(QVBindObjectClass())];
        luabind::module(state)[(QVBindTransformClass())];
        luabind::module(state)[(QVBindSceneClass())];
        luabind::module(state)[(QVBindEntityClass())];
        luabind::module(state)[(QVBindWorldspaceClass())];
        luabind::module(state)[(QVBindPlanetClass())];
        luabind::module(state)[(QVBindContactPointClass())];
        luabind::module(state)[(QVBindCameraClass())];
        luabind::module(state)[(QVBindProjectileClass())];
        luabind::module(state)[(QVBindRoomClass())];
        luabind::module(state)[(QVBindInteriorClass())];
        luabind::module(state)[(QVBindDoorClass())];
        luabind::module(state)[(QVBindStreamClass())];
        luabind::module(state)[(QVBindInteriorGenClass())];
        luabind::module(state)[(QVBindInteriorMapClass())];
        luabind::module(state)[(QVBindInteriorDrawingClass())];
        luabind::module(state)[(QVBindMenuSystemClass())];
        luabind::module(state)[(QVBindInventoryClass())];
        luabind::module(state)[(QVBindEquipmentClasses())];
        luabind::module(state)[(QVBindItemHoldingClass())];
        luabind::module(state)[(QVBindLaserWeaponClass())];
        luabind::module(state)[(QVBindPlayerStatsClass())];
        luabind::module(state)[(QVBindActorClass())];
        luabind::module(state)[(QVBindCharacterClass())];
        luabind::module(state)[(QVBindCharacterMoverClass())];
        luabind::module(state)[(QVBindSenseResultClass())];
        luabind::module(state)[(QVBindVehicleClasses())];
        luabind::module(state)[(QVBindTileClass())];
    }
    catch (const std::exception& exception)
    {
        QV_REPORT_ERROR(QVString("Registering the gameplay script interface failed: ") + exception.what());
    }
}
