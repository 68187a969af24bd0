#pragma once

#include "entities/QVObject.h"
#include "render/documents/QVDocumentData.h"
#include "render/documents/QVDocumentToken.h"
#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVEnum.h"

class QVDocumentTokenList;
class QVGeometry;
class QVTagInfo;

// The default font class of documents.
inline const QVEnum QV_DOCUMENT_FONT{"DocumentFont"};

// One node of a markup document's tree: the root, a tag, or a run of text. It carries the style
// in force at its place (font class, bold, italic) and either its words (words, spaces, tabs
// and newlines as separate tokens) or an image (a textured unit quad and its size in pixels).
// A tree is built on the gameplay thread, handed to the render thread by counted reference and
// only read there.
class QVDocumentNode : public QVObject
{
public:
    QVDocumentNode();
    ~QVDocumentNode() override;

    // A node with the same font class, bold, italic and data, the object part and the children
    // copied; words and image are not copied.
    QVSmartReference<QVObject> Clone() const override;
    QVDocumentNode* AsDocumentNode() override { return this; }

    // Makes this a text node of the tokens up to the next "<": the style of a document parent,
    // then every token taken as a word (the four entities decoded).
    void ReadText(QVDocumentTokenList& ioTokens);
    // Makes this a tag node: the style of a document parent, the tag's name, then the tag's
    // effect ("b", "i", "font", "img", "br" ...).
    void ApplyTag(const QVTagInfo& inTag);

    QVEnum GetFontClass() const { return mFontClass; }
    void SetFontClass(QVEnum inFontClass) { mFontClass = inFontClass; }
    bool IsBold() const { return mBold; }
    bool IsItalic() const { return mItalic; }
    const QVArray<QVDocumentToken>& GetWords() const { return mWords; }
    QVDocumentData* GetData() const { return mpData.Get(); }
    void SetData(QVDocumentData* inData) { mpData = inData; }
    QVGeometry* GetImage() const { return mpImage.Get(); }
    const QVVector& GetImageSize() const { return mImageSize; }
    // Where the menu pass's layout placed the image.
    const QVVector& GetImagePosition() const { return mImagePosition; }
    void SetImagePosition(const QVVector& inPosition) { mImagePosition = inPosition; }

private:
    // Copies data, font class, bold and italic from a parent that is a document node.
    void InheritStyle();
    void ApplyFontTag(const QVTagInfo& inTag);
    void ApplyImageTag(const QVTagInfo& inTag);

    QVEnum mFontClass = QV_DOCUMENT_FONT;
    bool mBold = false;
    bool mItalic = false;
    QVArray<QVDocumentToken> mWords{1};
    QVSmartReference<QVDocumentData> mpData;
    QVSmartReference<QVGeometry> mpImage;
    QVVector mImageSize{0, 0, 0};
    QVVector mImagePosition{0, 0, 0};
};
