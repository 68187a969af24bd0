/*
 * Converts between backslash and slash separators, and finds the on-disk spelling of a path whose
 * letter case may differ. Resolving first tries the converted path as written; only when that is
 * missing does it walk from the left, listing a folder for a component whose exact name is absent.
 * Nothing is cached, so the answer reflects the file system at the moment of the call.
 */
#include "platform/os/QVOSPath.h"

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>

namespace
{
bool Exists(const std::string& inPath)
{
    struct stat info;
    // lstat does not follow links, so a symbolic link counts as existing even when its target is
    // missing.
    return lstat(inPath.c_str(), &info) == 0;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        // Only A to Z are folded, whatever the locale; the bytes of UTF-8 letters outside ASCII
        // must match exactly.
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// The entry of inFolder ("" for the working folder) named like inName ignoring case; the first
// in byte order when several are, so the answer does not depend on the directory's order.
bool FindIgnoringCase(const std::string& inFolder, std::string_view inName, std::string& outName)
{
    DIR* folder = opendir(inFolder.empty() ? "." : inFolder.c_str());
    if (!folder)
        return false;
    bool found = false;
    while (const dirent* entry = readdir(folder))
    {
        std::string_view name(entry->d_name);
        if (name == "." || name == ".." || !EqualIgnoringCase(name, inName))
            continue;
        // With both "Data" and "data" present, a lookup of "DATA" gives "Data", because 'D' sorts
        // before 'd'.
        if (!found || name < outName)
            outName = name;
        found = true;
    }
    closedir(folder);
    return found;
}
} // namespace

std::string QVOSToNativeSeparators(std::string_view inLogicalPath)
{
    std::string path(inLogicalPath);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string QVOSToLogicalPath(std::string_view inNativePath)
{
    std::string path(inNativePath);
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

std::string QVOSResolvePath(std::string_view inLogicalPath)
{
    std::string native = QVOSToNativeSeparators(inLogicalPath);
    if (native.empty() || Exists(native))
        return native;

    // Walk the components; "resolved" holds the matched prefix, separators as given.
    std::string resolved;
    size_t position = 0;
    // The root is set by hand because an empty prefix makes the first lookup list the working
    // folder.
    if (native[0] == '/')
    {
        resolved = "/";
        position = 1;
    }
    // With only "data/maps" on disk, "DATA\Maps\new.txt" grows as "data/", then "data/maps/";
    // "new.txt" matches nothing and is appended, giving "data/maps/new.txt".
    while (position < native.size())
    {
        const size_t slash = native.find('/', position);
        const size_t end = slash == std::string::npos ? native.size() : slash;
        const std::string_view component(native.data() + position, end - position);
        // Empty, "." and ".." components are copied without a lookup, so "a//b" keeps its double
        // slash.
        if (!component.empty() && component != "." && component != "..")
        {
            const std::string exact = resolved + std::string(component);
            std::string match;
            if (!Exists(exact))
            {
                if (!FindIgnoringCase(resolved, component, match))
                {
                    // Nothing matches: keep the rest as written.
                    resolved += native.substr(position);
                    return resolved;
                }
                resolved += match;
            }
            else
                resolved = exact;
        }
        else
            resolved += component;
        if (slash == std::string::npos)
            break;
        resolved += '/';
        position = slash + 1;
    }
    return resolved;
}
