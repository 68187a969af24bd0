// What of a tile's look the gameplay side keeps: style and parameters, colours, alpha, font,
// text (plain, localized, formatted), the markup document, the indicator settings; and the marks
// that say which of its messages go at its next update.
#include "menus/tiles/QVTile.h"

#include "menus/tiles/QVTileHost.h"
#include "render/documents/QVDocumentFile.h"
#include "render/documents/QVDocumentNode.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/io/QVSafePath.h"

void QVTile::MarkElementDirty()
{
    // A tile already marked ends the walk, so several changes before one update go through the
    // subtree once.
    if (mElementDirty)
        return;
    mElementDirty = true;
    for (int32_t i = 0; i < GetChildCount(); ++i)
    {
        if (QVTile* child = GetChild(i)->AsTile())
            child->MarkElementDirty();
    }
}

// Goes down the tree like MarkElementDirty, but for the display message; Update sends and clears
// the two marks separately.
void QVTile::MarkDisplayDirty()
{
    if (mDisplayDirty)
        return;
    mDisplayDirty = true;
    for (int32_t i = 0; i < GetChildCount(); ++i)
    {
        if (QVTile* child = GetChild(i)->AsTile())
            child->MarkDisplayDirty();
    }
}

// Sets both marks on this tile alone; the children's marks stay as they are.
void QVTile::HackMarkNeedsRenderUpdate()
{
    mElementDirty = true;
    mDisplayDirty = true;
}

void QVTile::SetRenderStyle(QVEnum inStyle)
{
    if (inStyle == mRenderStyle)
        return;
    mRenderStyle = inStyle;
    MarkDisplayDirty();
}

void QVTile::SetRenderParam(const QVString& inName, const QVScriptVar& inValue)
{
    // The entry carries its name along with the value, so a known parameter is replaced whole and
    // a name set through here is not added twice.
    const QVScriptFreeVar value(inName.c_str(), inValue);
    bool found = false;
    for (int32_t i = 0; i < mRenderParams.GetCount() && !found; ++i)
    {
        if (mRenderParams[i].GetName() == inName)
        {
            mRenderParams[i] = value;
            found = true;
        }
    }
    if (!found)
        mRenderParams.Add(value);
    // Marks even when the value is the same as before: unlike the colour and alpha setters,
    // nothing is compared here.
    MarkDisplayDirty();
}

void QVTile::SetColor(const QVVector& inColor)
{
    if (inColor == mColor)
        return;
    mColor = inColor;
    MarkDisplayDirty();
}

void QVTile::SetHSVMult(const QVVector& inMultipliers)
{
    if (inMultipliers == mHSVMult)
        return;
    mHSVMult = inMultipliers;
    MarkDisplayDirty();
}

void QVTile::SetAlpha(float inAlpha)
{
    if (inAlpha == mAlpha)
        return;
    mAlpha = inAlpha;
    MarkDisplayDirty();
}

float QVTile::GetEffectiveAlpha() const
{
    const QVTile* parent = GetParentTile();
    return parent ? mAlpha * parent->GetEffectiveAlpha() : mAlpha;
}

void QVTile::SetTouchable(bool inTouchable)
{
    mTouchable = inTouchable;
    MarkDisplayDirty();
}

void QVTile::SetFont(QVEnum inFont)
{
    mFont = inFont;
    MarkDisplayDirty();
    // The font is copied into the whole subtree and replaces whatever font a child had set for
    // itself.
    for (int32_t i = 0; i < GetChildCount(); ++i)
    {
        if (QVTile* child = GetChild(i)->AsTile())
            child->SetFont(inFont);
    }
}

void QVTile::SetText(const QVString& inKey)
{
    const QVTileHost* host = GetHost();
    const QVWString text = host ? host->Localize(inKey) : QVWString(inKey);
    // Compares the localized text and not the key, so the same key set again after its translation
    // changed still takes effect. With equal text the cursor stays where it is.
    if (text == mText)
        return;
    mText = text;
    mCursorPos = mText.Length();
    // The document held so far does not belong to the new text, so it is dropped.
    if (mTextAsDocument)
        mpDocument = QVSmartReference<QVDocumentNode>();
    MarkDisplayDirty();
}

// Takes the text as it is, without localizing it. There is no comparison, so even equal text moves
// the cursor to the end and marks the display.
void QVTile::SetRawText(const QVString& inText)
{
    mText = QVWString(inText);
    mCursorPos = mText.Length();
    if (mTextAsDocument)
        mpDocument = QVSmartReference<QVDocumentNode>();
    MarkDisplayDirty();
}

void QVTile::SetAsDocument()
{
    mpDocument = QVSmartReference<QVDocumentNode>();
    mTextAsDocument = true;
    MarkDisplayDirty();
}

void QVTile::SetDocumentFile(const QVString& inFile, const QVString& inFont)
{
    // An empty name leaves the current document in place.
    if (inFile.IsEmpty())
        return;
    // The name comes from a script: like every path a script hands the engine, it must stay in
    // the game's folders.
    if (!QVIsInGameFolders(inFile))
    {
        QV_REPORT_ERROR("Document file path leaves the game's folders, not loaded: " + inFile);
        return;
    }
    // A tile outside any table has no content to read fonts and images from: it waits for one.
    const QVTileHost* host = GetHost();
    if (!host)
    {
        QV_REPORT_ERROR("Document file for a tile outside any menu system, not loaded: " + inFile);
        return;
    }
    // mTextAsDocument keeps its value: if SetAsDocument was called earlier, the next new text
    // drops the document loaded here.
    mpDocument = QVDocumentLoadFile(host->GetContent(), inFile, QVEnum(inFont));
    MarkDisplayDirty();
}

void QVTile::SetIndicatorScale(float inScale)
{
    mIndicatorScale = inScale;
    // The indicator has a mark of its own, which is not passed to the children.
    mIndicatorDirty = true;
}

void QVTile::SetDistanceAlphaRange(float inA, float inB, float inC, float inD)
{
    const float values[4] = {inA, inB, inC, inD};
    // One differing value is enough to store all four and mark the indicator; equal values cost no
    // message.
    bool differs = false;
    for (int32_t i = 0; i < 4; ++i)
        differs = differs || values[i] != mDistanceAlphaRange[i];
    if (!differs)
        return;
    for (int32_t i = 0; i < 4; ++i)
        mDistanceAlphaRange[i] = values[i];
    mIndicatorDirty = true;
}

void QVTile::SetKeepOnscreen(bool inKeep)
{
    if (inKeep == mKeepOnscreen)
        return;
    mKeepOnscreen = inKeep;
    mIndicatorDirty = true;
}

void QVTile::SetIgnoreDepth(bool inIgnore)
{
    if (inIgnore == mIgnoreDepth)
        return;
    mIgnoreDepth = inIgnore;
    mIndicatorDirty = true;
}
