#pragma once

#include "planets/QVGenerationMessages.h"
#include "runtime/QVEnum.h"

// The generation context's messages (progress, completion, interiors, the context reset) are
// declared with its other messages in planets/QVGenerationMessages.h.

// The message types the gameplay context handles, and those the game object and the gameplay
// context send to the other contexts.

// From the generation context's planet work. Arguments: scene QVID, planet QVID, body object,
// int face, QVPreciseVector A, QVPreciseVector B, int level.
QV_ENUM(MESSAGE_ATTACH_PHYSICS);
// Arguments: scene QVID, planet QVID, body object.
QV_ENUM(MESSAGE_DETACH_PHYSICS);
// Arguments: scene QVID, planet QVID, heights object, int face, QVPreciseVector A (z is the
// node level), QVPreciseVector B, extra object.
QV_ENUM(QVMSG_SET_PLANET_HEIGHTS);
// From the render context. Arguments: QVString texture name, texture object.
QV_ENUM(QV_MSG_DEBUG_TEXTURE_GENERATED);
// From the render context, no arguments.
QV_ENUM(MSG_RENDER_SCRIPTS_RELOADED);
// Argument: int count of render-side planet work.
QV_ENUM(QVMSG_SET_GENERATION_RENDER_PROGRESS);

// Sent to the render context.
// No arguments.
QV_ENUM(QVMSG_SAVE_SCREENSHOT);
// Arguments: current scene QVID (invalid when none), float frame time, int frame number.
QV_ENUM(QV_MSG_SET_TIME_DELTA);
// No arguments.
QV_ENUM(QV_MSG_INVALIDATE_PLANET_TASKS);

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
