/*
 * Fills a single node of the document tree from what the parser hands it, either a run of text or
 * one tag. Both ways begin by copying the parent's style and document data, so the node must have
 * its parent before ReadText or ApplyTag is called. A tag changes only its own node's copy, and
 * the nodes created under it later pick the change up from there. Bad attributes and unknown tags
 * are reported, and the node stays in the tree.
 */
#include "render/documents/QVDocumentNode.h"

#include "content/manager/QVContentManager.h"
#include "content/text/QVFontInterface.h"
#include "render/documents/QVDocumentImageQuad.h"
#include "render/documents/QVDocumentTokenList.h"
#include "render/documents/QVTagInfo.h"
#include "render/geometry/QVGeometry.h"
#include "render/materials/QVMaterialMenu.h"
#include "runtime/core/QVErrorReporter.h"

#include <charconv>
#include <cmath>
#include <string>

namespace
{
// The decoded form of an entity token, or null for other tokens.
const char16_t* DecodeEntity(const QVWString& inText)
{
    // The shortest entities, "&gt;" and "&lt;", have four characters, so shorter tokens need no
    // comparison.
    if (inText.Length() < 4 || inText[0] != u'&')
        return nullptr;
    if (inText == QVWString(u"&quot;"))
        return u"\"";
    if (inText == QVWString(u"&amp;"))
        return u"&";
    if (inText == QVWString(u"&gt;"))
        return u">";
    if (inText == QVWString(u"&lt;"))
        return u"<";
    return nullptr;
}

// An attribute read as a decimal number: -1 when absent, 0 when it is no finite number.
float ReadSize(const QVTagInfo& inTag, const QVWString& inName)
{
    const QVWString* value = inTag.FindAttribute(inName);
    if (!value)
        return -1.0f;
    const std::string text = QVString(*value).GetStd();
    float result = 0.0f;
    // Reads the number at the start and ignores what follows it, so "120px" gives 120 while "wide"
    // gives 0.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), result);
    (void)end;
    return error == std::errc() && std::isfinite(result) ? result : 0.0f;
}
} // namespace

QVDocumentNode::QVDocumentNode() = default;

QVDocumentNode::~QVDocumentNode() = default;

QVSmartReference<QVObject> QVDocumentNode::Clone() const
{
    QVSmartReference<QVDocumentNode> copy(new QVDocumentNode());
    copy->mFontClass = mFontClass;
    copy->mBold = mBold;
    copy->mItalic = mItalic;
    // The copy shares the document data and does not duplicate the source text.
    copy->mpData = mpData;
    copy->CopyFrom(*this);
    return QVSmartReference<QVObject>(copy.Get());
}

// Under a parent that is no document node, or without a parent, the node keeps the style and data
// it has.
void QVDocumentNode::InheritStyle()
{
    QVDocumentNode* parent = GetParent() ? GetParent()->AsDocumentNode() : nullptr;
    if (!parent)
        return;
    mpData = parent->mpData;
    mFontClass = parent->mFontClass;
    mBold = parent->mBold;
    mItalic = parent->mItalic;
}

void QVDocumentNode::ReadText(QVDocumentTokenList& ioTokens)
{
    QVString name("...");
    for (int32_t i = 0; i < ioTokens.GetCount(); ++i)
    {
        if (!(ioTokens.Get(i).mText == QVWString(u" ")))
        {
            name = QVString(ioTokens.Get(i).mText);
            break;
        }
    }
    // Named before the loop below takes the tokens out of the list, so a text that starts with an
    // entity is named by its undecoded form.
    SetName(name);
    InheritStyle();
    // The "<" stays in the list for the parser. The test sees undecoded tokens, so a "&lt;"
    // becomes a word and does not end the text.
    while (!ioTokens.IsEmpty() && !(ioTokens.Get(0).mText == QVWString(u"<")))
    {
        QVDocumentToken token = ioTokens.TakeFront();
        if (const char16_t* decoded = DecodeEntity(token.mText))
            token = QVDocumentToken{QVWString(decoded), -1};
        mWords.Add(std::move(token));
    }
}

void QVDocumentNode::ApplyTag(const QVTagInfo& inTag)
{
    // Has to come first: run after the tag's effect, it would overwrite the bold, italic or font
    // class just set.
    InheritStyle();
    SetName(QVString(inTag.mName));
    const QVWString& tag = inTag.mName;
    if (tag == QVWString(u"root"))
        return;
    if (tag == QVWString(u"br"))
    {
        // The break is kept as an ordinary "\n" word, which the layout turns into a new line.
        mWords.Reset();
        mWords.Add(QVDocumentToken{QVWString(u"\n"), -1});
    }
    else if (tag == QVWString(u"b") || tag == QVWString(u"strong"))
        mBold = true;
    else if (tag == QVWString(u"i") || tag == QVWString(u"em"))
        mItalic = true;
    else if (tag == QVWString(u"font"))
        ApplyFontTag(inTag);
    else if (tag == QVWString(u"img"))
        ApplyImageTag(inTag);
    else
        QV_REPORT_ERROR("Unrecognized tag name: " + QVString(tag));
}

void QVDocumentNode::ApplyFontTag(const QVTagInfo& inTag)
{
    const QVWString* fontClass = inTag.FindAttribute(QVWString(u"class"));
    if (!fontClass || fontClass->IsEmpty())
    {
        QV_REPORT_ERROR("Cannot find class attribute for <font> tag at line: " + QVString(inTag.mLine));
        return;
    }
    // Kept even when no font is found here, as the layout looks fonts up by this class again and
    // reports a missing one.
    mFontClass = QVEnum(QVString(*fontClass));
    // The content manager reports a font it does not know; the style then stays.
    const QVContentManager* content = mpData ? mpData->GetContent() : nullptr;
    if (const QVFontInterface* font = content ? content->GetFont(mFontClass) : nullptr)
    {
        // The font's own style replaces the inherited one: a font that is not bold switches bold
        // off, even inside a "b" element.
        mBold = font->IsBold();
        mItalic = font->IsItalic();
    }
}

void QVDocumentNode::ApplyImageTag(const QVTagInfo& inTag)
{
    const QVWString* srcValue = inTag.FindAttribute(QVWString(u"src"));
    const QVString src = srcValue ? QVString(*srcValue) : QVString();
    const float width = ReadSize(inTag, QVWString(u"width"));
    const float height = ReadSize(inTag, QVWString(u"height"));
    if (src.IsEmpty())
    {
        QV_REPORT_ERROR("Cannot find src attribute for <img> tag");
        return;
    }
    // From here on the node counts as an image. If the texture is not found, the quad stays
    // without a material and with size zero, and the layout still ends the line at it.
    mpImage = QVMakeDocumentImageQuad();
    const QVContentManager* content = mpData ? mpData->GetContent() : nullptr;
    const QVDataTexture record = content ? content->GetTextureData(QVEnum(src)) : QVDataTexture();
    if (record.mName.IsEmpty())
    {
        QV_REPORT_ERROR("Failure to create document image texture: " + src);
        return;
    }
    QVVector size(record.mDimensions.x, record.mDimensions.y, 0);
    // For a texture of 200 by 100, a width of 50 alone gives 50 by 25, a height of 50 alone gives
    // 100 by 50, and both together stretch it to 50 by 50. An absent size (-1) and an unreadable
    // one (0) both fail these tests and leave the choice to the other size or to the record.
    if (width > 0 && height > 0)
        size = QVVector(width, height, 0);
    else if (width > 0)
        // A record without a size has no aspect to keep: the image is drawn square.
        size = size.x > 0 ? size * (width / size.x) : QVVector(width, width, 0);
    else if (height > 0)
        size = size.y > 0 ? size * (height / size.y) : QVVector(height, height, 0);
    QVSmartReference<QVMaterialMenu> material(new QVMaterialMenu());
    material->SetTexture(record.mName);
    material->SetColor(0, 1, 1, 1);
    // The material and the node must get the same size, since the layout makes room by the node's.
    material->SetElementSize(size);
    mpImage->SetMaterial(material.Get());
    mImageSize = size;
}
