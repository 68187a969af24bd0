#pragma once

// Whether a class is bound in a Lua state yet. A value of a class the state does not know
// cannot be handed to its scripts (luabind refuses it with an error), so bindings that hand out
// the objects of another part's class check first. Binding files only.

#include <luabind/detail/class_registry.hpp>
#include <luabind/typeid.hpp>

#include <typeinfo>

template <typename T>
bool QVIsScriptClassRegistered(lua_State* inState)
{
    const luabind::detail::class_registry* registry = luabind::detail::class_registry::get_registry(inState);
    return registry && registry->find_class(luabind::type_id(typeid(T))) != nullptr;
}
