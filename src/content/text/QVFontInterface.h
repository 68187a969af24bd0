#pragma once

#include "runtime/containers/QVRefObject.h"
#include "runtime/core/QVEnum.h"

class QVScriptVar;

// What the content manager needs of a font. The font as the renderer draws it belongs to the
// render side, which derives its font class from this and installs a factory for it
// (QVFontRegistry::SetFactory); until then, and in tests, QVFontStandIn takes its place.
class QVFontInterface : public QVRefObject
{
public:
    ~QVFontInterface() override = default;

    // Reads the font definition table and makes the font the given style of it: the name is the
    // table's "FontName", bold and italic are the ones asked for, and the font is the
    // definition's default style when they equal the table's own "Bold" and "Italic". Called
    // under the font lock; may be slow (it can build a font cache file).
    virtual void Init(const QVScriptVar& inTable, bool inBold, bool inItalic) = 0;

    virtual QVEnum GetName() const = 0;
    virtual bool IsBold() const = 0;
    virtual bool IsItalic() const = 0;
    // Whether this is the style the definition itself declares (looked up by name alone).
    virtual bool IsDefaultStyle() const = 0;
};
