#include "rules/values/QVSLScriptConversion.h"

#include "rules/values/QVSLTable.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/script/QVLuaAccess.h"
#include "runtime/script/QVLuaStackGuard.h"
#include "runtime/script/QVScriptArg.h"
#include "runtime/script/QVScriptVar.h"

#include <exception>

namespace
{
bool ConvertToAtom(const QVScriptVar& inValue, QVSLAtom& outAtom, int32_t inDepth)
{
    switch (inValue.GetType())
    {
    case QVScriptVar::QV_TYPE_NIL:
        outAtom = QVSLAtom();
        return true;
    case QVScriptVar::QV_TYPE_BOOLEAN:
        outAtom = QVSLAtom::MakeBool(inValue.AsBool(false));
        return true;
    case QVScriptVar::QV_TYPE_NUMBER:
        outAtom = QVSLAtom::MakeNumber(inValue.AsDouble(0.0));
        return true;
    case QVScriptVar::QV_TYPE_STRING:
        outAtom = QVSLAtom::MakeString(inValue.AsEnum(QVEnum()));
        return true;
    case QVScriptVar::QV_TYPE_TABLE:
    {
        if (inDepth > QVSLScriptConversion::QV_MAX_DEPTH)
        {
            QV_REPORT_ERROR(QVString("QVSLAtom: script tables nested deeper than ") + QVSLScriptConversion::QV_MAX_DEPTH +
                            " levels (a table holding itself?); the deeper ones become nil");
            outAtom = QVSLAtom();
            return false;
        }
        QVSLTable* table = QVSLTable::TakeFromPool();
        outAtom = QVSLAtom(table);
        // The pairs are taken first and converted after the walk: the walk holds Lua stack
        // slots while it calls back, and nested tables would pile them up level on level.
        QVArray<QVScriptVar> keys;
        QVArray<QVScriptVar> values;
        inValue.ForEachPair([&keys, &values](const QVScriptVar& inKey, const QVScriptVar& inPairValue) {
            keys.Add(inKey);
            values.Add(inPairValue);
        });
        table->Reserve(keys.GetCount());
        for (int32_t i = 0; i < keys.GetCount(); ++i)
        {
            QVSLAtom key;
            if (!ConvertToAtom(keys[i], key, inDepth + 1))
                continue;
            QVSLAtom value;
            ConvertToAtom(values[i], value, inDepth + 1);
            table->SetAtomMove(std::move(key), std::move(value));
        }
        return true;
    }
    default:
        break;
    }
    QV_REPORT_ERROR(QVString("QVSLAtom cannnot take script of type: ") + inValue.GetTypeName());
    outAtom = QVSLAtom();
    return false;
}

void ReportAtomType(QVSLAtomType inType)
{
    // Reported in the name of the script value, whose construction this is.
    QVReportError("QVScriptVar", static_cast<uint32_t>(__LINE__),
                  QVString("Cannot create a script var of atom type: ") + static_cast<int>(inType));
}

// Pushes the script value of the atom on the stack; pushes nothing and answers false when the
// atom has none (after a report, except for nil, which pushes nothing silently).
bool PushAtom(lua_State* inState, const QVSLAtom& inAtom, int32_t inDepth)
{
    switch (inAtom.GetType())
    {
    case QVSL_ATOM_NIL:
        return false;
    case QVSL_ATOM_BOOL:
        lua_pushboolean(inState, inAtom.GetRawNumber() != 0.0 ? 1 : 0);
        return true;
    case QVSL_ATOM_NUMBER:
    case QVSL_ATOM_UNSIGNED:
    case QVSL_ATOM_ID:
        lua_pushnumber(inState, inAtom.GetRawNumber());
        return true;
    case QVSL_ATOM_STRING:
    {
        const QVString& text = inAtom.GetString().GetString();
        lua_pushlstring(inState, text.c_str(), static_cast<size_t>(text.Length()));
        return true;
    }
    case QVSL_ATOM_VECTOR:
    {
        const int top = lua_gettop(inState);
        try
        {
            QVScriptArg(inAtom.GetVector()).Push(inState);
            return true;
        }
        catch (const std::exception& inError)
        {
            lua_settop(inState, top);
            QVScriptError(QVString("Cannot create a script vector: ") + inError.what());
            return false;
        }
    }
    case QVSL_ATOM_TABLE:
    {
        if (inDepth > QVSLScriptConversion::QV_MAX_DEPTH)
        {
            QV_REPORT_ERROR(QVString("QVScriptVar: tables nested deeper than ") + QVSLScriptConversion::QV_MAX_DEPTH +
                            " levels; the deeper ones are left out");
            return false;
        }
        // Room for the table, its copy, a key and a value at this level.
        if (!lua_checkstack(inState, 4))
        {
            QV_REPORT_ERROR("QVScriptVar: no stack room left to convert a table");
            return false;
        }
        lua_newtable(inState);
        const int table = lua_gettop(inState);
        inAtom.GetTable()->ForEachPair([inState, table, inDepth](const QVSLAtom& inKey, const QVSLAtom& inValue) {
            // A nil key has no place in a script table, and a nil value stores nothing.
            if (inKey.IsNil())
                return;
            lua_pushvalue(inState, table);
            if (!PushAtom(inState, inKey, inDepth + 1))
            {
                lua_settop(inState, table);
                return;
            }
            if (!PushAtom(inState, inValue, inDepth + 1))
            {
                lua_settop(inState, table);
                return;
            }
            // Ordinary assignment; a NaN key is reported there and stores nothing.
            QVLuaSetField(inState);
            lua_settop(inState, table);
        });
        return true;
    }
    case QVSL_ATOM_CONCEPT:
    case QVSL_ATOM_REFERENCE:
    case QVSL_ATOM_PRECISE_VECTOR:
        break;
    }
    ReportAtomType(inAtom.GetType());
    return false;
}

// Installs the conversions when the rule language is linked into the program.
[[maybe_unused]] const bool sInstalled = (QVSLScriptConversion::Install(), true);
} // namespace

QVSLAtom QVSLScriptConversion::MakeAtom(const QVScriptVar& inValue)
{
    QVSLAtom atom;
    ConvertToAtom(inValue, atom, 1);
    return atom;
}

bool QVSLScriptConversion::MakeAtom(const QVScriptVar& inValue, QVSLAtom& outAtom)
{
    return ConvertToAtom(inValue, outAtom, 1);
}

QVScriptVar QVSLScriptConversion::MakeScriptVar(const QVSLAtom& inAtom, const QVScriptVar& inStateSource)
{
    lua_State* state = inStateSource.GetState();
    if (!state)
        return QVScriptVar();
    QVLuaStackGuard guard(state);
    if (!lua_checkstack(state, 4) || !PushAtom(state, inAtom, 1))
        return QVScriptVar();
    return QVScriptVar(state, -1);
}

void QVSLScriptConversion::Install()
{
    QVScriptVar::AtomConversions conversions;
    conversions.mpMakeAtom = static_cast<QVSLAtom (*)(const QVScriptVar&)>(&QVSLScriptConversion::MakeAtom);
    conversions.mpMakeScriptVar = &QVSLScriptConversion::MakeScriptVar;
    QVScriptVar::SetAtomConversions(conversions);
}
