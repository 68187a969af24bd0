// The tile messages to the render side: placement, look, text or document, indicator, removal.
#include "menus/tiles/QVTile.h"

#include "menus/tiles/QVTileHost.h"
#include "render/context/QVRenderMessages.h"
#include "render/documents/QVDocumentParser.h"
#include "render/documents/QVDocumentNode.h"
#include "runtime/context/QVMessage.h"

#include <cmath>

void QVTile::SendElementUpdate()
{
    // The transform and size are those left by the last UpdateWorldTransform, and the clip
    // rectangle the one from the last SetClipRect. Both have to run before this, or the render
    // side gets the old placement.
    QVMessage* message = QVMessage::Acquire(MSG_UPDATE_TILE_ELEMENT);
    message->AddArgument(GetSceneID());
    message->AddArgument(GetRootID());
    message->AddArgument(GetNameEnum());
    message->AddArgument(mWorldTransform);
    message->AddArgument(mAbsSize);
    message->AddArgument(QVFloat4{mClipRect[0], mClipRect[1], mClipRect[2], mClipRect[3]});
    Post(message);
}

// Posts the look, then the render style, then either a document or plain text, never both.
void QVTile::SendDisplayUpdate()
{
    const QVID scene = GetSceneID();
    const QVID root = GetRootID();
    QVMessage* display = QVMessage::Acquire(MSG_UPDATE_TILE_DISPLAY);
    display->AddArgument(root);
    display->AddArgument(GetNameEnum());
    display->AddArgument(mHSVMult);
    display->AddArgument(mScaleType);
    display->AddArgument(mColor);
    display->AddArgument(GetEffectiveAlpha());
    Post(display);

    QVMessage* style = QVMessage::Acquire(QVMSG_SET_TILE_RENDER_STYLE);
    style->AddArgument(root);
    style->AddArgument(GetNameEnum());
    style->AddArgument(mRenderStyle);
    style->AddArgument(mRenderParams);
    Post(style);

    // The text is parsed on the first update that finds a host, and the result is kept, so later
    // updates reuse it while mpDocument is set. Having a document also changes layout:
    // UpdateWorldTransform then stops adding this tile's scroll offset to its children. Without a
    // host the plain text below is sent instead.
    if (mTextAsDocument && !mpDocument && GetHost())
        mpDocument = QVDocumentParse(GetHost()->GetContent(), mFont, "TileTextDoc", mText);
    if (mpDocument)
    {
        // The document goes by reference: the gameplay side replaces it, never edits it.
        QVMessage* document = QVMessage::Acquire(QVMSG_SET_MENU_DOCUMENT);
        document->AddArgument(scene);
        document->AddArgument(root);
        document->AddArgument(GetNameEnum());
        document->AddArgument(mpDocument);
        document->AddArgument(mScrollOffset);
        Post(document);
        return;
    }
    // The cursor goes into a copy, so mText never contains it.
    QVWString text = mText;
    if (mAcceptingTextInput)
    {
        // The stored position can lie outside the text, so it is clamped for the insert: with
        // "abc", 10 becomes 3 and -1 becomes 0.
        const int32_t at = mCursorPos < 0 ? 0 : (mCursorPos > text.Length() ? text.Length() : mCursorPos);
        // The sine has a period of 2π/7, about 0.9 seconds, so the bar shows for some 0.45 seconds
        // and is hidden as long. A space takes its place when hidden, which keeps the text the
        // same length in both phases.
        const char16_t cursor = std::sin(mCursorBlinkTime * 7.0f) > 0.0f ? u'|' : u' ';
        text.GetStd().insert(static_cast<size_t>(at), 1, cursor);
    }
    QVMessage* message = QVMessage::Acquire(MSG_SET_TILE_TEXT);
    message->AddArgument(scene);
    message->AddArgument(root);
    message->AddArgument(GetNameEnum());
    message->AddArgument(mFont);
    message->AddArgument(text);
    Post(message);
}

void QVTile::SendIndicatorUpdate()
{
    QVMessage* message = QVMessage::Acquire(MSG_UPDATE_TILE_INDICATOR);
    message->AddArgument(GetSceneID());
    message->AddArgument(GetRootID());
    message->AddArgument(GetNameEnum());
    message->AddArgument(QVFloat4{mDistanceAlphaRange[0], mDistanceAlphaRange[1], mDistanceAlphaRange[2],
                                  mDistanceAlphaRange[3]});
    message->AddArgument(mKeepOnscreen);
    message->AddArgument(mIgnoreDepth);
    message->AddArgument(mIndicatorScale);
    Post(message);
}

void QVTile::RemoveElements()
{
    const QVID scene = GetSceneID();
    // Without a valid scene there is nothing to address the message to, and the children are not
    // visited either.
    if (!scene.IsValid())
        return;
    QVMessage* message = QVMessage::Acquire(MSG_REMOVE_TILE_ELEMENT);
    message->AddArgument(scene);
    message->AddArgument(GetRootID());
    message->AddArgument(GetNameEnum());
    Post(message);
    // Each tile below sends a removal under its own name, after its parent's.
    for (int32_t i = 0; i < GetChildCount(); ++i)
    {
        if (QVTile* child = GetChild(i)->AsTile())
            child->RemoveElements();
    }
}
