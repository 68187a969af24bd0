#include "QVScriptTestState.h"

#include "common/QVScopedCurrentPath.h"
#include "runtime/script/QVScriptChunkLoader.h"

#include <string>

namespace
{
using QVScriptChunkLoaderTest = QVScriptTestState;

int AppendBytes(lua_State*, const void* inBytes, size_t inSize, void* ioText)
{
    static_cast<std::string*>(ioText)->append(static_cast<const char*>(inBytes), inSize);
    return 0;
}

// The precompiled form of a chunk that would set "precompiledRan", made with Lua's own dumper.
std::string MakePrecompiledChunk(lua_State* inState)
{
    const char* source = "precompiledRan = true return 'ran'";
    EXPECT_EQ(luaL_loadstring(inState, source), 0);
    std::string bytes;
    lua_dump(inState, &AppendBytes, &bytes);
    lua_pop(inState, 1);
    EXPECT_EQ(bytes.substr(0, 4), LUA_SIGNATURE);
    return bytes;
}

bool AnyContains(const std::vector<std::string>& inTexts, const std::string& inPart)
{
    for (const std::string& text : inTexts)
    {
        if (text.find(inPart) != std::string::npos)
            return true;
    }
    return false;
}

constexpr const char* kRefusal = "Refused a precompiled Lua chunk (scripts are loaded from source only): ";
} // namespace

// The engine's own loads of a file or a text refuse a precompiled chunk with one report naming
// it; the chunk never runs, and source still loads.
TEST_F(QVScriptChunkLoaderTest, EngineLoadsRefusePrecompiledChunks)
{
    QVTempFolder folder;
    const std::string compiled = MakePrecompiledChunk(L());
    folder.WriteFile("Scripts/Compiled.lua", compiled);
    folder.WriteFile("Scripts/Source.lua", "sourceRan = true\n");
    const QVString base = QVString(folder.GetPath().string()) + "\\Scripts\\";

    EXPECT_FALSE(mScript.RunFile(base + "Compiled.lua"));
    std::vector<std::string> errors = ScriptErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], kRefusal + (base + "Compiled.lua").GetStd());

    EXPECT_FALSE(mScript.RunString(compiled.c_str()));
    errors = ScriptErrors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[1], std::string(kRefusal) + "(string)");
    EXPECT_TRUE(mScript.GetGlobal("precompiledRan").IsNil());

    EXPECT_TRUE(mScript.RunFile(base + "Source.lua"));
    EXPECT_TRUE(mScript.GetGlobal("sourceRan").AsBool(false));
    EXPECT_EQ(ScriptErrors().size(), 2u);
    EXPECT_EQ(lua_gettop(L()), 0);

    // The loader's own status for a refusal, with its message on the stack.
    EXPECT_EQ(QVScriptChunkLoader::LoadBuffer(L(), compiled.data(), compiled.size(), "=x", QVString("x")),
              QVScriptChunkLoader::QV_LOAD_REFUSED);
    EXPECT_EQ(std::string(lua_tostring(L(), -1)), std::string(kRefusal) + "x");
    lua_pop(L(), 1);
}

// Every loader a script can call refuses the same chunk with a report naming it, and loads
// source as Lua's own would.
TEST_F(QVScriptChunkLoaderTest, ScriptLoadersRefusePrecompiledChunks)
{
    QVTempFolder folder;
    const std::string compiled = MakePrecompiledChunk(L());
    folder.WriteFile("compiledmod.lua", compiled);
    folder.WriteFile("sourcemod.lua", "return 'source module'\n");
    folder.WriteFile("source.lua", "return 40 + 2\n");
    // Scripts load files of the game's folders: the folder is the working folder.
    QVScopedCurrentPath inFolder(folder.GetPath());
    const std::string dir = ".";
    lua_pushlstring(L(), compiled.data(), compiled.size());
    lua_setglobal(L(), "compiled");
    lua_pushstring(L(), (dir + "/compiledmod.lua").c_str());
    lua_setglobal(L(), "compiledPath");
    lua_pushstring(L(), (dir + "/source.lua").c_str());
    lua_setglobal(L(), "sourcePath");
    Run("package.path = '?.lua'");

    struct Case
    {
        const char* name;
        const char* script; // asserts what the loader answered
        std::string reportName;
    };
    const Case cases[] = {
        {"loadfile", "local f, m = loadfile(compiledPath) assert(f == nil and m:find('precompiled'))",
         dir + "/compiledmod.lua"},
        {"dofile", "local ok, m = pcall(dofile, compiledPath) assert(not ok and m:find('precompiled'))",
         dir + "/compiledmod.lua"},
        {"loadstring", "local f, m = loadstring(compiled) assert(f == nil and m:find('precompiled'))", "(string)"},
        {"loadstring named", "assert(loadstring(compiled, '=packed') == nil)", "packed"},
        {"load", "local i = 0 local f, m = load(function() i = i + 1 if i <= #compiled then return compiled:sub(i, i) end end)"
                 " assert(f == nil and m:find('precompiled'))",
         "(load)"},
        {"require", "local ok, m = pcall(require, 'compiledmod') assert(not ok and m:find(\"error loading module 'compiledmod'\"))",
         "compiledmod.lua"},
    };
    size_t reports = 0;
    for (const Case& c : cases)
    {
        EXPECT_TRUE(mScript.RunString(c.script)) << c.name;
        const std::vector<std::string> errors = ScriptErrors();
        EXPECT_EQ(errors.size(), reports + 1) << c.name;
        EXPECT_TRUE(AnyContains(errors, kRefusal + c.reportName)) << c.name;
        reports = errors.size();
    }
    EXPECT_TRUE(mScript.GetGlobal("precompiledRan").IsNil());

    // Source through the same loaders.
    Run("assert(loadfile(sourcePath)() == 42)");
    Run("assert(dofile(sourcePath) == 42)");
    Run("assert(loadstring('return 7')() == 7)");
    Run("local parts = { 'return ', '1 + ', '2' } local i = 0"
        " assert(load(function() i = i + 1 return parts[i] end)() == 3)");
    Run("assert(require('sourcemod') == 'source module')");
    Run("local ok, m = pcall(require, 'missingmod') assert(not ok and m:find('no file'))");
    Run("assert(select(2, loadstring('x = = 1', '=broken')):find('broken:1:'))");
    EXPECT_EQ(ScriptErrors().size(), reports);
    EXPECT_EQ(lua_gettop(L()), 0);
}
