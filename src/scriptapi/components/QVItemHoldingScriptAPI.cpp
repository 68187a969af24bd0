#include "scriptapi/core/QVScriptAPIParts.h"

#include "entities/components/holding/QVItemHoldingComponent.h"
#include "entities/entity/QVEntity.h"
#include "runtime/script/QVScriptConverters.h"
#include "scriptapi/components/QVComponentScriptHandles.h"

#include <luabind/luabind.hpp>

// The script class QVSystemItemHoldingComponent, bound on item holding handles
// (QVComponentScriptHandles.h). Every method finds its record first; a method of a handle whose
// record is gone does nothing and answers nil.

namespace
{
using HoldingHandle = QVComponentHandle<QVItemHoldingComponent>;

void SetHeldItem(const HoldingHandle& inHandle, lua_State* inState, const char* inHeldType, const char* inSlot,
                 QVID inID)
{
    QVScriptOnRecord(inState, inHandle, [&](QVItemHoldingComponent& ioRecord, QVEntity& ioOwner) {
        ioRecord.SetHeldItem(ioOwner, QVEnum(inHeldType), QVEnum(inSlot), inID);
        return luabind::object();
    });
}

// The script table of the entity shown in the slot, or nil.
luabind::object GetHeldItem(const HoldingHandle& inHandle, lua_State* inState, const char* inSlot)
{
    return QVScriptOnRecord(inState, inHandle, [&](QVItemHoldingComponent& ioRecord, QVEntity&) {
        return QVScriptInstanceOf(inState, ioRecord.FindShownEntity(QVEnum(inSlot)));
    });
}

// The class shown in the slot; "" for a slot the component does not have.
luabind::object GetHeldType(const HoldingHandle& inHandle, lua_State* inState, const char* inSlot)
{
    return QVScriptOnRecord(inState, inHandle, [&](QVItemHoldingComponent& ioRecord, QVEntity&) {
        const QVHoldingSlot* slot = ioRecord.FindSlot(QVEnum(inSlot));
        return luabind::object(inState, slot ? slot->mShownType.GetString().GetStd() : std::string());
    });
}
} // namespace

luabind::scope QVBindItemHoldingClass()
{
    return luabind::class_<HoldingHandle>("QVSystemItemHoldingComponent")
        .def("SetHeldItem", &SetHeldItem)
        .def("GetHeldItem", &GetHeldItem)
        .def("GetHeldType", &GetHeldType);
}
