/*
 * Makes objects from save tags and frames their saved records. Loading and decoding both end in
 * the virtual CreateObject, so a codec that overrides it changes what either can build. The free
 * functions go through the process-wide pointer that Get reads, falling back to a static default.
 * Objects come back without their contents: the caller attaches them and then runs Load or Decode.
 */
#include "entities/QVObjectCodec.h"

#include <atomic>

#include "entities/QVObject.h"
#include "entities/entity/QVEntity.h"
#include "rules/values/QVSLTable.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/io/QVStream.h"

namespace
{
QVObjectCodec gDefaultCodec;
std::atomic<QVObjectCodec*> gInstalledCodec{nullptr};
} // namespace

void QVObjectCodec::EncodeObject(QVObject& inObject, QVSLTable& ioTable, const QVEncodeContext& inContext)
{
    ioTable.SetEnum("EncodeType", inObject.GetSaveTag());
    inObject.EncodeTree(ioTable, inContext);
}

QVSmartReference<QVObject> QVDecodeEntity(const QVSLTable& inTable)
{
    QVSmartReference<QVObject> object = QVObjectCodec::Get().CreateObject(inTable.GetEnum("EncodeType", QVEnum()));
    // An entity comes back under its saved identifier and seed.
    if (QVEntity* entity = object ? object->AsEntity() : nullptr)
        entity->DecodeIdentity(inTable);
    return object;
}

QVSmartReference<QVObject> QVDecodeEntity(const QVSLTable& inTable, QVEntityHost& ioHost)
{
    // The identity is already decoded when the host is set. A plain node passes through untouched,
    // because its AsEntity gives null.
    QVSmartReference<QVObject> object = QVDecodeEntity(inTable);
    if (QVEntity* entity = object ? object->AsEntity() : nullptr)
        entity->SetHost(ioHost);
    return object;
}

void QVSaveObject(QVStream& ioStream, QVObject& inObject)
{
    // Asked once, so the tag line and the body always agree.
    const bool saved = inObject.IsSaved();
    ioStream.WriteString("START OBJECT");
    ioStream.WriteString(saved ? inObject.GetSaveTag().GetString() : QV_DO_NOT_SAVE.GetString());
    if (saved)
        inObject.Save(ioStream);
}

QVSmartReference<QVObject> QVObjectCodec::LoadObject(QVStream& ioStream)
{
    if (!ioStream.CheckNextString("START OBJECT"))
        return nullptr;
    return CreateObject(QVEnum(ioStream.ReadString()));
}

QVSmartReference<QVObject> QVObjectCodec::CreateObject(QVEnum inSaveTag)
{
    if (inSaveTag == QV_SAVE_TAG_3DOBJECT)
        return QVSmartReference<QVObject>(new QVObject());
    QV_REPORT_ERROR(QVString("Cannot create an object of the type \"") + inSaveTag.GetString() + "\"");
    return nullptr;
}

QVObjectCodec& QVObjectCodec::Get()
{
    // The acquire load pairs with the release store in Install: a thread that sees the pointer
    // also sees the codec behind it fully built.
    QVObjectCodec* installed = gInstalledCodec.load(std::memory_order_acquire);
    return installed ? *installed : gDefaultCodec;
}

void QVObjectCodec::Install(QVObjectCodec* inCodec)
{
    gInstalledCodec.store(inCodec, std::memory_order_release);
}
