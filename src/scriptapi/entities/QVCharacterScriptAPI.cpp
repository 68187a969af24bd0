#include "scriptapi/core/QVScriptAPIParts.h"

#include "entities/entity/actors/QVCharacterActor.h"
#include "runtime/script/QVScriptConverters.h"
#include "scriptapi/core/QVScriptInstances.h"
#include "scriptapi/entities/QVCharacterMoverScript.h"

#include <luabind/luabind.hpp>

// The script class QVSystemCharacter: the "Engine" of a character's instance, registered after
// QVSystemActor, its script base. Scripts read the character's movement mode and physics
// context, steer it through its mover's state table, request jumps, crouching and running, set
// its avoidance, ask what it sees and seat it. Entities handed back are their script tables (nil
// for none); the mover is a handle that names the character.

namespace
{
luabind::object GetAttentionEntity(const QVCharacterActor& inCharacter, lua_State* inState)
{
    return QVScriptInstanceOf(inState, inCharacter.GetAttentionEntity());
}

luabind::object GetCharacterMover(const QVCharacterActor& inCharacter, lua_State* inState)
{
    return QVScriptCharacterMoverOf(inState, &inCharacter);
}

void SetMoveState(QVCharacterActor& ioCharacter, const luabind::object& inState)
{
    ioCharacter.SetMoveState(QVScriptVar(inState));
}

void DisableAvoidanceForTargetIDs(QVCharacterActor& ioCharacter, const luabind::object& inIDs)
{
    ioCharacter.DisableAvoidanceForTargetIDs(QVScriptVar(inIDs));
}

luabind::object GetCurrentChair(const QVCharacterActor& inCharacter, lua_State* inState)
{
    return QVScriptInstanceOf(inState, inCharacter.GetCurrentChair());
}
} // namespace

luabind::scope QVBindCharacterClass()
{
    using C = QVCharacterActor;
    return luabind::class_<C, QVActor>("QVSystemCharacter")
        .def("GetMovementModeJetpack", &C::GetMovementModeJetpack)
        .def("GetCharacterPhysicsContext", &C::GetCharacterPhysicsContext)
        .def("GetAttentionEntity", &GetAttentionEntity)
        .def("GetCharacterMover", &GetCharacterMover)
        .def("SetMoveState", &SetMoveState)
        .def("SetWantsJump", &C::SetWantsJump)
        .def("SetWantsCrouch", &C::SetWantsCrouch)
        .def("SetRunning", &C::SetRunning)
        .def("SetAvoidance", &C::SetAvoidance)
        .def("DisableAvoidanceForTargetID", &C::DisableAvoidanceForTargetID)
        .def("DisableAvoidanceForTargetIDs", &DisableAvoidanceForTargetIDs)
        .def("IsSeeing", &C::IsSeeing)
        .def("IsSightTargetBlocked", &C::IsSightTargetBlocked)
        .def("GetMovementArrival", &C::GetMovementArrival)
        .def("GetCurrentChair", &GetCurrentChair)
        .def("ForceSitInChair", &C::ForceSitInChair);
}
