#include "entities/entity/QVEntityScriptValues.h"

#include "entities/QVObject.h"
#include "entities/entity/QVEntity.h"
#include "runtime/QVScriptVar.h"

#include <luabind/luabind.hpp>
#include <luabind/object.hpp>

bool QVScriptGetTransform(const QVScriptVar& inValue, QVTransform& outTransform)
{
    if (!inValue.IsUserData())
        return false;
    // The nothrow cast answers an empty optional for a userdata of any other class.
    const boost::optional<QVTransform*> transform = luabind::object_cast_nothrow<QVTransform*>(inValue.CopyLuaObject());
    if (!transform || !*transform)
        return false;
    outTransform = **transform;
    return true;
}

QVObject* QVScriptGetObject(const QVScriptVar& inValue)
{
    if (!inValue.IsUserData())
        return nullptr;
    const boost::optional<QVObject*> object = luabind::object_cast_nothrow<QVObject*>(inValue.CopyLuaObject());
    return object ? *object : nullptr;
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

bool QVScriptSetEntity(const QVScriptVar& ioTable, const char* inKey, QVEntity* inEntity)
{
    if (!ioTable.IsTable())
        return false;
    try
    {
        const luabind::object value(ioTable.GetState(), inEntity);
        QVScriptVar table = ioTable;
        table.SetTableValue(inKey, value);
        return true;
    }
    catch (const std::exception&)
    {
        // The state has no binding of the entity class.
        return false;
    }
}
