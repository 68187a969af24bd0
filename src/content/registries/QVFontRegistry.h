#pragma once

#include "content/text/QVFontInterface.h"
#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/core/QVMutex.h"

#include <functional>

class QVScriptVar;

// The fonts the scripts declare (the content manager's font registry), behind the font lock.
// Every declared font is registered in four styles: plain, bold, italic, bold italic. Text
// drawing asks for a font by name (the style its definition declares) or by name and style.
//
// Lookups hand out plain pointers, which callers keep. So a font is never changed or freed
// while registered: declaring a font again builds new fonts for its styles and puts them in the
// old ones' places, and the old ones are kept, unchanged, until Clear (game shut-down).
class QVFontRegistry
{
public:
    using Factory = std::function<QVSmartReference<QVFontInterface>()>;

    // Empty; new fonts come from the factory (stand-in fonts without one).
    QVFontRegistry();
    explicit QVFontRegistry(Factory inFactory);
    QVFontRegistry(const QVFontRegistry&) = delete;
    QVFontRegistry& operator=(const QVFontRegistry&) = delete;

    // Fonts declared from now on come from the factory (the render side installs the renderer's
    // fonts); fonts made before stay as they are.
    void SetFactory(Factory inFactory);

    // Registers the definition in the four styles: (bold, italic) = (false, false), (true,
    // false), (false, true), (true, true).
    void CreateFont(const QVScriptVar& inTable);
    // Registers one style of the definition: a new font initialised with the table takes the
    // place of the font of the same name and style, or is appended when there is none.
    void CreateFontStyle(const QVScriptVar& inTable, bool inBold, bool inItalic);

    // The first font of the name that is its definition's declared style; null (with the error
    // "Cannot find font: " + name) when there is none.
    QVFontInterface* GetFont(QVEnum inName) const;
    // The same font; null without a report when there is none (callers with a fallback).
    QVFontInterface* FindFont(QVEnum inName) const;
    // The first font of the name with that style; null and the same error when there is none.
    QVFontInterface* GetFontStyle(QVEnum inName, bool inBold, bool inItalic) const;

    // Registered fonts (every style counts).
    int32_t GetCount() const;
    // Releases every font, the replaced ones included; the arrays keep their storage.
    void Clear();

private:
    mutable QVMutex mLock;
    Factory mFactory;
    QVArray<QVSmartReference<QVFontInterface>> mFonts{1};
    // Fonts replaced by a later declaration, kept alive for callers still holding them.
    QVArray<QVSmartReference<QVFontInterface>> mReplacedFonts{1};
};
