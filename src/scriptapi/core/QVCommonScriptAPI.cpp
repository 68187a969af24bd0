#include "scriptapi/core/QVScriptAPI.h"

#include "entities/QVObject.h"
#include "entities/physics/bodies/QVPhysicsBody.h"
#include "rules/values/QVSLTable.h"
#include "runtime/containers/QVTable.h"
#include "runtime/core/QVEnum.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/io/QVSafePath.h"
#include "runtime/math/QVRandom.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptConverters.h"
#include "scriptapi/core/QVScriptAPIParts.h"
#include "scriptapi/core/QVScriptGlobals.h"

#include <luabind/luabind.hpp>
#include <luabind/operator.hpp>

#include <cctype>
#include <exception>
#include <string>

// The interface every context's scripts have, registered into the global table in this order:
// the global functions, QVEnum, QVVector, QVPreciseVector, QVRandom, QVTable, QVSLTable.
//
// Holders: QVEnum, the vectors and QVRandom are values owned by the script that constructed
// them (or by the script that received a copy); tables have no constructor and reach scripts
// only as plain pointers that the engine keeps alive.

namespace
{
// Whether the path names one of the data files scripts keep: a file of the user-data folder
// (not the user's own script, which runs as code), the mods' load order or the editor data.
// Script folders hold code and are never written.
bool IsDataFilePath(const QVString& inPath)
{
    std::string path = inPath.GetStd();
    for (char& character : path)
        character = character == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
    const std::string userData = "userdata\\";
    if (path.compare(0, userData.size(), userData) == 0)
        return path != "userdata\\userscript.lua";
    return path == "mods\\loadorder.lua" || path == "scripts\\data\\qveditordata.lua";
}

// The writer behind the scripts' "QVSaveLuaDataFile": a ".lua" data file inside the game's
// folders; any other path is refused with a report.
bool WriteDataFile(const char* inPath, const char* inText)
{
    const QVString path(inPath ? inPath : "");
    if (!IsDataFilePath(path))
    {
        QV_REPORT_ERROR("Data file refused, not a data file of the game: " + path);
        return false;
    }
    return QVWriteDataFileChecked(path, QVString(inText));
}

luabind::scope BindGlobalFunctions()
{
    // QVApplyWorldImpulse and QVApplyWorldAngularImpulse push the rigid bodies of an object's
    // tree. They take a QVObject, a class only the gameplay state registers: elsewhere no
    // argument can match them.
    return (luabind::def("QVError", &QVError),
            luabind::def("DebugTextString", &QVDebugTextString),
            luabind::def("QVStringToHash", &QVStringToHash),
            luabind::def("QVApplyWorldImpulse", &QVApplyWorldImpulse),
            luabind::def("QVApplyWorldAngularImpulse", &QVApplyWorldAngularImpulse),
            luabind::def("Editor", &QVEnableEditor),
            luabind::def("Editor", &QVSetEditorOpen),
            luabind::def("EditorIsOpen", &QVIsEditorOpen),
            luabind::def("QVWriteDataFile", &WriteDataFile));
}

luabind::scope BindEnum()
{
    return luabind::class_<QVEnum>("QVEnum")
        .def(luabind::constructor<>())
        .def(luabind::constructor<const QVString&>())
        .def(luabind::const_self == luabind::const_self)
        .def("ToWatch", &QVEnum::ToWatch)
        .def("GetString", &QVEnum::GetString);
}

luabind::scope BindRandom()
{
    using R = QVRandom;
    return luabind::class_<R>("QVRandom")
        .def(luabind::constructor<>())
        .def(luabind::constructor<int32_t>())
        .def(luabind::constructor<int32_t, int32_t>())
        .def("GetSeed", &R::GetSeed)
        .def("GetChildSeed", &R::GetChildSeed)
        .def("NextBool", static_cast<bool (R::*)()>(&R::NextBool))
        .def("NextBool", static_cast<bool (R::*)(float)>(&R::NextBool))
        .def("NextFloat", static_cast<float (R::*)()>(&R::NextFloat))
        .def("NextFloat", static_cast<float (R::*)(float, float)>(&R::NextFloat))
        .def("NextInt", static_cast<int32_t (R::*)()>(&R::NextInt))
        .def("NextInt", static_cast<int32_t (R::*)(int32_t, int32_t)>(&R::NextInt))
        .def("NextVector", static_cast<QVVector (R::*)(const QVVector&)>(&R::NextVector));
}

luabind::scope BindTables()
{
    using T = QVTable;
    // Each method is the table's virtual operation: on a production-rule table, the rule
    // table's own.
    return (luabind::class_<T>("QVTable")
                .def("Set", &T::Set)
                .def("SetVector", &T::SetScriptVector)
                .def("Get", &T::Get)
                .def("GetVector", static_cast<QVScriptVar (T::*)(const QVScriptVar&, const QVScriptVar&) const>(&T::GetVector)),
            luabind::class_<QVSLTable, QVTable>("QVSLTable"));
}
} // namespace

void QVRegisterCommonScriptAPI(QVScript& ioScript)
{
    lua_State* state = ioScript.GetState();
    if (!state)
        return;
    try
    {
        luabind::module(state)[(BindGlobalFunctions(), BindEnum(), QVBindVectorClasses(), BindRandom(), BindTables())];
    }
    catch (const std::exception& exception)
    {
        QV_REPORT_ERROR(QVString("Registering the common script interface failed: ") + exception.what());
    }
}
