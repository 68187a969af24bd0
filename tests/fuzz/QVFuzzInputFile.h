#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// The file a fuzz target writes each input into, for readers that take a path: in the
// temporary folder, named for the target and the process, removed when the process ends.
class QVFuzzInputFile
{
public:
    // inName: "tolvar-model-fuzz"; inExtension: ".qvm", or empty.
    QVFuzzInputFile(const std::string& inName, const std::string& inExtension)
        : mPath((std::filesystem::temp_directory_path() / (inName + "-" + std::to_string(getpid()) + inExtension)).string())
    {
    }
    ~QVFuzzInputFile()
    {
        std::error_code ignored;
        std::filesystem::remove(mPath, ignored);
    }
    QVFuzzInputFile(const QVFuzzInputFile&) = delete;
    QVFuzzInputFile& operator=(const QVFuzzInputFile&) = delete;

    const std::string& GetPath() const { return mPath; }
    // Replaces the file's contents with the bytes.
    void Write(const uint8_t* inData, size_t inSize) const
    {
        std::ofstream file(mPath, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(inData), static_cast<std::streamsize>(inSize));
    }

private:
    std::string mPath;
};
