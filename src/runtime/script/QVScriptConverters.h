#pragma once

// How the engine's own value types cross the script boundary: luabind converters for QVString,
// QVScriptVar and QVID, and the pointer extraction that lets luabind hold objects through a
// QVSmartReference. Only script binding files include this header: it brings in luabind.
//
// Every file that lets luabind convert one of these types must include this header before the
// conversion: a file that did not would build luabind's generic converter under the same name
// as the one here, and the linker would keep either.

#include "runtime/containers/QVSmartReference.h"
#include "runtime/core/QVID.h"
#include "runtime/script/QVScriptVar.h"
#include "runtime/text/QVString.h"

#include <luabind/luabind.hpp>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

// luabind finds the object behind a counted holder through this (argument-dependent lookup).
template <typename T>
T* get_pointer(const QVSmartReference<T>& inReference)
{
    return inReference.Get();
}

// A script number as an identifier: rounded to the nearest integer, ties to the even neighbour.
// Only 0 to 4294967294 are identifiers; anything else (negative, beyond 32 bits, not a number)
// would wrap or use up the identifier counter, so it is refused. True with outValue set when
// the number is an identifier.
inline bool QVScriptNumberToID(double inNumber, uint32_t& outValue)
{
    // nearbyint rounds in the current mode, which the engine never changes from to-nearest-even.
    const double rounded = std::nearbyint(inNumber);
    if (!(rounded >= 0.0 && rounded < static_cast<double>(QVID::QV_ID_EXHAUSTED)))
        return false;
    outValue = static_cast<uint32_t>(rounded);
    return true;
}

namespace luabind
{
// QVString: a string only (never a number), its bytes with their length, zero bytes included.
template <>
struct default_converter<QVString> : native_converter_base<QVString>
{
    static int compute_score(lua_State* inState, int inIndex)
    {
        return lua_type(inState, inIndex) == LUA_TSTRING ? 0 : -1;
    }

    QVString from(lua_State* inState, int inIndex)
    {
        size_t length = 0;
        const char* text = lua_tolstring(inState, inIndex, &length);
        return QVString(text, length);
    }

    void to(lua_State* inState, const QVString& inValue)
    {
        lua_pushlstring(inState, inValue.c_str(), static_cast<size_t>(inValue.Length()));
    }
};

template <>
struct default_converter<QVString const> : default_converter<QVString>
{
};

template <>
struct default_converter<QVString const&> : default_converter<QVString>
{
};

template <>
struct default_converter<QVString&&> : default_converter<QVString>
{
};

// QVScriptVar: any value, nil included, held by a new registry reference of the calling
// state; to scripts the referenced value itself, nil for an empty variable.
template <>
struct default_converter<QVScriptVar> : native_converter_base<QVScriptVar>
{
    static int compute_score(lua_State*, int) { return 0; }

    QVScriptVar from(lua_State* inState, int inIndex) { return QVScriptVar(inState, inIndex); }

    void to(lua_State* inState, const QVScriptVar& inValue)
    {
        if (inValue.IsEmpty())
            lua_pushnil(inState);
        else
            inValue.Push(inState);
    }
};

template <>
struct default_converter<QVScriptVar const> : default_converter<QVScriptVar>
{
};

template <>
struct default_converter<QVScriptVar const&> : default_converter<QVScriptVar>
{
};

template <>
struct default_converter<QVScriptVar&&> : default_converter<QVScriptVar>
{
};

// QVID: a number only, rounded to the nearest integer (ties to even) and made an identifier,
// which raises the process-wide counter above it; to scripts the identifier as its unsigned
// value, so every identifier (2147483648 and above too) comes back as the same identifier. A
// number outside the identifier range raises a script error.
template <>
struct default_converter<QVID> : native_converter_base<QVID>
{
    static int compute_score(lua_State* inState, int inIndex)
    {
        return lua_type(inState, inIndex) == LUA_TNUMBER ? 0 : -1;
    }

    QVID from(lua_State* inState, int inIndex)
    {
        const double number = lua_tonumber(inState, inIndex);
        uint32_t value = 0;
        if (!QVScriptNumberToID(number, value))
        {
            // luabind turns the exception into a script error with this text; the bound
            // function is not called.
            char text[64];
            std::snprintf(text, sizeof(text), "%.17g", number);
            throw std::runtime_error(std::string("Not an identifier (0 to 4294967294): ") + text);
        }
        return QVID(value);
    }

    void to(lua_State* inState, const QVID& inValue)
    {
        lua_pushnumber(inState, static_cast<lua_Number>(inValue.GetValue()));
    }
};

template <>
struct default_converter<QVID const> : default_converter<QVID>
{
};

template <>
struct default_converter<QVID const&> : default_converter<QVID>
{
};

template <>
struct default_converter<QVID&&> : default_converter<QVID>
{
};
} // namespace luabind
