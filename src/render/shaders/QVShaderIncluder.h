#pragma once

#include "platform/shader/QVShaderInclude.h"
#include "runtime/text/QVString.h"

// Answers the #include lines of one compilation from two folders: the folder of the effect
// file being compiled (quoted includes look there first) and the Shaders folder (quoted
// includes after that, angle-bracket includes only there). Nested includes resolve against the
// same two folders. Made on the stack for one compilation; holds no shared state.
//
// Include names are plain relative names: an absolute name, a drive, or a ".." part would
// reach outside the shader folders (an effect file may come from a mod) and is refused. A file
// found through a link that leads outside the game's folders (QVIsInGameFolders) is refused too,
// and the search ends there.
class QVShaderIncluder : public QVShaderInclude
{
public:
    // Keeps the folder parts (with their trailing separator) of both paths.
    QVShaderIncluder(const QVString& inSystemPath, const QVString& inEffectFilePath);

    // 0 with a buffer of exactly the file's size (no terminating zero) and its size, or
    // QV_SHADER_E_FAIL with nothing kept.
    int32_t Open(int32_t inIncludeType, const char* inFileName, const void* inParentData, const void** outData,
                 uint32_t* outBytes) override;
    // Frees a buffer that Open gave; 0.
    int32_t Close(const void* inData) override;

    const QVString& GetLocalFolder() const { return mLocalFolder; }
    const QVString& GetSystemFolder() const { return mSystemFolder; }

    // True when the name stays inside the folder it is appended to.
    static bool IsSafeIncludeName(const char* inFileName);

private:
    // Reads the whole file; false when it cannot be opened or read.
    bool ReadFile(const QVString& inPath, const char* inFileName, const void** outData, uint32_t* outBytes,
                  bool& outFound);

    QVString mSystemFolder;
    QVString mLocalFolder;
};
