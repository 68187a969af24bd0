/*
 * Resolves a logical path to a host path and opens a file stream on it, for reading and writing
 * first and for reading only as a fallback.
 */
#include "runtime/io/QVFileOpen.h"

#include "platform/os/QVOSPath.h"

#include <filesystem>
#include <system_error>

bool QVOpenFileStream(std::fstream& inFile, const QVString& inLogicalPath, bool inTruncate)
{
    const std::string path = QVOSResolvePath(inLogicalPath.GetView());
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
    {
        // No open was tried here, so the failed state has to be set by hand.
        inFile.setstate(std::ios::failbit);
        return false;
    }

    std::ios::openmode mode = std::ios::in | std::ios::out | std::ios::binary;
    if (inTruncate)
        mode |= std::ios::trunc;
    inFile.open(path, mode);
    // Truncating gets no fallback, since a read-only open could not empty the file.
    if (!inFile.is_open() && !inTruncate && std::filesystem::is_regular_file(path, error))
    {
        inFile.clear();
        inFile.open(path, std::ios::in | std::ios::binary);
    }
    return inFile.is_open();
}
