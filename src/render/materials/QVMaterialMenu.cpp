/*
 * Keeps the state a menu element is drawn with and chooses its one pass from the in-world flag.
 * Changing that flag marks the pass list stale through mPassUpdate, and UpdatePasses rebuilds the
 * list and clears the mark. A clone is a fresh material filled by CopyFrom, so what CopyFrom
 * leaves out starts at its defaults there.
 */
#include "render/materials/QVMaterialMenu.h"

#include "render/documents/QVDocumentNode.h"
#include "render/materials/QVRenderPassIndex.h"

QVMaterialMenu::QVMaterialMenu()
{
    mTransparent = true;
}

QVMaterialMenu::~QVMaterialMenu() = default;

QVSmartReference<QVMaterial> QVMaterialMenu::Clone() const
{
    QVSmartReference<QVMaterialMenu> copy(new QVMaterialMenu());
    copy->CopyFrom(*this);
    return QVSmartReference<QVMaterial>(copy.Get());
}

void QVMaterialMenu::UpdatePasses()
{
    mPasses.Reset();
    mPasses.Add(mInWorld ? QV_PASS_MENU_WORLD : QV_PASS_MENU);
    mPassUpdate = false;
}

void QVMaterialMenu::CopyFrom(const QVMaterialMenu& inOther)
{
    if (&inOther == this)
        return;
    QVMaterial::CopyFrom(inOther);
    mElementSize = inOther.mElementSize;
    mTextAnchor = inOther.mTextAnchor;
    mDocumentOffset = inOther.mDocumentOffset;
    mFont = inOther.mFont;
    mText = inOther.mText;
    // Passes the plain pointer on, so both materials refer to the same document tree.
    SetDocument(inOther.mpDocument.Get());
    mInWorld = inOther.mInWorld;
}

void QVMaterialMenu::SetDocument(QVDocumentNode* inDocument)
{
    if (mpDocument.Get() != inDocument)
        mpDocument = inDocument;
}

void QVMaterialMenu::SetClipRectangle(float inLeft, float inTop, float inRight, float inBottom)
{
    mClip[0] = inLeft;
    mClip[1] = inTop;
    mClip[2] = inRight;
    mClip[3] = inBottom;
}

void QVMaterialMenu::SetInWorld(bool inInWorld)
{
    // Setting the value it already has leaves the pass list standing.
    if (mInWorld != inInWorld)
        mPassUpdate = true;
    mInWorld = inInWorld;
}

void QVMaterialMenu::SetIndicator(const float inColor[4], bool inFirstFlag, bool inSecondFlag)
{
    for (int32_t i = 0; i < 4; ++i)
        mIndicatorColor[i] = inColor[i];
    mIndicatorFlags[0] = inFirstFlag;
    mIndicatorFlags[1] = inSecondFlag;
}
