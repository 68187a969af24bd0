/*
 * Takes a font's name and style from its definition table and loads nothing else.
 */
#include "content/text/QVFontStandIn.h"

#include "runtime/script/QVScriptVar.h"

void QVFontStandIn::Init(const QVScriptVar& inTable, bool inBold, bool inItalic)
{
    mName = inTable.GetEnum("FontName", "");
    mBold = inBold;
    mItalic = inItalic;
    // A missing "Bold" or "Italic" counts as false, so a plain request then matches the default
    // style.
    mDefaultStyle = inBold == inTable.GetBool("Bold", false) && inItalic == inTable.GetBool("Italic", false);
}
