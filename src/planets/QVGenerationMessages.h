#pragma once

#include "runtime/core/QVEnum.h"

// The message types and names of the generation context. Arguments are listed in the order the
// handler reads them.

// Physics modes of the terrain built around the player.
QV_ENUM(QV_GENERATION_PHYSICS_MODE_WALK);
QV_ENUM(QV_GENERATION_PHYSICS_MODE_FLY);

// To generation: the staged planet work may run. No arguments.
QV_ENUM(QV_MSG_START_GENERATION);
// To generation: scene QVID, planet QVID, the planet's QVPlanetDef (a copy for this context).
QV_ENUM(QV_MSG_ADD_PLANET);
// To generation: scene QVID, planet QVID.
QV_ENUM(QV_MSG_REMOVE_PLANET);
// To generation: rebuild all terrain at the next pass. No arguments.
QV_ENUM(QV_MSG_RECREATE_TERRAIN);
// To generation: the physics mode (QVEnum) taken over at the next pass.
QV_ENUM(QV_MSG_SET_GENERATION_PHYSICS_MODE);
// To any context: back to the state after start-up (a savegame is being loaded). No arguments.
QV_ENUM(QV_MESSAGE_RESET_CONTEXT);
// To generation: a savegame was loaded; one more terrain pass once a planet is current.
QV_ENUM(QV_MSG_LOADING_SAVEGAME);
// To generation: entity QVID, generator name QVEnum, seed int, bounds path QVEnum, entrance
// path QVEnum. Answered by QV_MSG_ATTACH_INTERIOR_MAP.
QV_ENUM(QV_MSG_GENERATE_INTERIOR);
// To generation: generator name QVEnum, seed int, bounds path QVEnum, entrance path QVEnum.
// Always answered by QV_MSG_GENERATE_INTERIOR_AGENTS_COMPLETE.
QV_ENUM(QV_MSG_GENERATE_INTERIOR_AGENTS);
// To gameplay: the set-up generator (object; null when none could be made).
QV_ENUM(QV_MSG_GENERATE_INTERIOR_AGENTS_COMPLETE);
// To generation: planet QVID, source QVID, face position QVPreciseVector (u, v, 0), face int,
// inner radius float, outer radius float.
QV_ENUM(QV_MSG_ADD_PLANET_TERRAIN_FILTER);
// To generation: planet QVID, location QVID, height float.
QV_ENUM(QV_MSG_SET_PLANET_LOCATION_HEIGHT);
// To gameplay: total int, remaining int.
QV_ENUM(QVMSG_SET_GENERATION_PROGRESS);
// To gameplay: one generation pass is complete. No arguments.
QV_ENUM(QVMSG_SET_GENERATION_COMPLETE);
// To gameplay: entity QVID of the request, the new interior map (object).
QV_ENUM(QV_MSG_ATTACH_INTERIOR_MAP);
// To gameplay, from the planet work. Arguments: scene QVID, planet QVID, body object, int face,
// QVPreciseVector A, QVPreciseVector B, int level.
QV_ENUM(MESSAGE_ATTACH_PHYSICS);
// To gameplay. Arguments: scene QVID, planet QVID, body object.
QV_ENUM(MESSAGE_DETACH_PHYSICS);
// To gameplay. Arguments: scene QVID, planet QVID, heights object, int face, QVPreciseVector A
// (z is the node level), QVPreciseVector B, extra object.
QV_ENUM(QVMSG_SET_PLANET_HEIGHTS);
