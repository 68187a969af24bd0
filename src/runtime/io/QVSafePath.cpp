#include "runtime/io/QVSafePath.h"

#include "runtime/core/QVErrorReporter.h"
#include "runtime/io/QVFileSystem.h"

namespace
{
bool CheckPath(const char* inService, const QVString& inPath)
{
    if (QVIsSafeRelativePath(inPath))
        return true;
    QV_REPORT_ERROR(QVString(inService) + " refused a path outside the game's folders: " + inPath);
    return false;
}
} // namespace

bool QVHasParentReference(const QVString& inPath)
{
    const std::string& path = inPath.GetStd();
    size_t start = 0;
    for (;;)
    {
        const size_t end = path.find_first_of("\\/", start);
        const size_t length = end == std::string::npos ? std::string::npos : end - start;
        if (path.compare(start, length, "..") == 0)
            return true;
        if (end == std::string::npos)
            return false;
        start = end + 1;
    }
}

bool QVIsSafeRelativePath(const QVString& inPath)
{
    const std::string& path = inPath.GetStd();
    if (path.empty() || path[0] == '\\' || path[0] == '/')
        return false;
    // A drive ("C:x") or a stream name ("x:y"): never a plain relative path.
    if (path.find(':') != std::string::npos)
        return false;
    return !QVHasParentReference(inPath);
}

bool QVMoveFileChecked(const QVString& inSource, const QVString& inDestination, bool inOverwrite)
{
    if (!CheckPath("MoveFile", inSource) || !CheckPath("MoveFile", inDestination))
        return false;
    return QVMoveFile(inSource, inDestination, inOverwrite);
}

void QVCopyFileChecked(const QVString& inSource, const QVString& inDestination, bool inOverwrite)
{
    if (CheckPath("CopyFile", inSource) && CheckPath("CopyFile", inDestination))
        QVCopyFile(inSource, inDestination, inOverwrite);
}
