#include "scriptapi/core/QVScriptAPIParts.h"

#include "runtime/io/QVStream.h"
#include "runtime/script/QVScriptVar.h"

#include <luabind/luabind.hpp>

// The script class QVSystemStream: the stream handed to the scripts' save and load callbacks
// (a scene's or entity's "Save" and "Load", the game's "QVOnLoadGame"). Values written with
// Write carry their type and come back with Read; the typed reads report a value of another
// type. Scripts never make or keep streams: the engine owns each one for the call.

luabind::scope QVBindStreamClass()
{
    using S = QVStream;
    using Read = QVScriptVar (S::*)();
    return luabind::class_<S>("QVSystemStream")
        .def("GetVersion", &S::GetVersion)
        .def("Write", &S::ScriptWrite)
        .def("WriteInt", &S::ScriptWriteInt)
        .def("WriteNumber", &S::ScriptWriteNumber)
        .def("WriteBool", &S::ScriptWriteBool)
        .def("WriteString", &S::ScriptWriteString)
        .def("WriteVector", &S::ScriptWriteVector)
        .def("Read", static_cast<Read>(&S::ScriptRead))
        .def("ReadInt", static_cast<Read>(&S::ScriptReadInt))
        .def("ReadNumber", static_cast<Read>(&S::ScriptReadNumber))
        .def("ReadString", static_cast<Read>(&S::ScriptReadString))
        .def("ReadVector", static_cast<Read>(&S::ScriptReadVector))
        .def("ReadBool", static_cast<Read>(&S::ScriptReadBool));
}
