#pragma once

// How scripts hold entities: never as plain pointers, always through a handle that keeps the
// entity's life token (QVEntity::GetLifeToken) beside the pointer and gives the entity only
// while the token is alive. luabind keeps the handle as the holder of each script object made
// from an entity and asks it at every call, so a script that keeps an entity (a local copy of
// "Engine", a result of GetClosestActor) past the entity's end gets a script error naming the
// call instead of a call into freed memory; casts of such an object to an entity (the engine's
// reads of "Engine") give null.
//
// Only script binding files include this header: it brings in luabind. Every file that
// converts an entity pointer for luabind must include it (QVEntity.h declares the converters,
// so a file that does not fails to compile).

#include "entities/entity/QVEntity.h"
#include "runtime/containers/QVLifeToken.h"
#include "runtime/containers/QVSmartReference.h"

#include <luabind/luabind.hpp>

template <class T>
class QVScriptEntityHandle
{
public:
    explicit QVScriptEntityHandle(T* inEntity) : mpEntity(inEntity), mpToken(&inEntity->GetLifeToken()) {}

    // The entity while it lives, else null.
    T* Get() const { return mpToken->IsAlive() ? mpEntity : nullptr; }

private:
    T* mpEntity;
    QVSmartReference<QVLifeToken> mpToken;
};

// luabind reaches the object behind a holder through this (argument-dependent lookup).
template <class T>
T* get_pointer(const QVScriptEntityHandle<T>& inHandle)
{
    return inHandle.Get();
}

namespace luabind
{
// An entity pointer to scripts: nil for null, else a new script object holding the entity
// through a handle. From scripts: as luabind's pointer converters (the handle's cast answers no
// match once the entity is gone).
template <class T>
struct default_converter<T*, std::enable_if_t<QVIsScriptEntity<T> && !std::is_const_v<T>>> : detail::pointer_converter
{
    using detail::pointer_converter::apply;

    void apply(lua_State* inState, T* inEntity)
    {
        if (!inEntity)
        {
            lua_pushnil(inState);
            return;
        }
        detail::make_instance(inState, QVScriptEntityHandle<T>(inEntity));
    }
};

template <class T>
struct default_converter<T const*, std::enable_if_t<QVIsScriptEntity<T>>> : detail::const_pointer_converter
{
    using detail::const_pointer_converter::apply;

    void apply(lua_State* inState, T const* inEntity)
    {
        if (!inEntity)
        {
            lua_pushnil(inState);
            return;
        }
        detail::make_instance(inState, QVScriptEntityHandle<T const>(inEntity));
    }
};

// The same for the pointer as a constant value (luabind::object(state, pointer) pushes it so).
template <class T>
struct default_converter<T* const, std::enable_if_t<QVIsScriptEntity<T> && !std::is_const_v<T>>> : default_converter<T*>
{
};

template <class T>
struct default_converter<T const* const, std::enable_if_t<QVIsScriptEntity<T>>> : default_converter<T const*>
{
};
} // namespace luabind
