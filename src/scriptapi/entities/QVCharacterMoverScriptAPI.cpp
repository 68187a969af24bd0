#include "scriptapi/core/QVScriptAPIParts.h"
#include "scriptapi/entities/QVCharacterMoverScript.h"

#include "entities/entity/QVEntityHost.h"
#include "entities/entity/actors/QVCharacterActor.h"
#include "entities/entity/actors/QVCharacterMover.h"
#include "runtime/script/QVScriptConverters.h"
#include "scriptapi/core/QVScriptInstances.h"

#include <luabind/luabind.hpp>

// The script class QVSystemCharacterMover: Reset and SetState of a character's mover. Scripts
// hold a handle naming the character; each call finds the character again and does nothing
// once it is gone.

namespace
{
struct QVCharacterMoverHandle
{
    QVID mCharacterID = QVID::None();
    // The registry of the character's host, where the character is found again.
    const QVEntityRegistry* mpRegistry = nullptr;

    QVCharacterMover* Resolve() const
    {
        QVEntity* entity = mCharacterID.IsValid() && mpRegistry ? mpRegistry->FindEntity(mCharacterID) : nullptr;
        QVCharacterActor* character = entity ? entity->AsCharacterActor() : nullptr;
        return character ? &character->GetCharacterMover() : nullptr;
    }
};

void Reset(const QVCharacterMoverHandle& inHandle)
{
    if (QVCharacterMover* mover = inHandle.Resolve())
        mover->Reset();
}

void SetState(const QVCharacterMoverHandle& inHandle, const luabind::object& inState)
{
    if (QVCharacterMover* mover = inHandle.Resolve())
        mover->SetState(QVScriptVar(inState));
}
} // namespace

luabind::object QVScriptCharacterMoverOf(lua_State* inState, const QVCharacterActor* inCharacter)
{
    if (!inCharacter)
        return QVScriptNil(inState);
    return luabind::object(inState, QVCharacterMoverHandle{inCharacter->GetID(), &inCharacter->GetHost()});
}

luabind::scope QVBindCharacterMoverClass()
{
    return luabind::class_<QVCharacterMoverHandle>("QVSystemCharacterMover").def("Reset", &Reset).def("SetState", &SetState);
}
