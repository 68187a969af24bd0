#pragma once

struct lua_State;

// Pushes a pointer to an engine object of a class that the script binding registers, so that
// engine code can hand such objects to scripts without seeing the binding library. The member
// is defined generically in QVScriptBoundPointerImpl.h; the binding file of each class that is
// passed to scripts by pointer instantiates it there once:
//     template struct QVScriptBoundPointer<QVStream>;
// A null pointer arrives in the script as nil; an object that a script class created arrives as
// its own script object; any other object as a userdata that refers to it without owning it.
// A class that the Lua state does not know fails with "Trying to use unregistered class".
template <typename T>
struct QVScriptBoundPointer
{
    static void Push(lua_State* inState, T* inObject);
};
