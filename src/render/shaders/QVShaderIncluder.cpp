/*
 * Serves the include requests of one shader compilation from disk. The constructor reduces two
 * paths to their folders. Open checks the name, tries the effect file's folder for a local include
 * and then the system folder, and ReadFile loads the file into a heap buffer. That buffer belongs
 * to the caller until it comes back through Close, so the allocation in ReadFile and the release
 * in Close must keep matching array forms.
 */
#include "render/shaders/QVShaderIncluder.h"

#include "platform/os/QVOSPath.h"
#include "platform/shader/QVShaderResult.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/io/QVFilePath.h"
#include "runtime/io/QVSafePath.h"

#include <cstring>
#include <fstream>
#include <new>

QVShaderIncluder::QVShaderIncluder(const QVString& inSystemPath, const QVString& inEffectFilePath)
{
    mLocalFolder = QVFilePath(inEffectFilePath).GetDirectory();
    mSystemFolder = QVFilePath(inSystemPath).GetDirectory();
}

bool QVShaderIncluder::IsSafeIncludeName(const char* inFileName)
{
    if (!inFileName || !*inFileName)
        return false;
    const std::string_view name(inFileName);
    // A colon is refused at any position, so "C:x" fails although it has no leading separator.
    if (name[0] == '\\' || name[0] == '/' || name.find(':') != std::string_view::npos)
        return false;
    // Every part between separators; ".." anywhere climbs out of the folder.
    size_t begin = 0;
    // Whole parts are compared: "a/../b" is refused at its second part, while "a..b" is a single
    // part and passes.
    while (begin <= name.size())
    {
        size_t end = name.find_first_of("\\/", begin);
        if (end == std::string_view::npos)
            end = name.size();
        if (name.substr(begin, end - begin) == "..")
            return false;
        begin = end + 1;
    }
    return true;
}

int32_t QVShaderIncluder::Open(int32_t inIncludeType, const char* inFileName, const void*, const void** outData,
                               uint32_t* outBytes)
{
    // Cleared first, so that every failure below leaves the caller with null and 0.
    if (outData)
        *outData = nullptr;
    if (outBytes)
        *outBytes = 0;
    // An unknown type is reported but still served, as a system include.
    if (inIncludeType != QV_INCLUDE_LOCAL && inIncludeType != QV_INCLUDE_SYSTEM)
    {
        QV_REPORT_ERROR("QVShaderIncluder::Open() - unrecognized include type: " + QVString(static_cast<int>(inIncludeType)));
        inIncludeType = QV_INCLUDE_SYSTEM;
    }
    if (!outData || !outBytes)
        return QV_SHADER_E_FAIL;
    if (!IsSafeIncludeName(inFileName))
    {
        QV_REPORT_ERROR(QVString("QVShaderIncluder::Open() - include name leaves the shader folders: ") +
                        (inFileName ? inFileName : ""));
        return QV_SHADER_E_FAIL;
    }

    bool found = false;
    if (inIncludeType == QV_INCLUDE_LOCAL)
    {
        if (ReadFile(mLocalFolder + inFileName, inFileName, outData, outBytes, found))
            return QV_SHADER_S_OK;
        // A local file that exists but cannot be served ends the search; otherwise a system file
        // of the same name would silently take its place.
        if (found)
            return QV_SHADER_E_FAIL;
    }
    return ReadFile(mSystemFolder + inFileName, inFileName, outData, outBytes, found) ? QV_SHADER_S_OK
                                                                                      : QV_SHADER_E_FAIL;
}

bool QVShaderIncluder::ReadFile(const QVString& inPath, const char* inFileName, const void** outData,
                                uint32_t* outBytes, bool& outFound)
{
    outFound = false;
    // A name inside the folders may still be a link (a mod's file or folder) to anywhere on the
    // machine: what it names must lie in the game's folders.
    if (!QVIsInGameFolders(inPath))
    {
        QV_REPORT_ERROR(QVString("QVShaderIncluder::Open() - include leads outside the game's folders: ") + inFileName);
        outFound = true;
        return false;
    }
    // Opened at its end so that tellg gives the size; the read therefore has to seek back to 0
    // first.
    std::ifstream file(QVOSResolvePath(inPath.GetView()), std::ios::binary | std::ios::ate);
    if (!file)
        return false;
    outFound = true;
    const std::streamoff size = file.tellg();
    if (size < 0)
        return false;
    // The limit is the largest signed 32-bit value, so the later cast to uint32_t loses nothing.
    if (size > 2147483647)
    {
        QV_REPORT_ERROR(QVString("QVShaderIncluder::Open() - file size too big for file: ") + inFileName);
        return false;
    }
    // An empty file still gets a non-null buffer here, which Close must free like the others.
    char* buffer = new (std::nothrow) char[static_cast<size_t>(size)];
    if (!buffer)
        return false;
    file.seekg(0);
    if (size > 0 && !file.read(buffer, size))
    {
        delete[] buffer;
        return false;
    }
    *outData = buffer;
    *outBytes = static_cast<uint32_t>(size);
    return true;
}

int32_t QVShaderIncluder::Close(const void* inData)
{
    delete[] static_cast<const char*>(inData);
    return QV_SHADER_S_OK;
}
