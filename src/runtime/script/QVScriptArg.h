#pragma once

#include "runtime/containers/QVVectorT.h"
#include "runtime/script/QVScriptBoundPointer.h"
#include "runtime/text/QVString.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

struct lua_State;
class QVScriptVar;
namespace luabind
{
namespace adl
{
class object;
}
using adl::object;
} // namespace luabind

// One engine value on its way into a Lua state: a call argument, a table key or a value to
// store. It only refers to the value it was made from, so it lives inside the expression that
// makes it (QVScript::CallFunction(function, "name", 2.0f, position)) and is never stored.
//
// Conversions: text as a string (a null pointer as nil); bool as a boolean; integers, floats and
// doubles as numbers; a QVVector as a new bound vector object holding a copy; a QVScriptVar or
// a luabind object as the same Lua value; a pointer to an object of a bound class through
// QVScriptBoundPointer (a null pointer as nil).
class QVScriptArg
{
public:
    QVScriptArg(std::nullptr_t) : mKind(Kind::QV_NIL) {}
    QVScriptArg(const char* inText) : mKind(inText ? Kind::QV_TEXT : Kind::QV_NIL), mpText(inText) {}
    QVScriptArg(const QVString& inText) : mKind(Kind::QV_STRING), mpValue(&inText) {}
    QVScriptArg(bool inValue) : mKind(Kind::QV_BOOL), mBool(inValue) {}
    QVScriptArg(int32_t inValue) : mKind(Kind::QV_NUMBER), mNumber(inValue) {}
    QVScriptArg(uint32_t inValue) : mKind(Kind::QV_NUMBER), mNumber(inValue) {}
    QVScriptArg(float inValue) : mKind(Kind::QV_NUMBER), mNumber(inValue) {}
    QVScriptArg(double inValue) : mKind(Kind::QV_NUMBER), mNumber(inValue) {}
    QVScriptArg(const QVVector& inValue) : mKind(Kind::QV_VECTOR), mpValue(&inValue) {}
    QVScriptArg(const QVScriptVar& inValue) : mKind(Kind::QV_SCRIPT_VAR), mpValue(&inValue) {}
    QVScriptArg(const luabind::object& inValue) : mKind(Kind::QV_OBJECT), mpValue(&inValue) {}

    // An object of a class that the script binding registers, passed by pointer.
    template <typename T>
    QVScriptArg(T* inObject)
        : mKind(inObject ? Kind::QV_POINTER : Kind::QV_NIL), mpValue(inObject), mpPushPointer(&PushPointer<T>)
    {
        static_assert(std::is_class_v<std::remove_cv_t<T>>, "only objects of bound classes go to scripts by pointer");
    }

    // Pushes the Lua value on the stack of inState, which must belong to the same Lua state as
    // any script value given. Converting a vector or an object of a class the state does not
    // know throws std::runtime_error("Trying to use unregistered class"); callers catch it.
    void Push(lua_State* inState) const;

    // True for a QVScriptVar or luabind object: the setters report those from a site of their own.
    bool IsScriptValue() const { return mKind == Kind::QV_SCRIPT_VAR || mKind == Kind::QV_OBJECT; }
    bool IsNil() const { return mKind == Kind::QV_NIL; }

private:
    enum class Kind : uint8_t
    {
        QV_NIL,
        QV_TEXT,
        QV_STRING,
        QV_BOOL,
        QV_NUMBER,
        QV_VECTOR,
        QV_SCRIPT_VAR,
        QV_OBJECT,
        QV_POINTER,
    };

    template <typename T>
    static void PushPointer(lua_State* inState, const void* inObject)
    {
        QVScriptBoundPointer<std::remove_cv_t<T>>::Push(inState, static_cast<std::remove_cv_t<T>*>(const_cast<void*>(inObject)));
    }

    Kind mKind;
    union
    {
        const char* mpText;
        bool mBool;
        double mNumber;
        const void* mpValue;
    };
    void (*mpPushPointer)(lua_State*, const void*) = nullptr;
};
