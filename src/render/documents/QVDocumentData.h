#pragma once

#include "runtime/containers/QVRefObject.h"
#include "runtime/text/QVString.h"
#include "runtime/text/QVWString.h"

// What every node of one markup document shares: the document's name (its file path, or
// "TileTextDoc" for a tile's own text), which reports name, and a copy of its source text.
// Counted: it lives as long as a node or a menu material holds it.
class QVDocumentData : public QVRefObject
{
public:
    QVDocumentData(const QVString& inName, const QVWString& inText) : mName(inName), mText(inText) {}

    const QVString& GetName() const { return mName; }
    const QVWString& GetText() const { return mText; }

private:
    QVString mName;
    QVWString mText;
};
