#include "entities/entity/QVEntityScriptValues.h"

#include "entities/QVContactPoint.h"
#include "entities/QVObject.h"
#include "entities/entity/QVEntity.h"
#include "entities/entity/QVScriptEntityHandle.h"
#include "entities/entity/QVWorldspaceEntity.h"
#include "entities/entity/actors/QVActor.h"
#include "runtime/script/QVScriptBoundPointerImpl.h"
#include "runtime/script/QVScriptVar.h"

#include <luabind/luabind.hpp>
#include <luabind/object.hpp>

// Contacts go to the collision hooks of projectile scripts by pointer.
template struct QVScriptBoundPointer<QVContactPoint>;

bool QVScriptGetTransform(const QVScriptVar& inValue, QVTransform& outTransform)
{
    if (!inValue.IsUserData())
        return false;
    try
    {
        const QVTransform* transform = luabind::object_cast<QVTransform*>(inValue.CopyLuaObject());
        if (!transform)
            return false;
        outTransform = *transform;
        return true;
    }
    catch (const std::exception&)
    {
        // A userdata of another class.
        return false;
    }
}

QVObject* QVScriptGetObject(const QVScriptVar& inValue)
{
    if (!inValue.IsUserData())
        return nullptr;
    try
    {
        return luabind::object_cast<QVObject*>(inValue.CopyLuaObject());
    }
    catch (const std::exception&)
    {
        return nullptr;
    }
}

void QVScriptSetTransform(QVScriptVar& ioTable, const char* inKey, const QVTransform& inTransform)
{
    if (!ioTable.IsTable())
        return;
    try
    {
        // A value copy: the script never holds a pointer into an entity.
        const luabind::object value(ioTable.GetState(), inTransform);
        ioTable.SetTableValue(inKey, value);
    }
    catch (const std::exception&)
    {
        // The state has no binding of the transform class: the key stays unset.
    }
}

namespace
{
// table[inKey] = the object as its bound class (its most derived bound class when that is
// registered); false when the state has no binding of T.
template <class T>
bool SetBound(const QVScriptVar& ioTable, const char* inKey, T* inObject)
{
    try
    {
        const luabind::object value(ioTable.GetState(), inObject);
        QVScriptVar table = ioTable;
        table.SetTableValue(inKey, value);
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}
} // namespace

bool QVScriptSetEntity(const QVScriptVar& ioTable, const char* inKey, QVEntity* inEntity)
{
    if (!ioTable.IsTable())
        return false;
    // A worldspace goes to scripts as its own class (its subclasses have none of their own), an
    // actor as its own class or, when its kind is bound, as that (a character as a character);
    // a state without those bindings gets it as a plain entity.
    if (QVWorldspaceEntity* worldspace = inEntity ? inEntity->AsWorldspaceEntity() : nullptr)
    {
        if (SetBound(ioTable, inKey, worldspace))
            return true;
    }
    else if (QVActor* actor = inEntity ? inEntity->AsActor() : nullptr)
    {
        if (SetBound(ioTable, inKey, actor))
            return true;
    }
    // False when the state has no binding of the entity class.
    return SetBound(ioTable, inKey, inEntity);
}
