// Fuzz target for the preprocessing of effect files (mods' effect files and their includes):
// macros and includes run in the game's own process, where an input that expands without end or
// includes itself held the start for minutes. The input is an effect file and the headers it may
// include, split at zero bytes: the first part is the file, the others "Inc1.fxh", "Inc2.fxh",
// ... (quoted or in angle brackets). Each goes through the whole compile of the file: the limits
// walk, the preprocessor on what it let through, the parse in its child process. Any input may
// fail to compile with an error; none may crash, hang or grow the process without bound.
#include "platform/shader/QVShaderCompile.h"
#include "platform/shader/QVShaderInclude.h"
#include "platform/shader/QVShaderResult.h"

#include "QVFuzzInputFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

namespace
{
// Larger inputs only slow the fuzzer down: the limits are reached by growth, not by size.
constexpr size_t QV_MAX_INPUT = 1 << 16;

// The headers of one input, by name; counts what is open to check that every Open is closed.
class TableInclude : public QVShaderInclude
{
public:
    std::map<std::string, std::string> mFiles;
    int32_t mOpen = 0;

    int32_t Open(int32_t, const char* inName, const void*, const void** outData, uint32_t* outBytes) override
    {
        const auto found = mFiles.find(inName);
        if (found == mFiles.end())
            return QV_SHADER_E_FAIL;
        *outData = found->second.data();
        *outBytes = static_cast<uint32_t>(found->second.size());
        ++mOpen;
        return 0;
    }
    int32_t Close(const void*) override
    {
        --mOpen;
        return 0;
    }
};

QVFuzzInputFile* gFile = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static QVFuzzInputFile file("tolvar-effect-preprocess-fuzz", ".fx");
    gFile = &file;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* inData, size_t inSize)
{
    if (inSize > QV_MAX_INPUT)
        return 0;
    const std::string_view input(reinterpret_cast<const char*>(inData), inSize);
    TableInclude include;
    size_t start = 0;
    std::string main;
    for (int32_t part = 0;; ++part)
    {
        const size_t end = input.find('\0', start);
        const std::string_view text = input.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (part == 0)
            main = std::string(text);
        else
            include.mFiles["Inc" + std::to_string(part) + ".fxh"] = std::string(text);
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    gFile->Write(reinterpret_cast<const uint8_t*>(main.data()), main.size());
    std::u16string path;
    for (const char c : gFile->GetPath())
        path += static_cast<char16_t>(static_cast<unsigned char>(c));
    const QVShaderMacro macros[] = {{"FUZZ", "1"}, {nullptr, nullptr}};
    QVSmartReference<QVShaderBlob> code;
    QVSmartReference<QVShaderBlob> errors;
    QVShaderCompileFromFile(path.c_str(), macros, &include, "PS", "ps_5_0", 0, 0, &code, &errors);
    if (include.mOpen != 0)
        std::abort();
    return 0;
}
