/*
 * Makes fonts with a replaceable factory and keeps them in an array that lookups search from the
 * front by name and style. CreateFont passes its table to CreateFontStyle once per style, and the
 * lock guards the factory and both font arrays.
 */
#include "content/registries/QVFontRegistry.h"

#include "content/text/QVFontStandIn.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/script/QVScriptVar.h"

QVFontRegistry::QVFontRegistry()
    : mFactory([] { return QVSmartReference<QVFontInterface>(new QVFontStandIn()); })
{
}

QVFontRegistry::QVFontRegistry(Factory inFactory) : mFactory(std::move(inFactory))
{
}

void QVFontRegistry::SetFactory(Factory inFactory)
{
    QVScopedLock lock(mLock);
    mFactory = std::move(inFactory);
}

void QVFontRegistry::CreateFont(const QVScriptVar& inTable)
{
    // The lock is taken for each style, not across the four, so another thread can find the plain
    // font before the others are registered.
    CreateFontStyle(inTable, false, false);
    CreateFontStyle(inTable, true, false);
    CreateFontStyle(inTable, false, true);
    CreateFontStyle(inTable, true, true);
}

void QVFontRegistry::CreateFontStyle(const QVScriptVar& inTable, bool inBold, bool inItalic)
{
    const QVEnum name = inTable.GetEnum("FontName", "");
    QVScopedLock lock(mLock);
    // Calling an empty std::function throws, so a missing factory gives a null font and takes the
    // error path below.
    QVSmartReference<QVFontInterface> font = mFactory ? mFactory() : QVSmartReference<QVFontInterface>();
    if (!font)
    {
        QV_REPORT_ERROR("QVFontRegistry::CreateFontStyle() could not make a font for: " + name.GetString());
        return;
    }
    font->Init(inTable, inBold, inItalic);
    for (QVSmartReference<QVFontInterface>& existing : mFonts)
    {
        if (existing->GetName() == name && existing->IsBold() == inBold && existing->IsItalic() == inItalic)
        {
            // The old font is saved before its slot is overwritten, or the assignment could drop
            // its last reference while callers still hold the pointer. Reusing the slot also keeps
            // the count and search order unchanged.
            mReplacedFonts.Add(existing);
            existing = font;
            return;
        }
    }
    mFonts.Add(font);
}

QVFontInterface* QVFontRegistry::GetFont(QVEnum inName) const
{
    if (QVFontInterface* font = FindFont(inName))
        return font;
    QV_REPORT_ERROR("Cannot find font: " + inName.GetString());
    return nullptr;
}

QVFontInterface* QVFontRegistry::FindFont(QVEnum inName) const
{
    QVScopedLock lock(mLock);
    for (const QVSmartReference<QVFontInterface>& font : mFonts)
    {
        if (font->GetName() == inName && font->IsDefaultStyle())
            return font.Get();
    }
    return nullptr;
}

QVFontInterface* QVFontRegistry::GetFontStyle(QVEnum inName, bool inBold, bool inItalic) const
{
    {
        // This scope ends the lock before the error is reported.
        QVScopedLock lock(mLock);
        for (const QVSmartReference<QVFontInterface>& font : mFonts)
        {
            if (font->GetName() == inName && font->IsBold() == inBold && font->IsItalic() == inItalic)
                return font.Get();
        }
    }
    QV_REPORT_ERROR("Cannot find font: " + inName.GetString());
    return nullptr;
}

int32_t QVFontRegistry::GetCount() const
{
    QVScopedLock lock(mLock);
    return mFonts.GetCount();
}

void QVFontRegistry::Clear()
{
    // Pointers from earlier lookups must no longer be used after this, unless something else holds
    // a reference. The factory stays, so fonts can be declared again.
    QVScopedLock lock(mLock);
    mFonts.Reset();
    mReplacedFonts.Reset();
}
