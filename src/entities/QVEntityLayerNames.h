#pragma once

// The interned names the entity kinds, components, movers and sensors compare with or send,
// beyond those of the entity itself (QVEntity.h), of the streams (QV_DO_NOT_SAVE), of the
// physics types and of the messages the render and generation contexts define. A name
// registered by several files is one and the same QVEnum: registering a text again gives the
// index it already has. Scripts, messages and data files use the same texts.

#include "runtime/core/QVEnum.h"

// Blend styles of render objects.
QV_ENUM(QV_BLEND_STYLE_ALPHA);
QV_ENUM(QV_BLEND_STYLE_ADD);
QV_ENUM(QV_BLEND_STYLE_SUBTRACT);
QV_ENUM(QV_BLEND_STYLE_MULTIPLY);

// Hit responses of projectiles and the laser weapon: "Hit" makes a projectile ask its script
// for "GetDamage".
inline const QVEnum QV_HIT_RESPONSE_HIT{"Hit"};
inline const QVEnum QV_HIT_RESPONSE_HIT_CONTINUE{"Hit Continue"};
inline const QVEnum QV_HIT_RESPONSE_IGNORE{"Ignore"};
inline const QVEnum QV_HIT_RESPONSE_REFLECT{"Reflect"};
inline const QVEnum QV_HIT_RESPONSE_BOUNCE{"Bounce"};

// Character actors: registered for scripts.
inline const QVEnum QV_CHAIR_ID{"ChairID"};

// Save tags of room and door entities.
QV_ENUM(QV_ROOM_ENTITY);
QV_ENUM(QV_DOOR_ENTITY);

// The fog the room pressure and fire components use when no other fog is set.
inline const QVEnum QV_ROOM_FOG_DEFAULT{"RoomFogDefault"};

// The two sensor kinds a vehicle mover reacts to.
QV_ENUM(AVOIDANCE_SENSOR);
QV_ENUM(PROXIMITY_SENSOR);

// The two item containers of an inventory and its equipment slots.
QV_ENUM(INVENTORY);
QV_ENUM(EQUIPMENT);
QV_ENUM(HEAD);
QV_ENUM(WEAPON);
QV_ENUM(TOOL);
QV_ENUM(BODY);

// States of the laser weapon and of the grapple hook.
QV_ENUM(QV_LASER_WEAPON_STATE_INACTIVE);
QV_ENUM(QV_LASER_WEAPON_STATE_FIRING);
QV_ENUM(QV_GRAPPLE_STATE_INACTIVE);
QV_ENUM(QV_GRAPPLE_STATE_FIRING);
QV_ENUM(QV_GRAPPLE_STATE_ATTACHING);
QV_ENUM(QV_GRAPPLE_STATE_PULLING);

// States of an inventory grid cell.
QV_ENUM(CLOSED);
QV_ENUM(OPEN);
QV_ENUM(BLOCKING);
QV_ENUM(OCCUPIED);
QV_ENUM(PLACING);
QV_ENUM(INVALID);
