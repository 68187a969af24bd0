/*
 * Decides from a path's text, and in one case from the disk, whether it may be used, and offers
 * write, move and copy functions that refuse other paths. The checks build on each other: the
 * search for ".." parts serves the relative path test, which in turn comes first in
 * QVIsInGameFolders before links are resolved. The functions that change files apply the relative
 * path test before they touch the disk.
 */
#include "runtime/io/QVSafePath.h"

#include "runtime/core/QVErrorReporter.h"
#include "platform/os/QVOSPath.h"
#include "runtime/io/QVFileSystem.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>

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
        // Whole parts are compared, so "a\..\b" is found while "a..b" and "..." are not. A path
        // ending in a separator leaves start at the text's length, where compare sees an empty
        // part and does not throw.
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

bool QVIsInGameFolders(const QVString& inPath)
{
    if (!QVIsSafeRelativePath(inPath))
        return false;
    std::error_code error;
    const std::filesystem::path root = std::filesystem::canonical(std::filesystem::current_path(error), error);
    if (error)
        return false;
    // weakly_canonical follows the links of the parts that exist, so a link to a folder
    // elsewhere is seen where it leads.
    const std::filesystem::path target = std::filesystem::weakly_canonical(root / QVOSResolvePath(inPath.GetView()), error);
    if (error)
        return false;
    // Compares folder by folder, not by characters: with the root /game, /game/data matches to the
    // root's end, while /games/data already differs at "games". The root itself passes too.
    const auto mismatch = std::mismatch(root.begin(), root.end(), target.begin(), target.end());
    return mismatch.first == root.end();
}

bool QVIsPlainFileName(const QVString& inName)
{
    const std::string& name = inName.GetStd();
    if (!QVIsValidFileName(inName) || name.find_first_of("\\/") != std::string::npos)
        return false;
    for (const char character : name)
    {
        // Without the cast, bytes above 0x7F are negative where char is signed and would be
        // refused as control characters, and with them names in UTF-8.
        if (static_cast<unsigned char>(character) < 0x20)
            return false;
    }
    // Both consist of allowed characters but name folders.
    return name != "." && name != "..";
}

bool QVWriteDataFileChecked(const QVString& inPath, const QVString& inText)
{
    // The length test keeps the start position from wrapping below zero, which would make substr
    // throw. Case is ignored, so "Save.LUA" passes.
    std::string extension = inPath.GetStd().size() >= 4 ? inPath.GetStd().substr(inPath.GetStd().size() - 4) : "";
    for (char& character : extension)
        character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
    if (!QVIsSafeRelativePath(inPath) || extension != ".lua")
    {
        QV_REPORT_ERROR("Data file refused, not a .lua file inside the game's folders: " + inPath);
        return false;
    }
    const std::string path = QVOSResolvePath(inPath.GetView());
    // The text goes to a second file beside the target, so a failed write leaves the old content
    // untouched.
    const std::string temporary = path + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file)
    {
        QV_REPORT_ERROR("Data file could not be written: " + inPath);
        return false;
    }
    const std::string& text = inText.GetStd();
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // Closing writes out what is still buffered, so a full disk may only show here. It is done
    // even after a short write, so the file is not left open.
    const bool closed = std::fclose(file) == 0;
    std::error_code error;
    if (!written || !closed)
    {
        std::filesystem::remove(temporary, error);
        QV_REPORT_ERROR("Data file could not be written: " + inPath);
        return false;
    }
    // The rename takes the place of an existing file, so the target need not be deleted first.
    std::filesystem::rename(temporary, path, error);
    if (error)
    {
        std::filesystem::remove(temporary, error);
        QV_REPORT_ERROR("Data file could not be replaced: " + inPath);
        return false;
    }
    return true;
}

bool QVMoveFileChecked(const QVString& inSource, const QVString& inDestination, bool inOverwrite)
{
    // A refused source ends the test, so one call reports at most one refused path.
    if (!CheckPath("MoveFile", inSource) || !CheckPath("MoveFile", inDestination))
        return false;
    return QVMoveFile(inSource, inDestination, inOverwrite);
}

void QVCopyFileChecked(const QVString& inSource, const QVString& inDestination, bool inOverwrite)
{
    // There is no result to return, so a refusal shows only in the report.
    if (CheckPath("CopyFile", inSource) && CheckPath("CopyFile", inDestination))
        QVCopyFile(inSource, inDestination, inOverwrite);
}
