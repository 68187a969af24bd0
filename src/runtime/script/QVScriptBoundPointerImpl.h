#pragma once

// The generic definition behind QVScriptBoundPointer. Only script binding files include this
// header: it brings in luabind.

#include "runtime/script/QVScriptBoundPointer.h"

#include <luabind/luabind.hpp>

template <typename T>
void QVScriptBoundPointer<T>::Push(lua_State* inState, T* inObject)
{
    if (!inObject)
    {
        lua_pushnil(inState);
        return;
    }
    luabind::detail::convert_to_lua(inState, inObject);
}
