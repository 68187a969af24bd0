#pragma once

#include "runtime/containers/QVSmartReference.h"
#include "runtime/core/QVEnum.h"

struct QVEncodeContext;
class QVEntityHost;
class QVObject;
class QVSLTable;
class QVStream;

// The save tag of a plain node.
inline const QVEnum QV_SAVE_TAG_3DOBJECT{"3DOBJECT"};

// What node persistence needs of the object encoder, decoder and loader: creating an object
// from its save tag, and the record around an encoded child. The game installs a codec that
// knows every kind of entity; until then (and in tools and tests) this default one knows plain
// nodes ("3DOBJECT") only.
//
// One codec serves the whole process; install it at start-up, before any thread loads.
class QVObjectCodec
{
public:
    virtual ~QVObjectCodec() = default;

    // Writes the object's save tag as "EncodeType", then the object's EncodeTree.
    virtual void EncodeObject(QVObject& inObject, QVSLTable& ioTable, const QVEncodeContext& inContext);
    // Reads "START OBJECT" and the save tag line and makes the object of that kind, not yet
    // loaded; null when the marker line is missing or no object can be made.
    virtual QVSmartReference<QVObject> LoadObject(QVStream& ioStream);
    // A plain node for "3DOBJECT"; any other tag is reported and gives null.
    virtual QVSmartReference<QVObject> CreateObject(QVEnum inSaveTag);

    // The installed codec, or the default one.
    static QVObjectCodec& Get();
    // Installs a codec (not owned; it must outlive its use); null restores the default.
    static void Install(QVObjectCodec* inCodec);
};

// The object of the table's "EncodeType", made by the installed codec and not yet decoded: an
// entity already has its saved identifier and seed. Null when none can be made.
QVSmartReference<QVObject> QVDecodeEntity(const QVSLTable& inTable);
// The same, an entity made being handed the host it reaches before it is placed (its decode
// reads the script classes, the save version and the seed maps there): for an entity that
// has no parent yet to reach it through, a scene's root or a restored stored child.
QVSmartReference<QVObject> QVDecodeEntity(const QVSLTable& inTable, QVEntityHost& ioHost);

// An object's record in a text save: "START OBJECT", the save tag, then the object's own lines
// (Save). An object that is not saved leaves only the two frame lines, with the tag
// QV_DO_NOT_SAVE, which the reader turns into no object.
void QVSaveObject(QVStream& ioStream, QVObject& inObject);
