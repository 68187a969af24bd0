// QVObject: the key/value encoding and the text form.

#include "entities/QVObject.h"

#include "entities/QVEncodeContext.h"
#include "entities/QVObjectCodec.h"
#include "entities/QVTransformTableAdapter.h"
#include "rules/values/QVSLTable.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/io/QVStream.h"
#include "runtime/io/QVTransformTextReader.h"

#include <cctype>
#include <string>

namespace
{
// Object trees nested deeper than this in a file or a table are damaged input: loading and
// decoding stop there instead of running out of stack.
constexpr int32_t QV_MAX_OBJECT_NESTING = 256;

// Depth of the object being loaded or decoded on this thread.
thread_local int32_t tObjectNesting = 0;

class NestingScope
{
public:
    NestingScope() { ++tObjectNesting; }
    ~NestingScope() { --tObjectNesting; }
    NestingScope(const NestingScope&) = delete;
    NestingScope& operator=(const NestingScope&) = delete;
    bool IsTooDeep() const { return tObjectNesting > QV_MAX_OBJECT_NESTING; }
};

// Modelling tools tell repeated names apart with a suffix of a dot and digits ("Hull.001");
// the name without it is the one the engine looks objects up by.
QVString DropNumericSuffix(const QVString& inName)
{
    const std::string& text = inName.GetStd();
    const size_t dot = text.rfind('.');
    if (dot == std::string::npos || dot + 1 == text.size())
        return inName;
    for (size_t i = dot + 1; i < text.size(); ++i)
    {
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return inName;
    }
    return QVString(text.substr(0, dot));
}
} // namespace

QVEnum QVObject::GetSaveTag() const
{
    return QV_SAVE_TAG_3DOBJECT;
}

void QVObject::Encode(QVSLTable& ioTable, const QVEncodeContext& /*inContext*/)
{
    QVTransformTableAdapter keys(ioTable);
    mLocalTransform.WriteToTable(keys);
    ioTable.SetEnum("Name", mName);
}

void QVObject::Decode(const QVSLTable& inTable)
{
    const QVTransformTableAdapter keys(static_cast<const QVTable&>(inTable));
    mLocalTransform.InitFromTable(keys);
    mName = inTable.GetEnum("Name", QVEnum());
    DecodeChildren(inTable);
}

void QVObject::EncodeTree(QVSLTable& ioTable, const QVEncodeContext& inContext)
{
    Encode(ioTable, inContext);
    EncodeChildren(ioTable, inContext);
}

void QVObject::EncodeChildren(QVSLTable& ioTable, const QVEncodeContext& inContext)
{
    if (mChildren.IsEmpty())
        return;
    const QVSmartReference<QVTable> stored = ioTable.SetTable("Children", QVSLTable::TakeFromPool());
    QVSLTable& children = *stored->AsSLTable();
    children.SetInt("Length", GetChildCount());
    children.SetInt("Capacity", mChildren.GetCapacity());
    QVObjectCodec& codec = QVObjectCodec::Get();
    for (int32_t i = 0; i < GetChildCount(); ++i)
    {
        // Children that are not saved keep their index with an empty table.
        const QVSmartReference<QVSLTable> entry(QVSLTable::TakeFromPool());
        if (mChildren[i]->IsSaved())
            codec.EncodeObject(*mChildren[i], *entry, inContext);
        children.SetAtom(QVSLAtom::MakeNumber(i), QVSLAtom(entry.Get()));
    }
}

void QVObject::DecodeChildren(const QVSLTable& inTable)
{
    const QVSmartReference<QVTable> stored = inTable.GetTable("Children");
    if (!stored || !stored->AsSLTable())
        return;
    const QVSLTable& children = *stored->AsSLTable();

    NestingScope nesting;
    if (nesting.IsTooDeep())
    {
        QV_REPORT_ERROR(QVString("QVObject::DecodeChildren error - objects nested more than ") + QV_MAX_OBJECT_NESTING +
                        " levels deep");
        return;
    }

    // A saved length beyond the pairs the table holds cannot name real entries; it would
    // only report missing ones for a very long time.
    int32_t length = children.GetInt("Length", 0);
    if (length > children.GetCount())
        length = children.GetCount();
    for (int32_t i = 0; i < length; ++i)
    {
        // The atom's table read reports "Not a table" for anything else.
        const QVSLTable* entry = children.GetAtom(QVSLAtom::MakeNumber(i)).GetTable();
        if (!entry || entry->GetCount() == 0)
            continue;
        QVSmartReference<QVObject> child = QVDecodeEntity(*entry);
        if (!child)
            continue;
        child->SetParent(this);
        child->Decode(*entry);
    }
}

void QVObject::Save(QVStream& /*ioStream*/)
{
}

void QVObject::Load(QVStream& ioStream)
{
    ioStream.CheckNextString("NAME");
    QVString name = ioStream.ReadString();
    if (!ioStream.GetKeepNameSuffix())
        name = DropNumericSuffix(name);
    SetName(name);

    QVTransformTextReaderFor<QVStream> transformReader(ioStream);
    mLocalTransform.ReadText(transformReader);

    ioStream.CheckNextString("CHILDREN");
    const int32_t childCount = ioStream.ReadInt();
    NestingScope nesting;
    if (nesting.IsTooDeep())
    {
        QV_REPORT_ERROR(QVString("QVObject::Load error - objects nested more than ") + QV_MAX_OBJECT_NESTING +
                        " levels deep in " + ioStream.GetName());
        return;
    }
    QVObjectCodec& codec = QVObjectCodec::Get();
    for (int32_t i = 0; i < childCount; ++i)
    {
        // A damaged count must not keep reading past the end of the file.
        if (ioStream.IsEOF())
            break;
        QVSmartReference<QVObject> child = codec.LoadObject(ioStream);
        if (!child)
            continue;
        child->SetParent(this);
        child->Load(ioStream);
    }

    if (!ioStream.CheckNextString("END OBJECT"))
        QV_REPORT_ERROR("QVObject::Load error - END OBJECT");
}
