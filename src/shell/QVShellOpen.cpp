#include "shell/QVShellOpen.h"

#include "platform/os/QVOSError.h"
#include "platform/os/QVOSFiles.h"
#include "platform/os/QVOSShell.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/core/QVLog.h"
#include "runtime/io/QVSafePath.h"

namespace
{
// The prefix decides the scheme; blanks and control characters never belong in a link and are
// refused rather than handed to the opener.
bool IsWebLink(const QVString& inURL)
{
    const std::string& url = inURL.GetStd();
    if (url.compare(0, 7, "http://") != 0 && url.compare(0, 8, "https://") != 0)
        return false;
    for (char c : url)
    {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F)
            return false;
    }
    return true;
}
} // namespace

void QVOpenExplorer(const QVString& inPath)
{
    // Scripts and mods name the folder: only folders of the game are opened.
    if (!QVIsInGameFolders(inPath))
    {
        QV_REPORT_ERROR("Trying to open explorer with a path outside the game's folders: " + inPath);
        return;
    }
    QVOSFileInfo info;
    if (inPath.IsEmpty() || QVOSGetFileInfo(inPath.GetStd(), info) != 0 || !info.isDirectory)
    {
        QV_REPORT_ERROR("Trying to open explorer with a path that is not a folder: " + inPath);
        return;
    }
    if (const int error = QVOSOpenFolder(inPath.GetStd()))
        QVLog::LogError("Could not open folder: ", inPath, " ", QVOSGetErrorText(error));
}

void QVOpenWebBrowser(const QVString& inURL)
{
    if (!IsWebLink(inURL))
    {
        QV_REPORT_ERROR("Trying to launch web browser with bad URL: " + inURL);
        return;
    }
    if (const int error = QVOSOpenURL(inURL.GetStd()))
        QVLog::LogError("Could not open web browser: ", inURL, " ", QVOSGetErrorText(error));
}
