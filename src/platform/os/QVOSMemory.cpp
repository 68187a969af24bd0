#include "platform/os/QVOSMemory.h"

#include "platform/os/QVOSProcField.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <mutex>
#include <string_view>
#include <unistd.h>

namespace
{
std::mutex sFolderLock;
std::string sProcFolder = "/proc";

std::string GetProcPath(const std::string& inRelative)
{
    std::lock_guard lock(sFolderLock);
    return sProcFolder + "/" + inRelative;
}

// /proc files report a size of 0, so they are read until the end with plain reads.
int ReadWholeFile(const std::string& inPath, std::string& outText)
{
    outText.clear();
    const int file = open(inPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return errno;
    char buffer[4096];
    for (;;)
    {
        const ssize_t got = read(file, buffer, sizeof(buffer));
        if (got < 0)
        {
            const int error = errno;
            close(file);
            return error;
        }
        if (got == 0)
            break;
        outText.append(buffer, static_cast<size_t>(got));
    }
    close(file);
    return 0;
}

// The number after "Field:" in a "Field:   123 kB" text, in bytes when the unit is kB.
bool FindFieldBytes(std::string_view inText, std::string_view inField, uint64_t& outBytes)
{
    std::string_view line;
    if (!QVOSFindProcField(inText, inField, line))
        return false;
    uint64_t value = 0;
    size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    const size_t digitsStart = i;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9')
        value = value * 10 + static_cast<uint64_t>(line[i++] - '0');
    if (i == digitsStart)
        return false;
    const std::string_view unit = line.substr(i);
    outBytes = unit.find("kB") != std::string_view::npos ? value * 1024 : value;
    return true;
}
} // namespace

int QVOSGetOwnWorkingSet(uint64_t& outBytes)
{
    outBytes = 0;
    std::string text;
    if (const int error = ReadWholeFile(GetProcPath("self/status"), text))
        return error;
    return FindFieldBytes(text, "VmRSS", outBytes) ? 0 : ENODATA;
}

int QVOSGetMemoryStatus(QVOSMemoryStatus& outStatus)
{
    outStatus = QVOSMemoryStatus();
    std::string text;
    if (const int error = ReadWholeFile(GetProcPath("meminfo"), text))
        return error;
    if (!FindFieldBytes(text, "MemTotal", outStatus.totalPhysical))
        return ENODATA;
    // Kernels before 3.14 have no MemAvailable: free memory is the nearest figure.
    if (!FindFieldBytes(text, "MemAvailable", outStatus.availablePhysical))
        FindFieldBytes(text, "MemFree", outStatus.availablePhysical);
    if (outStatus.totalPhysical > 0)
    {
        const uint64_t available = std::min(outStatus.availablePhysical, outStatus.totalPhysical);
        outStatus.memoryLoad = static_cast<uint32_t>((outStatus.totalPhysical - available) * 100 / outStatus.totalPhysical);
    }
    return 0;
}

int QVOSListProcessIds(std::vector<int32_t>& outIds)
{
    outIds.clear();
    std::string folder;
    {
        std::lock_guard lock(sFolderLock);
        folder = sProcFolder;
    }
    DIR* directory = opendir(folder.c_str());
    if (!directory)
        return errno;
    while (const dirent* entry = readdir(directory))
    {
        const char* name = entry->d_name;
        if (*name == 0 || std::strspn(name, "0123456789") != std::strlen(name))
            continue;
        outIds.push_back(static_cast<int32_t>(std::strtol(name, nullptr, 10)));
    }
    closedir(directory);
    std::sort(outIds.begin(), outIds.end());
    return 0;
}

int QVOSGetProcessMemory(int32_t inProcessId, QVOSProcessMemory& outProcess)
{
    outProcess = QVOSProcessMemory();
    outProcess.processId = inProcessId;
    outProcess.name = "<unknown>";
    const std::string base = std::to_string(inProcessId) + "/";

    std::string status;
    if (const int error = ReadWholeFile(GetProcPath(base + "status"), status))
        return error;
    // Kernel threads have no VmRSS line: they count as 0 bytes.
    FindFieldBytes(status, "VmRSS", outProcess.workingSet);

    // The executable link needs the right to inspect the process (other users' processes
    // refuse it); the name then stays "<unknown>".
    char target[4096];
    const ssize_t length = readlink(GetProcPath(base + "exe").c_str(), target, sizeof(target) - 1);
    if (length > 0)
    {
        const std::string_view path(target, static_cast<size_t>(length));
        const size_t slash = path.rfind('/');
        outProcess.name = std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
    }
    return 0;
}

void QVOSSetProcFolder(const std::string& inFolder)
{
    std::lock_guard lock(sFolderLock);
    sProcFolder = inFolder.empty() ? "/proc" : inFolder;
}

int QVOSKeepFreedHeap(uint64_t inBytes, uint64_t inLargeBlock)
{
    // mallopt takes an int: larger figures are held at its largest.
    constexpr uint64_t kMost = 0x7FFFFFFFu;
    const int trim = static_cast<int>(std::min(inBytes, kMost));
    const int mapping = static_cast<int>(std::min(inLargeBlock, kMost));
    // Setting either threshold also stops glibc from moving them with the blocks it sees freed.
    if (mallopt(M_TRIM_THRESHOLD, trim) != 1 || mallopt(M_MMAP_THRESHOLD, mapping) != 1)
        return EINVAL;
    return 0;
}
