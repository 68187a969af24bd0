#pragma once

#include "content/manager/QVAssetMessages.h"
#include "entities/entity/QVAnchorObject.h"
#include "entities/entity/QVCameraEntity.h"
#include "entities/entity/QVEntity.h"
#include "entities/entity/QVRoomEntity.h"
#include "entities/physics/bodies/QVPhysicsObject.h"
#include "planets/QVGenerationMessages.h"
#include "runtime/core/QVEnum.h"

// The message types the render context handles, besides those declared with their senders
// below it (entities, the generation context, the content manager), and those it sends to the
// gameplay context. Arguments are listed
// with the handlers (QVRenderContextMirror.cpp, QVRenderContextViewMessages.cpp).

// What the gameplay context and its scenes send. No arguments.
QV_ENUM(QVMSG_SAVE_SCREENSHOT);
// Arguments: current scene QVID (invalid when none), float frame time, int frame number.
QV_ENUM(QV_MSG_SET_TIME_DELTA);
// No arguments.
QV_ENUM(QV_MSG_INVALIDATE_PLANET_TASKS);

// Scenes. QV_MSG_ADD_ANCHOR comes with the anchor object, QV_MSG_ADD_ROOM with the room
// entity, MESSAGE_ATTACH_CAMERA and MESSAGE_SET_CAMERA_TRANSFORM with the camera entity.
// Argument: the new current scene's QVID (invalid when none).
QV_ENUM(QV_MSG_SET_CURRENT_SCENE);
// A scene announces itself to the render context / leaves it (arguments with the handlers).
QV_ENUM(QV_MSG_ADD_SCENE);
QV_ENUM(QV_MESSAGE_REMOVE_SCENE);
// The scene's camera actor, whose anchor or planet the render side centres on. Arguments: scene
// QVID, camera actor QVID.
QV_ENUM(MESSAGE_SET_CURRENT_PLAYER);
// The scene's ambient light. Arguments: scene QVID, QVVector (r, g, b).
QV_ENUM(QVMSG_SET_SCENE_AMBIENT_LIGHT);
// The fog record the scene's own volume is drawn in (the editor's fog preview). Arguments: scene
// QVID, fog name QVEnum (the empty name: no fog).
QV_ENUM(QVMSG_SET_SCENE_FOG);
QV_ENUM(QV_MSG_SET_ADDITIONAL_SCENE);
// Views of the scene mirror.
QV_ENUM(QV_MSG_ADD_INTERIOR);
QV_ENUM(QV_MSG_ADD_PORTAL);
QV_ENUM(QV_MSG_INIT_PORTAL);
QV_ENUM(QV_MSG_SET_PORTAL_OPEN);
QV_ENUM(MESSAGE_STORE_OBJECT_ID);
QV_ENUM(MESSAGE_UNSTORE_OBJECT_ID);
QV_ENUM(MESSAGE_ATTACH_PLANET_FEATURE);
QV_ENUM(MESSAGE_DETACH_ENTITY_OBJECT);
QV_ENUM(MESSAGE_DETACH_OBJECT);
QV_ENUM(MESSAGE_DETACH_TERRAIN);
QV_ENUM(QVMSG_SET_SCENE_DIR_LIGHT);
// Objects, particles, lights and rooms (those an entity or a room sends are declared with
// QVEntity and QVRoomEntity).
QV_ENUM(QV_MESSAGE_UPDATE_BEAM);
QV_ENUM(QV_MESSAGE_PLAY_BEAM_ANIMATION);
QV_ENUM(QV_MSG_SET_SKYBOX_CONTROL);
QV_ENUM(QV_MSG_SET_INTERIOR_LIGHT_OVERRIDE);
QV_ENUM(QV_MSG_SET_PARTICLE_MATERIALS);
QV_ENUM(QV_MSG_SET_OBJECT_COLOR);
QV_ENUM(QV_MSG_UPDATE_INTERIOR_VIEW);
QV_ENUM(QV_MSG_SET_BLUR_IN);
QV_ENUM(QV_MSG_SET_BLUR_OUT);
// Menus and tile elements.
QV_ENUM(QV_MESG_ADD_MENU);
QV_ENUM(QV_MESG_REMOVE_MENU);
QV_ENUM(MSG_UPDATE_TILE_ELEMENT);
QV_ENUM(MSG_UPDATE_TILE_INDICATOR);
QV_ENUM(MSG_REMOVE_TILE_ELEMENT);
QV_ENUM(MSG_UPDATE_TILE_DISPLAY);
QV_ENUM(QVMSG_SET_TILE_RENDER_STYLE);
QV_ENUM(MSG_SET_TILE_TEXT);
QV_ENUM(QVMSG_SET_MENU_DOCUMENT);
// Textures, console, debug interface, shaders and planet texture work.
QV_ENUM(QV_MSG_SET_TEXTURE_ID);
QV_ENUM(MESSAGE_SET_CONSOLE_LINES);
QV_ENUM(QV_GENERATE_TEXTURE);
QV_ENUM(QV_DEBUG_TEXTURE);
QV_ENUM(QV_RELOAD_SHADERS);
QV_ENUM(QV_MSG_GENERATE_PLANET_HEIGHTMAP);
QV_ENUM(QV_MSG_GENERATE_PLANET_NORMALS);
QV_ENUM(QV_MSG_CLEAR_PLANET_NORMALS);
QV_ENUM(QV_MSG_GENERATE_PLANET_HEIGHT_POS);
QV_ENUM(QV_MSG_GENERATE_PLANET_DIFFUSEMAP);
QV_ENUM(QV_MSG_DESTROY_PLANET_DIFFUSEMAP);
QV_ENUM(QV_MSG_IMGUI_FONT_TEXTURE_DATA);
QV_ENUM(QV_MSG_IMGUI_DRAW_DATA);

// The name of the pooled terrain geometries that MESSAGE_DETACH_TERRAIN returns to the pool.
QV_ENUM(QV_TERRAIN_GEOMETRY_NAME);

// What the render context sends to the gameplay context.
// Arguments: QVString texture name, texture object.
QV_ENUM(QV_MSG_DEBUG_TEXTURE_GENERATED);
// No arguments.
QV_ENUM(MSG_RENDER_SCRIPTS_RELOADED);
// Argument: int count of render-side planet work.
QV_ENUM(QVMSG_SET_GENERATION_RENDER_PROGRESS);
