#pragma once

#include "runtime/text/QVString.h"

#include <cstdint>
#include <variant>

class QVScriptVar;

// A named plain value (number, text or boolean) held outside any Lua state. A QVScriptVar
// belongs to one context's Lua state and thread; a free value is copied into messages, crosses
// to another context and is turned back into a Lua value there with StoreInTable. It holds no
// reference into any Lua state, so it may outlive every context.
class QVScriptFreeVar
{
public:
    // The kinds of value, in the order of the tagged union.
    static constexpr int32_t QV_KIND_NUMBER = 0;
    static constexpr int32_t QV_KIND_TEXT = 1;
    static constexpr int32_t QV_KIND_BOOL = 2;

    // Empty name, the number 0.
    QVScriptFreeVar() = default;
    // Takes a number, a string or a boolean. Any other value (nil, a table, a function, a
    // userdata, an empty variable) is reported with the name and leaves the number 0.
    // Runs on the thread of the value's context.
    QVScriptFreeVar(const char* inName, const QVScriptVar& inValue);

    const QVString& GetName() const { return mName; }
    // QV_KIND_NUMBER, QV_KIND_TEXT or QV_KIND_BOOL.
    int32_t GetKind() const { return static_cast<int32_t>(mValue.index()); }

    // A number as "%f", the text itself, a boolean as the digit 1 or 0.
    QVString ToString() const;
    // inTable[name] = the value (number, string or boolean) through the script setters, which
    // report a variable that is not a table. Runs on the thread of the table's context.
    void StoreInTable(QVScriptVar& ioTable) const;

private:
    QVString mName;
    std::variant<double, QVString, bool> mValue{0.0};
};
