#pragma once

#include "runtime/containers/QVRefObject.h"
#include "runtime/text/QVString.h"
#include "runtime/text/QVWString.h"

class QVContentManager;

// What every node of one markup document shares: the document's name (its file path, or
// "TileTextDoc" for a tile's own text), which reports name, a copy of its source text, and the
// content manager its font classes and images are looked up in (the reader's caller hands it
// in; it outlives the documents). Counted: it lives as long as a node or a menu material holds it.
class QVDocumentData : public QVRefObject
{
public:
    QVDocumentData(const QVContentManager* inContent, const QVString& inName, const QVWString& inText)
        : mpContent(inContent), mName(inName), mText(inText)
    {
    }

    const QVContentManager* GetContent() const { return mpContent; }
    const QVString& GetName() const { return mName; }
    const QVWString& GetText() const { return mText; }

private:
    const QVContentManager* mpContent;
    QVString mName;
    QVWString mText;
};
