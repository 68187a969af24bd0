/*
 * Records a font's name and requested style, and whether that style matches the bold and italic
 * flags in its table.
 */
#include "content/QVFontStandIn.h"

#include "runtime/QVScriptVar.h"

void QVFontStandIn::Init(const QVScriptVar& inTable, bool inBold, bool inItalic)
{
    mName = inTable.GetEnum("FontName", "");
    mBold = inBold;
    mItalic = inItalic;
    mDefaultStyle = inBold == inTable.GetBool("Bold", false) && inItalic == inTable.GetBool("Italic", false);
}
