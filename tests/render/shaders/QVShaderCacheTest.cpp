/*
 * Tests the shader cache without a compiler in front of it: how a shader key becomes a file name
 * and back, how programs are written and loaded, and when a file is refused or an entry dropped.
 * MakeKey builds the keys, ProgramWords supplies one real compiled program that the tests share,
 * and CacheFileBytes and MakeProgram wrap it as file contents or as a blob. The tests then go
 * through TestCache, either by writing an entry and looking it up or by placing files on disk and
 * loading them. Tests that touch files set up their own folder before they use the cache.
 */
#include "common/QVTestSupport.h"
#include "render/shaders/QVShaderTestFolder.h"
#include "render/shaders/QVShaderCache.h"
#include "platform/shader/QVShaderCompile.h"
#include "platform/shader/QVShaderResult.h"
#include "platform/shader/QVShaderTranslate.h"
#include "render/shaders/QVShaderCacheEntry.h"
#include "runtime/io/QVBinaryFileStream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace
{
// The defines are added in the order given, and that order matters: the cache file name lists them
// in sequence, so the same defines in another order make another key.
QVShaderKey MakeKey(const char* inSource, const char* inModel, const char* inEntry,
                    std::initializer_list<std::pair<const char*, const char*>> inDefines)
{
    QVShaderKey key;
    key.mSource.Parse(inSource);
    key.mShaderModel = QVEnum(inModel);
    key.mEntryPoint = QVEnum(inEntry);
    for (const auto& [name, value] : inDefines)
        key.mDefines.Add(QVShaderDefine{QVEnum(name), QVEnum(value)});
    return key;
}

// The words of a small compiled pixel program: a whole, valid module.
const std::string& ProgramWords()
{
    // A static local, so the program is compiled at the first call and the tests that follow share
    // the same words. Callers that want damaged words must change a copy.
    static const std::string words = [] {
        QVSmartReference<QVShaderBlob> code;
        QVSmartReference<QVShaderBlob> errors;
        const int32_t result = QVShaderCompileFromMemory(
            "float4 Tint; float4 PS(float4 p : SV_Position) : SV_Target { return Tint * p.x; }", "cache test", "PS",
            "ps_5_0", &code, &errors);
        EXPECT_EQ(result, 0);
        // The length is passed explicitly because a binary program contains zero bytes, at which a
        // plain character pointer would end the string. Without a blob the words are empty, after
        // the check above has already failed.
        return code ? std::string(static_cast<const char*>(code->GetBufferPointer()), code->GetBufferSize()) : std::string();
    }();
    return words;
}

// A cache file's bytes: the little-endian byte count, then the words.
std::string CacheFileBytes(const std::string& inWords)
{
    // The count covers the words only, not its own four bytes: a program of 20 bytes makes a file
    // of 24 that starts with 14 00 00 00.
    const uint32_t count = static_cast<uint32_t>(inWords.size());
    return std::string(reinterpret_cast<const char*>(&count), 4) + inWords;
}

// Makes a new blob with its own copy of the words on each call, so a cache that keeps one shares
// no memory with the static string.
QVSmartReference<QVShaderBlob> MakeProgram()
{
    const std::string& words = ProgramWords();
    QVSmartReference<QVShaderBlob> blob = new QVShaderBlob(static_cast<uint32_t>(words.size()));
    std::memcpy(blob->GetBufferPointer(), words.data(), words.size());
    return blob;
}

class TestCache : public QVShaderCache
{
public:
    // The file tokens are the short forms such as INST and LOGDEP. They are set up here so that a
    // bare cache can encode and decode names.
    TestCache() { InitFileTokens(); }
};
} // namespace

// A name is the effect file's stem, the model and the entry point, followed by a token and a value
// for each define, joined by hyphens. Here QV_INSTANCING_COUNT = 64 becomes "INST-64".
TEST(QVShaderCache, FileNamesEncodeAndDecodeTheWholeKey)
{
    TestCache cache;
    const QVShaderKey key = MakeKey("Shaders\\Example.fx", "vs_5_0", "MainVS",
                                    {{"QV_INSTANCING_COUNT", "64"}, {"QV_SHADER_PIXEL_LOGARITHMIC_DEPTH", "1"}});
    EXPECT_EQ(cache.EncodeFileName(key), "Example-vs_5_0-MainVS-INST-64-LOGDEP-1.qvs");
    // The path puts the name into a ShaderCache folder beside the effect file, which keeps apart
    // effect files of the same name in different folders.
    EXPECT_EQ(cache.GetCacheFilePath(key), "Shaders\\ShaderCache\\Example-vs_5_0-MainVS-INST-64-LOGDEP-1.qvs");

    QVShaderKey decoded;
    cache.DecodeFileName("Example-vs_5_0-MainVS-INST-64-LOGDEP-1.qvs", decoded);
    // The bare name holds neither folder nor extension, so decoding has to supply "Shaders\" and
    // ".fx" itself.
    EXPECT_EQ(decoded.mSource.GetFullPath(), "Shaders\\Example.fx");
    EXPECT_EQ(decoded.mShaderModel, QVEnum("vs_5_0"));
    EXPECT_EQ(decoded.mEntryPoint, QVEnum("MainVS"));
    ASSERT_EQ(decoded.mDefines.GetCount(), 2);
    EXPECT_EQ(decoded.mDefines[0].mName, QVEnum("QV_INSTANCING_COUNT"));
    EXPECT_EQ(decoded.mDefines[0].mValue, QVEnum("64"));
    EXPECT_EQ(decoded.mDefines[1].mName, QVEnum("QV_SHADER_PIXEL_LOGARITHMIC_DEPTH"));
    // Encoding the decoded key must give the same name again; otherwise an entry loaded from disk
    // would not be found under the key that wrote it.
    EXPECT_EQ(cache.EncodeFileName(decoded), "Example-vs_5_0-MainVS-INST-64-LOGDEP-1.qvs");

    // Define order is part of the key; "vs" and "vs_4_0" are two keys.
    EXPECT_EQ(cache.EncodeFileName(MakeKey("Shaders\\Example.fx", "vs", "MainVS",
                                           {{"QV_SHADER_PIXEL_LOGARITHMIC_DEPTH", "1"}, {"QV_INSTANCING_COUNT", "64"}})),
              "Example-vs-MainVS-LOGDEP-1-INST-64.qvs");
}

TEST(QVShaderCache, UnknownDefinesAndTokensAreReported)
{
    TestCache cache;
    QVReportRecorder reports;
    // An unknown define adds an empty token but keeps its value, hence the two hyphens in
    // "S-ps-PS--1.qvs". The name is still returned after the report.
    EXPECT_EQ(cache.EncodeFileName(MakeKey("Shaders\\S.fx", "ps", "PS", {{"TEXTURE_INPUT_2", "1"}})), "S-ps-PS--1.qvs");
    EXPECT_TRUE(reports.Contains("Encoding shader cache filename. Macro unrecognized: TEXTURE_INPUT_2"));

    QVShaderKey decoded;
    // An unknown token is skipped together with its value. "XYZ-1" goes as a pair, and reading
    // stays in step, so "INST-64" is still decoded as the only define.
    cache.DecodeFileName("Example-vs_5_0-MainVS-XYZ-1-INST-64.qvs", decoded);
    ASSERT_EQ(decoded.mDefines.GetCount(), 1);
    EXPECT_EQ(decoded.mDefines[0].mName, QVEnum("QV_INSTANCING_COUNT"));
    EXPECT_EQ(decoded.mDefines[0].mValue, QVEnum("64"));
    EXPECT_TRUE(reports.Contains("Decoding shader cache filename. File token unrecognized: XYZ\n\nFilename: "
                                 "Example-vs_5_0-MainVS-XYZ-1-INST-64.qvs"));
}

TEST(QVShaderCache, WrittenFilesLoadBackAndPathsIgnoreCase)
{
    QVShaderTestFolder folder;
    folder.Write("Shaders/Example.fx", "// effect\n");
    const QVShaderKey key = MakeKey("Shaders\\Example.fx", "ps_5_0", "PS", {{"QV_SHADER_DIFFUSE_MAP", "1"}});
    {
        // The writing cache is destroyed at the end of this scope, so the cache below can have the
        // program only from disk. Writing also enters the program in the writer's own table,
        // without a load.
        TestCache cache;
        cache.WriteCacheFile(key, MakeProgram().Get());
        EXPECT_EQ(cache.GetEntryCount(), 1);
    }
    const std::string bytes = QVReadFileBytes(folder.Path("Shaders/ShaderCache/Example-ps_5_0-PS-DIFF-1.qvs"));
    EXPECT_EQ(bytes, CacheFileBytes(ProgramWords()));

    TestCache cache;
    cache.LoadAllCaches();
    ASSERT_EQ(cache.GetEntryCount(), 1);
    // Folder, stem, model, entry point, token and extension all differ in case from the written
    // file, and the entry must still be found.
    EXPECT_NE(cache.FindEntry("SHADERS\\shadercache\\example-PS_5_0-ps-diff-1.QVS"), nullptr);
    // A copy of the key that differs from the written one only in the case of its folder.
    QVShaderKey lookup = key;
    lookup.mSource.Parse("shaders\\Example.fx");
    const QVSmartReference<QVShaderBlob> blob = cache.LookupCache(lookup);
    ASSERT_TRUE(blob);
    EXPECT_EQ(blob->GetBufferSize(), ProgramWords().size());
}

TEST(QVShaderCache, FilesThatAreNotOurProgramsAreRefused)
{
    QVShaderTestFolder folder;
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    const std::string program = CacheFileBytes(ProgramWords());
    const std::string words = ProgramWords();
    // The module's first instruction (after the five header words) reaching past the end.
    std::string overlong = words;
    // The first instruction's leading word is at bytes 20 to 23, and its upper half, bytes 22 and
    // 23 in little-endian order, is the instruction's length in words. Both set to ff claim 65535
    // words.
    overlong[22] = overlong[23] = '\xff';
    // An id beyond the header's bound.
    std::string unbound = words;
    // Bytes 12 to 15 are the fourth header word, the bound that ids must stay below. Set to 2, it
    // leaves only id 1 valid, while the program uses more.
    unbound[12] = '\x02';
    unbound[13] = unbound[14] = unbound[15] = '\0';
    // Each case spoils one thing, so that an earlier check can't hide a later one. Foreign has a
    // right count, 0x14 = 20 = 4 + 16, and only its tag is wrong. Truncated is cut at half its
    // size rounded down to a multiple of four, for example 502 to 500, so it still consists of
    // whole words and must be refused for its content.
    const Case cases[] = {
        {"Padded-ps-PS.qvs", program + "xx"},                                   // count below the size
        {"Short-ps-PS.qvs", std::string("\x40\0\0\0", 4) + program.substr(4)}, // count beyond the size
        {"Negative-ps-PS.qvs", std::string("\xff\xff\xff\xff", 4) + program.substr(4)},
        {"Foreign-ps-PS.qvs", std::string("\x14\0\0\0", 4) + "DXBC" + std::string(16, '\0')}, // no SPIR-V tag
        {"Odd-ps-PS.qvs", CacheFileBytes(words + "x")},                          // not whole words
        {"Notes.txt", "some notes"},
        // Whole files with the tag that are no valid program: a header alone, a program cut
        // short, an instruction longer than the program, an id beyond the bound.
        {"Header-ps-PS.qvs", CacheFileBytes(words.substr(0, 20))},
        {"Truncated-ps-PS.qvs", CacheFileBytes(words.substr(0, words.size() / 2 & ~size_t(3)))},
        {"Overlong-ps-PS.qvs", CacheFileBytes(overlong)},
        {"Unbound-ps-PS.qvs", CacheFileBytes(unbound)},
    };
    for (const Case& c : cases)
        folder.Write(std::string("Shaders/ShaderCache/") + c.name, c.bytes);
    // One good file lies among the refused ones. It shows that the folder really is read and that
    // a refused file doesn't stop the loading of others.
    folder.Write("Shaders/ShaderCache/Good-ps-PS.qvs", program);
    // An empty file has not even the four bytes of the count.
    folder.Write("Shaders/ShaderCache/Empty-ps-PS.qvs", "");

    QVReportRecorder reports;
    TestCache cache;
    cache.LoadAllCaches();
    EXPECT_EQ(cache.GetEntryCount(), 1);
    EXPECT_NE(cache.FindEntry("Shaders\\ShaderCache\\Good-ps-PS.qvs"), nullptr);
    EXPECT_EQ(cache.FindEntry("Shaders\\ShaderCache\\Empty-ps-PS.qvs"), nullptr);
    for (const Case& c : cases)
        EXPECT_EQ(cache.FindEntry(QVString("Shaders\\ShaderCache\\") + c.name), nullptr) << c.name;
    // These four have a matching count, whole words and the right tag, so only the check of the
    // program itself can refuse them, and its report must name the file.
    for (const char* name : {"Header-ps-PS.qvs", "Truncated-ps-PS.qvs", "Overlong-ps-PS.qvs", "Unbound-ps-PS.qvs"})
    {
        bool named = false;
        // Message and file name must occur in the same report; found in two different reports they
        // would prove nothing about this file.
        for (const std::string& text : reports.GetTexts())
            named = named || (text.find("Refused a shader cache file that is not a valid program") != std::string::npos &&
                              text.find(name) != std::string::npos);
        EXPECT_TRUE(named) << name;
    }
}

TEST(QVShaderCache, ANewerEffectFileMakesItsEntriesStale)
{
    QVShaderTestFolder folder;
    folder.Write("Shaders/Example.fx", "// effect\n");
    folder.Write("Shaders/Other.fx", "// effect\n");
    TestCache cache;
    const QVShaderKey first = MakeKey("Shaders\\Example.fx", "vs", "VS", {});
    const QVShaderKey second = MakeKey("Shaders\\Example.fx", "ps", "PS", {});
    const QVShaderKey other = MakeKey("Shaders\\Other.fx", "ps", "PS", {});
    for (const QVShaderKey* key : {&first, &second, &other})
        cache.WriteCacheFile(*key, MakeProgram().Get());
    // Moves the effect file's time clearly past its cache files. Files written one right after the
    // other could carry the same time, and the entries would not count as stale.
    folder.Touch("Shaders/Example.fx", 30);

    QVShaderKey lookup = first;
    // A stale entry is dropped by the lookup that finds it: the lookup returns no blob and the
    // cache file is deleted too, so a restart can't load it again.
    EXPECT_FALSE(cache.LookupCache(lookup));
    EXPECT_FALSE(folder.Exists("Shaders/ShaderCache/Example-vs-VS.qvs"));
    // One by one: the other entry of that file goes at its own lookup.
    EXPECT_TRUE(folder.Exists("Shaders/ShaderCache/Example-ps-PS.qvs"));
    lookup = second;
    EXPECT_FALSE(cache.LookupCache(lookup));
    EXPECT_FALSE(folder.Exists("Shaders/ShaderCache/Example-ps-PS.qvs"));
    // The entry of an untouched effect file must survive while its neighbours are dropped.
    lookup = other;
    EXPECT_TRUE(cache.LookupCache(lookup));

    // A deleted effect file loses its cache file at the first lookup.
    std::filesystem::remove(folder.Path("Shaders/Other.fx"));
    QVReportRecorder reports;
    lookup = other;
    EXPECT_FALSE(cache.LookupCache(lookup));
    EXPECT_FALSE(folder.Exists("Shaders/ShaderCache/Other-ps-PS.qvs"));
    // Each of the three entries has now been dropped by its own lookup, from the table as well as
    // from disk.
    EXPECT_EQ(cache.GetEntryCount(), 0);
}

TEST(QVShaderCache, ABlobThatCannotBeMadeLeavesTheFileUnloaded)
{
    QVShaderTestFolder folder;
    folder.Write("Shaders/ShaderCache/Good-ps-PS.qvs", CacheFileBytes(ProgramWords()));
    QVSetShaderBlobCreator(&QVShaderCreateBlob);
    QVReportRecorder reports;
    TestCache cache;
    // Two failures are needed because loading tries twice to make the blob. With both used up, the
    // load gives up and reports the path. The 8007000E in the report is the out-of-memory code in
    // hexadecimal.
    QVShaderFaults::SetBlobFailure(QV_SHADER_E_OUTOFMEMORY, 2);
    cache.LoadCacheFile("Shaders\\ShaderCache\\Good-ps-PS.qvs");
    EXPECT_EQ(cache.GetEntryCount(), 0);
    EXPECT_TRUE(reports.Contains("D3D11CreateBlob() failed: 8007000E"));
    EXPECT_TRUE(reports.Contains("QVShaderCache::LoadCacheFile() Unable to load cache file: Shaders\\ShaderCache\\Good-ps-PS.qvs"));

    // One failure: the second attempt loads it.
    QVShaderFaults::SetBlobFailure(0, 1);
    // The fault now has code 0, so the creator reports no error and yet gives no blob. The loader
    // must check the pointer as well as the code; it reports the null blob with its size and tries
    // again.
    cache.LoadCacheFile("Shaders\\ShaderCache\\Good-ps-PS.qvs");
    EXPECT_EQ(cache.GetEntryCount(), 1);
    EXPECT_TRUE(reports.Contains(("QVStream::ReadD3DBlob() created a null blob. Size: " +
                                  std::to_string(ProgramWords().size())).c_str()));
    // The fault settings and the blob creator outlive this test, so both are put back for the
    // tests that follow.
    QVShaderFaults::Reset();
    QVSetShaderBlobCreator(&QVCreateShaderBlob);
}

// The shader cache fuzz target's seeds are cache files the game wrote: they pass the load
// checks and translate for their stage, so the fuzzer starts from programs that reach the whole
// translator (and the validator accepts what the compiler makes).
TEST(QVShaderCache, FuzzSeedFilesLoadAndTranslate)
{
    const char* source = std::getenv("QV_SOURCE_DIR");
    // This must end the test when the variable is not set, since a path can't be built from a null
    // pointer.
    ASSERT_NE(source, nullptr);
    const std::filesystem::path folder = std::filesystem::path(source) / "tests" / "fuzz" / "corpus" / "fuzz_shader_cache";
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".qvs")
            continue;
        QVReportRecorder reports;
        TestCache cache;
        cache.LoadCacheFile(QVString(entry.path().string()));
        // The entry is found under the very path it was loaded by, which here is not a path in a
        // Shaders folder.
        const QVShaderCacheEntry* loaded = cache.FindEntry(QVString(entry.path().string()));
        ASSERT_NE(loaded, nullptr) << name;
        EXPECT_EQ(reports.GetCount(), 0u) << name;
        // The stage is taken from the model in the file name, so a vertex seed has to be named
        // with a full model such as "-vs_5_0-". A name without "-vs_" is translated as a pixel
        // program.
        const QVShaderStage stage =
            name.find("-vs_") != std::string::npos ? QVShaderStage::QV_STAGE_VERTEX : QVShaderStage::QV_STAGE_PIXEL;
        QVShaderTranslation translation;
        // The translator takes its length in 32-bit words, the blob gives bytes, hence the
        // division by 4.
        EXPECT_EQ(QVShaderTranslate(static_cast<const uint32_t*>(loaded->mpBlob->GetBufferPointer()),
                                    loaded->mpBlob->GetBufferSize() / 4, stage, false, translation),
                  0)
            << name << ": " << translation.mError;
        ++seeds;
    }
    // Without this lower limit, an empty seed folder would pass without a single program having
    // been checked.
    EXPECT_GE(seeds, 2);
}
