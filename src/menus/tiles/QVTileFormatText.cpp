// Formatted text: a format (boost.format's syntax) filled with string arguments.
#include "menus/tiles/QVTile.h"

#include "menus/tiles/QVTileHost.h"
#include "runtime/core/QVErrorReporter.h"

#include <boost/format.hpp>

#include <exception>
#include <string>

namespace
{
// The formatting library works on wide strings of the platform; the engine's wide text is
// UTF-16 units, which fit.
std::wstring ToPlatform(const QVWString& inText)
{
    return std::wstring(inText.GetStd().begin(), inText.GetStd().end());
}

QVWString FromPlatform(const std::wstring& inText)
{
    std::u16string text;
    text.reserve(inText.size());
    for (const wchar_t character : inText)
        text.push_back(static_cast<char16_t>(character));
    return QVWString(std::move(text));
}
} // namespace

void QVTile::SetFormatText(const QVString& inFormat, const QVScriptVar* inArguments, int32_t inCount, bool inLocalize)
{
    const QVTileHost* host = GetHost();
    auto localized = [&](const QVString& inText) {
        return inLocalize && host ? host->Localize(inText) : QVWString(inText);
    };
    try
    {
        // The format is always localized; inLocalize says whether the arguments are.
        boost::wformat format(ToPlatform(host ? host->Localize(inFormat) : QVWString(inFormat)));
        // The first argument that is not a string ends the feeding.
        for (int32_t i = 0; i < inCount && inArguments[i].IsString(); ++i)
            format % ToPlatform(localized(inArguments[i].AsString("")));
        mText = FromPlatform(format.str());
    }
    catch (const std::exception& inError)
    {
        QV_REPORT_ERROR(QVString(inError.what()));
        return;
    }
    MarkDisplayDirty();
}
