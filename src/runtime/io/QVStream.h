#pragma once

#include "runtime/containers/QVRefObject.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVEnum.h"
#include "runtime/core/QVShaderBlob.h"
#include "runtime/text/QVString.h"

#include <cstdint>

class QVScript;
class QVScriptVar;

// Tags of script values written through a stream, by their name text.
inline const QVEnum QV_SCRIPT_TYPE_INVALID{"SCRIPT_TYPE_INVALID"};
inline const QVEnum QV_SCRIPT_TYPE_TABLE{"SCRIPT_TYPE_TABLE"};
inline const QVEnum QV_SCRIPT_TYPE_FUNCTION{"SCRIPT_TYPE_FUNCTION"};
inline const QVEnum QV_SCRIPT_TYPE_USERDATA{"SCRIPT_TYPE_USERDATA"};
inline const QVEnum QV_SCRIPT_TYPE_NULL{"SCRIPT_TYPE_NULL"};
inline const QVEnum QV_SCRIPT_TYPE_BOOL{"SCRIPT_TYPE_BOOL"};
inline const QVEnum QV_SCRIPT_TYPE_NUMBER{"SCRIPT_TYPE_NUMBER"};
inline const QVEnum QV_SCRIPT_TYPE_STRING{"SCRIPT_TYPE_STRING"};
inline const QVEnum QV_SCRIPT_TYPE_INT{"SCRIPT_TYPE_INT"};
inline const QVEnum QV_SCRIPT_TYPE_VECTOR{"SCRIPT_TYPE_VECTOR"};
// The save tag with which object saving marks an object that is not saved.
QV_ENUM(QV_DO_NOT_SAVE);

// The interface through which everything saved or loaded value by value goes: typed writes and
// reads, a name for messages and three version numbers that format readers consult.
//
// This base class writes nothing and reads defaults (0, false, the empty text, a null blob);
// the file streams replace what their form needs. Reads never report: a default marks a value
// that was not there. A stream is used by one thread at a time.
class QVStream : public QVRefObject
{
public:
    // The data version of a stream that carries none: every "at least" test passes.
    static constexpr int32_t QV_NO_DATA_VERSION = 2147483647;

    QVStream() = default;
    ~QVStream() override = default;
    QVStream(const QVStream&) = delete;
    QVStream& operator=(const QVStream&) = delete;

    virtual void Close() {}
    virtual bool IsOpen() const { return false; }
    virtual bool IsEOF() const { return true; }
    // Size of the underlying file in bytes, where the form has one.
    virtual uint32_t GetSize() { return 0; }

    virtual void WriteInt(int32_t inValue);
    virtual void WriteUInt(uint32_t inValue);
    virtual void WriteFloat(float inValue);
    virtual void WriteDouble(double inValue);
    virtual void WriteBool(bool inValue);
    // The enumerator's name text, through WriteString.
    virtual void WriteEnum(QVEnum inValue);
    virtual void WriteString(const QVString& inValue);
    virtual void WriteCString(const char* inValue);
    // x, y, z through WriteFloat.
    virtual void WriteVector(const QVVector& inValue);
    // x, y, z through WriteDouble.
    virtual void WritePreciseVector(const QVPreciseVector& inValue);
    virtual void WriteD3DBlob(const QVShaderBlob* inBlob);

    // Reads one value and tells whether it equals inExpected (text streams); false here.
    virtual bool CheckNextString(const char* inExpected);
    virtual int32_t ReadInt();
    virtual uint32_t ReadUInt();
    virtual float ReadFloat();
    virtual double ReadDouble();
    virtual bool ReadBool();
    virtual QVString ReadString();
    // x, y, z through ReadFloat, in this order.
    virtual QVVector ReadVector();
    // x, y, z through ReadDouble.
    virtual QVPreciseVector ReadPreciseVector();
    // The blob read, owned by the caller; null when there is none.
    virtual QVSmartReference<QVShaderBlob> ReadD3DBlob();

    virtual void SetName(const char* inName);
    QVString GetName() const { return mName; }

    // Version of the data being read, stored by the format readers after their version line.
    int32_t GetDataVersion() const { return mDataVersion; }
    void SetDataVersion(int32_t inVersion) { mDataVersion = inVersion; }
    // Savegame format version.
    int32_t GetSaveVersion() const { return mSaveVersion; }
    void SetSaveVersion(int32_t inVersion) { mSaveVersion = inVersion; }
    // The savegame's second version, the one scripts read ("GetVersion").
    int32_t GetVersion() const { return mScriptVersion; }
    void SetScriptVersion(int32_t inVersion) { mScriptVersion = inVersion; }
    // Whether object names read from this stream keep a numeric suffix (".001"); off by
    // default, so loaders drop the suffix that modelling tools add to repeated names.
    bool GetKeepNameSuffix() const { return mKeepNameSuffix; }
    void SetKeepNameSuffix(bool inKeep) { mKeepNameSuffix = inKeep; }

    // Tagged script values: a tag (the type's name through WriteEnum) and the value through
    // the typed writes of this stream, so they take the form of the stream at hand. Tables,
    // functions and userdata cannot be saved: they are reported and only the tag is written.
    void ScriptWrite(const QVScriptVar& inValue);
    void ScriptWriteInt(const QVScriptVar& inValue);
    void ScriptWriteNumber(const QVScriptVar& inValue);
    void ScriptWriteBool(const QVScriptVar& inValue);
    void ScriptWriteString(const QVScriptVar& inValue);
    void ScriptWriteVector(const QVScriptVar& inValue);
    // Reads a tag and its value; the value is made in the Lua state of the context that runs
    // on the calling thread. Unknown tags and tags without a value give an empty variable, and
    // so does a thread that runs no context with a script (the value is still consumed).
    QVScriptVar ScriptRead();
    // ScriptRead, reporting when the value is not of the expected type; the value read is
    // returned either way.
    QVScriptVar ScriptReadInt();
    QVScriptVar ScriptReadNumber();
    QVScriptVar ScriptReadString();
    QVScriptVar ScriptReadVector();
    QVScriptVar ScriptReadBool();
    // The same with the Lua state given: the value is made in ioScript's state.
    QVScriptVar ScriptRead(QVScript& ioScript);
    QVScriptVar ScriptReadInt(QVScript& ioScript);
    QVScriptVar ScriptReadNumber(QVScript& ioScript);
    QVScriptVar ScriptReadString(QVScript& ioScript);
    QVScriptVar ScriptReadVector(QVScript& ioScript);
    QVScriptVar ScriptReadBool(QVScript& ioScript);

protected:
    QVString mName;

private:
    // ScriptRead into ioScript's state, or with no state (the value is read and dropped).
    QVScriptVar ReadScriptValue(QVScript* ioScript);
    // ScriptRead, then the report when the value's type is not inType.
    QVScriptVar ReadScriptValueOfType(QVScript* ioScript, int32_t inType, const char* inReport);

    int32_t mDataVersion = QV_NO_DATA_VERSION;
    int32_t mSaveVersion = 0;
    int32_t mScriptVersion = 0;
    bool mKeepNameSuffix = false;
};
