#pragma once

// The pieces of the common registration chain that live in files of their own. Binding files
// only: luabind's scope is part of the signature.

#include <luabind/scope.hpp>

// QVVector then QVPreciseVector.
luabind::scope QVBindVectorClasses();
// The gameplay context's scene class QVSystemScene; installs the scene's script hooks.
luabind::scope QVBindSceneClass();
// The gameplay context's global functions (RegenerateTerrain, the component getters,
// QVGetTextRenderSize).
luabind::scope QVBindGameplayGlobals();
// The component getters: QVGetInventory, QVGetPlayerEquipment, QVGetPlayerStats,
// QVGetPlayerEnergy, QVGetItemHoldingComponent (entity -> handle or nil).
luabind::scope QVBindComponentGlobals();
// The script class QVSystemInventory (inventory handles).
luabind::scope QVBindInventoryClass();
// The script classes QVSystemPlayerEquipment and QVSystemPlayerEnergy (their handles).
luabind::scope QVBindEquipmentClasses();
// The script class QVSystemItemHoldingComponent (item holding handles).
luabind::scope QVBindItemHoldingClass();
// The script class QVSystemPlayerStats (handles to the stats of an equipment record).
luabind::scope QVBindPlayerStatsClass();
// The gameplay context's System namespace: the four parts below, in this order.
luabind::scope QVBindGameplaySystem();
// System: scenes, entities and actors.
luabind::scope QVBindSystemScenes();
// System: game flow, savegames and time.
luabind::scope QVBindSystemFlow();
// System: options, persistent information, content and debugging.
luabind::scope QVBindSystemContent();
// System: files, downloads and the operating system.
luabind::scope QVBindSystemFiles();
// The script class QVEntity (the gameplay context's entities).
luabind::scope QVBindEntityClass();
// The script class QVSystemWorldspace (worldspace entities; after QVEntity, its base).
luabind::scope QVBindWorldspaceClass();
// The script class QVSystemPlanet (planet entities; after QVSystemWorldspace, its base).
luabind::scope QVBindPlanetClass();
// The script class QVTransform: placements scripts make, copy and combine.
luabind::scope QVBindTransformClass();
// The script class QVDate: points in time.
luabind::scope QVBindDateClass();
// The script class QVInput with the input actions as its constants.
luabind::scope QVBindInputClass();
// The script class QVObject: scene-graph nodes, the script base of the entities.
luabind::scope QVBindObjectClass();
// The script class QVSystemCamera (camera entities), a subclass of QVEntity.
luabind::scope QVBindCameraClass();
// The script class QVSystemGetLaserWeaponComponent (laser weapon handles).
luabind::scope QVBindLaserWeaponClass();
// The script classes QVSystemRoom and QVSystemDoor (interior rooms and doors), subclasses of
// QVEntity.
luabind::scope QVBindRoomClass();
luabind::scope QVBindInteriorClass();
luabind::scope QVBindDoorClass();
// The script class QVSystemProjectile (projectiles), a subclass of QVEntity.
luabind::scope QVBindProjectileClass();
// The script class QVSystemStream (the streams of the save and load callbacks).
luabind::scope QVBindStreamClass();
// The script class QVInteriorGen (interior generators made by System.CreateInteriorGen).
luabind::scope QVBindInteriorGenClass();
// The script class QVInteriorMap (maps scripts build, copy and fill from generators).
luabind::scope QVBindInteriorMapClass();
// The script class QVInteriorDrawing (the build-mode editor of an interior map).
luabind::scope QVBindInteriorDrawingClass();
// The script class QVSystemMenuSystem (a scene's menu system; the menus subsystem until the
// menus are built).
luabind::scope QVBindMenuSystemClass();
// The script class QVSystemTile (menu tiles).
luabind::scope QVBindTileClass();
// The script class QVSystemContactPoint (read-only contacts of collisions and sensing).
luabind::scope QVBindContactPointClass();
// The render context's System functions of its script passes: CreateRenderPass,
// DestroyRenderPass, RenderSinglePass, SetTexture.
luabind::scope QVBindRenderPassFunctions();
// The render context's script class SystemRenderPass (checked handles of its script passes).
luabind::scope QVBindRenderPassClass();
// The gameplay context's Profile namespace: the player profile's three tables.
luabind::scope QVBindProfileNamespace();
// The gameplay context's Input namespace: the gamepad's vibration.
luabind::scope QVBindInputNamespace();
// The gameplay context's Audio namespace: music and sounds through the game's audio.
luabind::scope QVBindAudioNamespace();
// The gameplay context's Interior namespace: maps, bounds, entity types, tilesets and lights
// through the game's interiors.
luabind::scope QVBindInteriorNamespace();
// The script class QVSystemActor (actor entities; after QVEntity, its base).
luabind::scope QVBindActorClass();
// The script class QVSystemCharacter (character actors; after QVSystemActor, its base).
luabind::scope QVBindCharacterClass();
// The script class QVSystemCharacterMover (handles to a character's mover).
luabind::scope QVBindCharacterMoverClass();
// The script classes QVSystemVehicle (vehicle actors) and QVSystemVehicleMover (handles to a
// vehicle's mover).
luabind::scope QVBindVehicleClasses();
// The script class QVSystemSenseResult (copies of a sensor object's result).
luabind::scope QVBindSenseResultClass();
