// Fuzz target for the shader includer on a mod's shaders: any bytes are a mod's effect file
// ("Mods\Fuzz\Shaders\Fuzz.fx") in a working folder with the default shaders and a mod whose
// shader folder holds its own include (which includes the game's), a link to a file outside the
// game's folders and a link to a folder there. The file is compiled as the shader compiler
// compiles it (QVShaderCompileFromFile with a QVShaderIncluder of the Shaders folder and the
// effect's folder): for each of the first entry points its techniques name
// ("CompileShader(vs_5_0, VS())"), or "VS" as a vertex shader when it names none. A crash, a
// hang, an include answered for a name that leaves the shader folders or with a file outside
// the game's folders is a finding.
#include "platform/shader/QVShaderCompile.h"
#include "platform/shader/QVShaderResult.h"
#include "render/shaders/QVShaderIncluder.h"
#include "runtime/core/QVErrorReporter.h"

#include <unistd.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace
{
// Effect files are tens of kilobytes at most; larger inputs only slow the fuzzer down.
constexpr size_t QV_MAX_INPUT = 1 << 16;
// At most this many entry points of one input are compiled.
constexpr size_t QV_MAX_ENTRIES = 2;
// The text of every file outside the game's folders: no include may answer it.
constexpr const char* QV_OUTSIDE_MARK = "QV_FUZZ_OUTSIDE";

// The includer the compiler gets, checking each answer.
class QVCheckedIncluder : public QVShaderIncluder
{
public:
    using QVShaderIncluder::QVShaderIncluder;
    int32_t Open(int32_t inIncludeType, const char* inFileName, const void* inParentData, const void** outData,
                 uint32_t* outBytes) override
    {
        const int32_t result = QVShaderIncluder::Open(inIncludeType, inFileName, inParentData, outData, outBytes);
        if (result != QV_SHADER_S_OK)
            return result;
        if (!IsSafeIncludeName(inFileName))
            std::abort();
        const std::string text(static_cast<const char*>(*outData), *outBytes);
        if (text.find(QV_OUTSIDE_MARK) != std::string::npos)
            std::abort();
        return result;
    }
};

struct Folders
{
    std::filesystem::path mGame;
    std::filesystem::path mOutside;
    ~Folders()
    {
        std::error_code ignored;
        std::filesystem::remove_all(mGame, ignored);
        std::filesystem::remove_all(mOutside, ignored);
    }
};

void WriteFile(const std::filesystem::path& inPath, const std::string& inText)
{
    std::filesystem::create_directories(inPath.parent_path());
    std::ofstream(inPath, std::ios::binary | std::ios::trunc) << inText;
}

// The identifier at ioAt after blanks (empty when there is none); ioAt moves past it.
std::string ReadName(const std::string& inText, size_t& ioAt)
{
    while (ioAt < inText.size() && std::isspace(static_cast<unsigned char>(inText[ioAt])))
        ++ioAt;
    const size_t begin = ioAt;
    while (ioAt < inText.size() && (std::isalnum(static_cast<unsigned char>(inText[ioAt])) || inText[ioAt] == '_'))
        ++ioAt;
    return inText.substr(begin, ioAt - begin);
}

// True when the next character after blanks is inMark; ioAt moves past it.
bool Skip(const std::string& inText, size_t& ioAt, char inMark)
{
    while (ioAt < inText.size() && std::isspace(static_cast<unsigned char>(inText[ioAt])))
        ++ioAt;
    if (ioAt >= inText.size() || inText[ioAt] != inMark)
        return false;
    ++ioAt;
    return true;
}

// (target, entry point) of each "CompileShader(target, entry(" of the text, in order.
std::vector<std::pair<std::string, std::string>> FindEntryPoints(const std::string& inText)
{
    std::vector<std::pair<std::string, std::string>> entries;
    const std::string keyword = "CompileShader";
    for (size_t found = inText.find(keyword); found != std::string::npos && entries.size() < QV_MAX_ENTRIES;
         found = inText.find(keyword, found + keyword.size()))
    {
        size_t at = found + keyword.size();
        if (!Skip(inText, at, '('))
            continue;
        const std::string target = ReadName(inText, at);
        if (target.empty() || !Skip(inText, at, ','))
            continue;
        const std::string entry = ReadName(inText, at);
        if (!entry.empty() && Skip(inText, at, '('))
            entries.emplace_back(target, entry);
    }
    if (entries.empty())
        entries.emplace_back("vs_5_0", "VS");
    return entries;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QVErrorReporter::SetAnswerPolicy(QVReportAnswer::QV_ANSWER_CONTINUE);
    const std::string suffix = std::to_string(getpid());
    static Folders sFolders{std::filesystem::temp_directory_path() / ("tolvar-includer-fuzz-" + suffix),
                            std::filesystem::temp_directory_path() / ("tolvar-includer-fuzz-outside-" + suffix)};
    const std::filesystem::path& game = sFolders.mGame;
    const std::filesystem::path& outside = sFolders.mOutside;
    std::filesystem::create_directories(game / "Shaders");
    for (const auto& file : std::filesystem::directory_iterator(std::filesystem::path(QV_FUZZ_SOURCE_DIR) / "content" / "Shaders"))
    {
        if (file.is_regular_file())
            std::filesystem::copy_file(file.path(), game / "Shaders" / file.path().filename(),
                                       std::filesystem::copy_options::overwrite_existing);
    }
    const std::string mark = std::string("// ") + QV_OUTSIDE_MARK + "\n";
    WriteFile(outside / "Secret.fxh", mark);
    WriteFile(outside / "Inner" / "Hidden.fxh", mark);
    WriteFile(game / "Secret.fxh", "// not a shader folder\n");
    const std::filesystem::path mod = game / "Mods" / "Fuzz" / "Shaders";
    WriteFile(mod / "FuzzCommon.fxh", "#include \"TolvarCommon.fxh\"\nfloat4 FuzzTint;\n");
    std::filesystem::create_symlink(outside / "Secret.fxh", mod / "Secret.fxh");
    std::filesystem::create_directory_symlink(outside / "Inner", mod / "Inner");
    std::filesystem::current_path(game);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* inData, size_t inSize)
{
    if (inSize > QV_MAX_INPUT)
        return 0;
    const std::string text(reinterpret_cast<const char*>(inData), inSize);
    {
        std::ofstream file("Mods/Fuzz/Shaders/Fuzz.fx", std::ios::binary | std::ios::trunc);
        file.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    for (const auto& [target, entry] : FindEntryPoints(text))
    {
        QVCheckedIncluder includer(QVString("Shaders\\"), QVString("Mods\\Fuzz\\Shaders\\Fuzz.fx"));
        QVSmartReference<QVShaderBlob> code;
        QVSmartReference<QVShaderBlob> errors;
        QVShaderCompileFromFile(u"Mods\\Fuzz\\Shaders\\Fuzz.fx", nullptr, &includer, entry.c_str(), target.c_str(), 0,
                                0, &code, &errors);
    }
    return 0;
}
