// The tagged script values of QVStream: a tag and a value through the stream's own typed
// writes and reads, so they take the form of the stream at hand.
#include "runtime/io/QVStream.h"

#include "runtime/core/QVErrorReporter.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

namespace
{
// Reports are filed under the stream's interface, whichever stream wrote.
void ReportFromStream(uint32_t inLine, const QVString& inText)
{
    // The line is passed in, because __LINE__ written here would give the same number for every
    // report.
    QVReportError("QVStream", inLine, inText);
}

// Builds the tail of the mismatch reports: the type name, then the text from ToString. The number
// 2.5 ends in "Value: 2.500000", while a table lists its keys, one per line, so such a report can
// span several lines.
QVString Describe(const QVScriptVar& inValue)
{
    return QVString(inValue.GetTypeName()) + " - Value: " + inValue.ToString();
}

} // namespace

// Writes the tag first and then, for a bool, number or string, the value. ReadScriptValue picks
// its read by that tag, so the typed write in a case here and the typed read there have to change
// together.
void QVStream::ScriptWrite(const QVScriptVar& inValue)
{
    // An empty value is told apart from Lua nil: it is reported and tagged invalid, while nil
    // below is saved silently under its own tag. Both load as an empty result.
    if (inValue.IsEmpty())
    {
        ReportFromStream(__LINE__, "Saving invalid script value");
        WriteEnum(QV_SCRIPT_TYPE_INVALID);
        return;
    }
    switch (inValue.GetType())
    {
    // Tables, functions and userdata leave just their tag. The reader consumes that tag, finds no
    // value to read for it and stays in step with the stream.
    case QVScriptVar::QV_TYPE_TABLE:
        ReportFromStream(__LINE__, "Attempting to save script table. Cannot save tables directly!");
        WriteEnum(QV_SCRIPT_TYPE_TABLE);
        break;
    case QVScriptVar::QV_TYPE_FUNCTION:
        ReportFromStream(__LINE__, "Attempting to save script function. Cannot save functions directly!");
        WriteEnum(QV_SCRIPT_TYPE_FUNCTION);
        break;
    case QVScriptVar::QV_TYPE_USERDATA:
        ReportFromStream(__LINE__, "Attempting to save script userdata. Cannot save userdata directly!");
        WriteEnum(QV_SCRIPT_TYPE_USERDATA);
        break;
    case QVScriptVar::QV_TYPE_NIL:
        WriteEnum(QV_SCRIPT_TYPE_NULL);
        break;
    case QVScriptVar::QV_TYPE_BOOLEAN:
        WriteEnum(QV_SCRIPT_TYPE_BOOL);
        WriteBool(inValue.AsBool(false));
        break;
    // Whole numbers also go out as doubles here; the integer form is written by ScriptWriteInt
    // alone.
    case QVScriptVar::QV_TYPE_NUMBER:
        WriteEnum(QV_SCRIPT_TYPE_NUMBER);
        WriteDouble(inValue.AsDouble(0.0));
        break;
    case QVScriptVar::QV_TYPE_STRING:
        WriteEnum(QV_SCRIPT_TYPE_STRING);
        WriteCString(inValue.AsString("").c_str());
        break;
    default:
        // Light userdata and threads have no saved form: nothing is written.
        break;
    }
}

// Saves a number in integer form. A wrong type is reported but the write goes on, with 0 as the
// fallback, so tag and value are still both present for the reader.
void QVStream::ScriptWriteInt(const QVScriptVar& inValue)
{
    if (!inValue.IsNumber())
        ReportFromStream(__LINE__, "Failed trying to save int from script- Type: " + Describe(inValue));
    WriteEnum(QV_SCRIPT_TYPE_INT);
    WriteInt(inValue.AsInt(0));
}

// A wrong type is reported and then saved under its own tag, not converted: a string passed here
// is stored as a string, and the mismatch shows again when ScriptReadNumber loads it.
void QVStream::ScriptWriteNumber(const QVScriptVar& inValue)
{
    if (!inValue.IsNumber())
        ReportFromStream(__LINE__, "Failed trying to save number from script- Type: " + Describe(inValue));
    ScriptWrite(inValue);
}

void QVStream::ScriptWriteBool(const QVScriptVar& inValue)
{
    if (!inValue.IsBool())
        ReportFromStream(__LINE__, "Failed trying to save bool from script- Type: " + Describe(inValue));
    ScriptWrite(inValue);
}

void QVStream::ScriptWriteString(const QVScriptVar& inValue)
{
    if (!inValue.IsString())
        ReportFromStream(__LINE__, "Failed trying to save string from script- Type: " + Describe(inValue));
    ScriptWrite(inValue);
}

// Vectors need this call, since ScriptWrite sees them as plain userdata and would save the tag
// without the components. The check accepts userdata of whatever kind; the zero vector is the
// fallback for a value that yields no vector.
void QVStream::ScriptWriteVector(const QVScriptVar& inValue)
{
    if (!inValue.IsUserData())
        ReportFromStream(__LINE__, "Failed trying to save vector from script- Type: " + Describe(inValue));
    WriteEnum(QV_SCRIPT_TYPE_VECTOR);
    WriteVector(inValue.AsVector(QVVector(0.0f, 0.0f, 0.0f), false));
}

// Reads one tagged value and creates it in ioScript, which may be null. In each branch the value
// is read before ioScript is tested, so without a script the result is empty but the stream still
// moves past the whole record.
QVScriptVar QVStream::ReadScriptValue(QVScript* ioScript)
{
    // The tag is interned like every name read from a file.
    const QVEnum tag(ReadString());
    QVScriptVar result;
    if (tag == QV_SCRIPT_TYPE_BOOL)
    {
        const bool value = ReadBool();
        if (ioScript)
            result.SetValue(value, *ioScript);
    }
    else if (tag == QV_SCRIPT_TYPE_NUMBER)
    {
        const double value = ReadDouble();
        if (ioScript)
            result.SetValue(value, *ioScript);
    }
    else if (tag == QV_SCRIPT_TYPE_STRING)
    {
        const QVString value = ReadString();
        if (ioScript)
            result.SetValue(value, *ioScript);
    }
    else if (tag == QV_SCRIPT_TYPE_INT)
    {
        // An integer becomes an ordinary Lua number in the script, which is why ScriptReadInt
        // expects the number type.
        const int32_t value = ReadInt();
        if (ioScript)
            result.SetValue(value, *ioScript);
    }
    else if (tag == QV_SCRIPT_TYPE_VECTOR)
    {
        const QVVector value = ReadVector();
        if (ioScript)
            result.SetValue(value, *ioScript);
    }
    // Every other tag (invalid, table, function, userdata, nil, unknown text) has no value.
    return result;
}

// Reads whatever value comes next and reports when its type is not inType. The value is returned
// even then, so callers that depend on the type must check it themselves. The line is the same for
// all callers, and only inReport tells which read failed.
QVScriptVar QVStream::ReadScriptValueOfType(QVScript* ioScript, int32_t inType, const char* inReport)
{
    QVScriptVar result = ReadScriptValue(ioScript);
    if (result.GetType() != inType)
        ReportFromStream(__LINE__, inReport);
    return result;
}

// Loads into the current script. It is handed on as a pointer, so having none is covered by the
// null handling in ReadScriptValue.
QVScriptVar QVStream::ScriptRead()
{
    return ReadScriptValue(QVScript::GetCurrent());
}

QVScriptVar QVStream::ScriptRead(QVScript& ioScript)
{
    return ReadScriptValue(&ioScript);
}

namespace
{
// The int and number reads test for the same type, so these texts are what separates their
// reports.
constexpr const char* QV_NOT_INT = "Trying to load int for script- loaded value is not a number!";
constexpr const char* QV_NOT_NUMBER = "Trying to load number for script- loaded value is not a number!";
constexpr const char* QV_NOT_STRING = "Trying to load string for script- loaded value is not a string!";
constexpr const char* QV_NOT_VECTOR = "Trying to load vector for script- loaded value is not a userdata!";
constexpr const char* QV_NOT_BOOL = "Trying to load bool for script- loaded value is not a bool!";
} // namespace

// Only the Lua type is checked, not that the number is whole: 2.5 saved by ScriptWriteNumber comes
// back from here as 2.5 with no report.
QVScriptVar QVStream::ScriptReadInt()
{
    return ReadScriptValueOfType(QVScript::GetCurrent(), QVScriptVar::QV_TYPE_NUMBER, QV_NOT_INT);
}

QVScriptVar QVStream::ScriptReadNumber()
{
    return ReadScriptValueOfType(QVScript::GetCurrent(), QVScriptVar::QV_TYPE_NUMBER, QV_NOT_NUMBER);
}

QVScriptVar QVStream::ScriptReadString()
{
    return ReadScriptValueOfType(QVScript::GetCurrent(), QVScriptVar::QV_TYPE_STRING, QV_NOT_STRING);
}

// The vector branch of ReadScriptValue is the one that supplies userdata; a record saved with the
// userdata tag loads as empty.
QVScriptVar QVStream::ScriptReadVector()
{
    return ReadScriptValueOfType(QVScript::GetCurrent(), QVScriptVar::QV_TYPE_USERDATA, QV_NOT_VECTOR);
}

QVScriptVar QVStream::ScriptReadBool()
{
    return ReadScriptValueOfType(QVScript::GetCurrent(), QVScriptVar::QV_TYPE_BOOLEAN, QV_NOT_BOOL);
}

// The overloads from here on make the same checks as those above, but create the value in the
// script given by the caller instead of the current one.
QVScriptVar QVStream::ScriptReadInt(QVScript& ioScript)
{
    return ReadScriptValueOfType(&ioScript, QVScriptVar::QV_TYPE_NUMBER, QV_NOT_INT);
}

QVScriptVar QVStream::ScriptReadNumber(QVScript& ioScript)
{
    return ReadScriptValueOfType(&ioScript, QVScriptVar::QV_TYPE_NUMBER, QV_NOT_NUMBER);
}

QVScriptVar QVStream::ScriptReadString(QVScript& ioScript)
{
    return ReadScriptValueOfType(&ioScript, QVScriptVar::QV_TYPE_STRING, QV_NOT_STRING);
}

QVScriptVar QVStream::ScriptReadVector(QVScript& ioScript)
{
    return ReadScriptValueOfType(&ioScript, QVScriptVar::QV_TYPE_USERDATA, QV_NOT_VECTOR);
}

QVScriptVar QVStream::ScriptReadBool(QVScript& ioScript)
{
    return ReadScriptValueOfType(&ioScript, QVScriptVar::QV_TYPE_BOOLEAN, QV_NOT_BOOL);
}
