#pragma once

// How the character mover reaches scripts: as a handle that names its character, resolved on
// every call, so a script that keeps it after its character went holds nothing live. Binding
// files only: luabind's objects are part of the signature.

#include <luabind/object.hpp>

class QVCharacterActor;

// A new QVSystemCharacterMover handle of the character's mover; nil without a character.
luabind::object QVScriptCharacterMoverOf(lua_State* inState, const QVCharacterActor* inCharacter);
