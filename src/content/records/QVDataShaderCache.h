#pragma once

#include "runtime/core/QVEnum.h"

#include <cstdint>

class QVTable;

// The editor's record of one shader cache file: its base name, its full path and its last
// write time (a Windows file time). Kept by value in the shader-cache registry under the name.
class QVDataShaderCache
{
public:
    // "Name" and "Path" (current values as defaults), "TimeHigh" and "TimeLow" (default 0).
    void Load(const QVTable* inTable);
    // "Name", "Path", "TimeHigh", "TimeLow", then "TimeDisplay" (local date and time for
    // people; never read back).
    void Save(QVTable& ioTable) const;
    // Reads the file's data unless the record already holds this name and path; a file that
    // cannot be read is reported ("Shader Cache Error - file: ") and the record kept.
    void Refresh(QVEnum inName, QVEnum inPath);

    QVEnum mName;
    QVEnum mPath;
    int64_t mTime = 0;
};
