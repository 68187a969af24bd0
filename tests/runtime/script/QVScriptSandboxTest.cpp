// What the standard libraries leave to scripts and mods: computing and the game's own files,
// nothing that runs programs, loads native code or reaches files outside the game's folders.

#include "QVScriptTestState.h"

#include "common/QVScopedCurrentPath.h"

#include <csignal>
#include <filesystem>
#include <string>

#include <sys/resource.h>

namespace
{
using QVScriptSandboxTest = QVScriptTestState;
} // namespace

TEST_F(QVScriptSandboxTest, ProgramsNativeCodeAndTheProcessAreOutOfReach)
{
    const char* removed[] = {"os.execute", "os.exit", "os.remove", "os.rename", "os.tmpname", "os.getenv",
                             "os.setlocale", "io.popen", "io.tmpfile", "package.loadlib", "debug.getregistry",
                             "debug.getupvalue", "debug.setupvalue", "debug.sethook", "debug.getlocal",
                             "package.loaders[3]", "package.loaders[4]"};
    for (const char* name : removed)
        EXPECT_TRUE(Eval(name).IsNil()) << name;
    const char* kept[] = {"os.clock", "os.date", "os.time", "os.difftime", "io.open", "io.lines", "io.write",
                          "string.format", "table.sort", "math.floor", "coroutine.wrap", "require",
                          "debug.traceback", "debug.getinfo", "package.loaders[2]"};
    for (const char* name : kept)
        EXPECT_TRUE(Eval(name).IsFunction()) << name;
    EXPECT_EQ(Eval("package.cpath").AsString("x"), QVString(""));
    // A C module cannot be required, even by a path that names one.
    Run("local ok = pcall(require, 'socket.core') assert(not ok)");
    EXPECT_EQ(mReports.GetCount(), 0u);
}

TEST_F(QVScriptSandboxTest, FilesAreReadAndWrittenInTheGameFoldersOnly)
{
    QVTempFolder game;
    QVTempFolder elsewhere;
    elsewhere.WriteFile("secret.txt", "secret");
    std::filesystem::create_directory_symlink(elsewhere.GetPath(), game.GetPath() / "Link");
    game.WriteFile("Data/Note.txt", "note");
    std::filesystem::create_directories(game.GetPath() / "UserData");
    QVScopedCurrentPath inGame(game.GetPath());

    Run("local f = assert(io.open('Data\\\\Note.txt')) Read = f:read('*a') f:close()");
    EXPECT_EQ(Eval("Read").AsString(""), QVString("note"));
    Run("local f = assert(io.open('UserData\\\\Mine.txt', 'w')) f:write('mine') f:close()");
    EXPECT_EQ(QVReadFileBytes(game.GetPath() / "UserData" / "Mine.txt"), "mine");
    Run("Count = 0 for line in io.lines('Data\\\\Note.txt') do Count = Count + 1 end");
    EXPECT_EQ(Eval("Count").AsInt(0), 1);
    EXPECT_EQ(mReports.GetCount(), 0u);

    const std::string secret = (elsewhere.GetPath() / "secret.txt").string();
    const std::string outside[] = {secret, "../secret.txt", "Data\\..\\..\\secret.txt", "Link/secret.txt", "C:secret.txt"};
    for (const std::string& path : outside)
    {
        SCOPED_TRACE(path);
        mReports.Clear();
        mScript.GetGlobals().SetTableValue("Path", QVString(path));
        Run("File, Message = io.open(Path, 'w')");
        EXPECT_TRUE(Eval("File").IsNil());
        EXPECT_NE(Eval("Message").AsString("").GetStd().find("not a path of the game's folders"), std::string::npos);
        EXPECT_TRUE(mReports.Contains("Script file access refused, not a path of the game's folders: "));
        Run("assert(io.lines(Path) == nil) assert(io.input(Path) == nil) assert(io.output(Path) == nil)");
    }
    EXPECT_EQ(QVReadFileBytes(secret), "secret") << "nothing outside was written";
}

// loadfile and dofile read Lua files of the game's folders only: a mod cannot run a file it
// placed elsewhere, nor read another file through a chunk's error message.
TEST_F(QVScriptSandboxTest, ScriptFilesAreLoadedFromTheGameFoldersOnly)
{
    QVTempFolder game;
    QVTempFolder elsewhere;
    elsewhere.WriteFile("Outside.lua", "Ran = 'outside' return 'outside'");
    std::filesystem::create_directory_symlink(elsewhere.GetPath(), game.GetPath() / "Link");
    game.WriteFile("Scripts/Inside.lua", "return 'inside'");
    QVScopedCurrentPath inGame(game.GetPath());

    Run("assert(loadfile('Scripts\\\\Inside.lua')() == 'inside') assert(dofile('Scripts/Inside.lua') == 'inside')");
    EXPECT_EQ(mReports.GetCount(), 0u);

    const std::string outside[] = {(elsewhere.GetPath() / "Outside.lua").string(), "../Outside.lua",
                                   "Scripts\\..\\..\\Outside.lua", "Link/Outside.lua"};
    for (const std::string& path : outside)
    {
        SCOPED_TRACE(path);
        mReports.Clear();
        mScript.GetGlobals().SetTableValue("Path", QVString(path));
        Run("Chunk, Message = loadfile(Path)");
        EXPECT_TRUE(Eval("Chunk").IsNil());
        EXPECT_NE(Eval("Message").AsString("").GetStd().find("not a path of the game's folders"), std::string::npos);
        Run("Ok, Message = pcall(dofile, Path)");
        EXPECT_FALSE(Eval("Ok").AsBool(true));
        EXPECT_NE(Eval("Message").AsString("").GetStd().find("not a path of the game's folders"), std::string::npos);
        EXPECT_EQ(mReports.GetCount(), 2u);
        EXPECT_TRUE(mReports.Contains("Script file access refused, not a path of the game's folders: "));
    }
    // Nor through require with a search path that leads outside.
    mReports.Clear();
    mScript.GetGlobals().SetTableValue("Templates", QVString((elsewhere.GetPath() / "?.lua").string() + ";../?.lua"));
    Run("package.path = Templates Ok, Message = pcall(require, 'Outside')");
    EXPECT_FALSE(Eval("Ok").AsBool(true));
    EXPECT_NE(Eval("Message").AsString("").GetStd().find("not a path of the game's folders"), std::string::npos);
    EXPECT_TRUE(Eval("Ran").IsNil()) << "no file outside ran";
}

namespace
{
// Files of this process may grow to inBytes only, as on a disk that is full past them: a write
// beyond fails (EFBIG; the signal the system sends with it is ignored meanwhile).
class QVScopedFileSizeLimit
{
public:
    explicit QVScopedFileSizeLimit(rlim_t inBytes)
    {
        getrlimit(RLIMIT_FSIZE, &mBefore);
        mSignalBefore = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = mBefore;
        limit.rlim_cur = inBytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~QVScopedFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &mBefore);
        std::signal(SIGXFSZ, mSignalBefore);
    }

private:
    rlimit mBefore{};
    void (*mSignalBefore)(int) = nullptr;
};
} // namespace

// A script's file that does not reach the disk says so: a write or a close answers nil and the
// message (before, on a full disk both answered true while the file held none or one buffer of
// the 200,000 bytes written). Whether the failure shows at a write or only at the close depends
// on where the bytes were when the disk refused them: one large write, many small ones, and a
// few bytes that the stream's buffer held until the close (through file:close and io.close).
TEST_F(QVScriptSandboxTest, AFileThatDoesNotReachTheDiskSaysSoToTheScript)
{
    QVTempFolder game;
    std::filesystem::create_directories(game.GetPath() / "UserData");
    QVScopedCurrentPath inGame(game.GetPath());
    Run("function WriteOut(count, size, close)\n"
        "  local f = assert(io.open('UserData\\\\Out.txt', 'w'))\n"
        "  local ok, message = true, nil\n"
        "  for i = 1, count do\n"
        "    local written, why = f:write(string.rep('x', size))\n"
        "    if not written then ok, message = false, why break end\n"
        "  end\n"
        "  local closed, why = close(f)\n"
        "  if not closed then ok, message = false, message or why end\n"
        "  return ok, message\n"
        "end\n"
        "FileClose = function(f) return f:close() end\n"
        "IoClose = function(f) return io.close(f) end\n"
        "function WriteOutByDefault(count, size)\n"
        "  io.output('UserData\\\\Out.txt')\n"
        "  local ok, message = true, nil\n"
        "  for i = 1, count do\n"
        "    local written, why = io.write(string.rep('x', size))\n"
        "    if not written then ok, message, WriteFailed = false, why, true break end\n"
        "  end\n"
        "  local closed, why = io.close()\n"
        "  if not closed then ok, message = false, message or why end\n"
        "  return ok, message\n"
        "end");
    const struct
    {
        const char* what;
        const char* call;
    } cases[] = {{"one write of 200,000 bytes", "WriteOut(1, 200000, FileClose)"},
                 {"2,000 writes of 100 bytes", "WriteOut(2000, 100, FileClose)"},
                 {"1,500 bytes held in the buffer, file:close", "WriteOut(1, 1500, FileClose)"},
                 {"1,500 bytes held in the buffer, io.close", "WriteOut(1, 1500, IoClose)"},
                 {"2,000 writes of 100 bytes through io.write", "WriteOutByDefault(2000, 100)"},
                 {"1,500 bytes through io.write held until io.close()", "WriteOutByDefault(1, 1500)"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        {
            QVScopedFileSizeLimit full(1000);
            Run((std::string("WriteFailed = false Ok, Message = ") + c.call).c_str());
        }
        EXPECT_FALSE(Eval("Ok").AsBool(true));
        EXPECT_FALSE(Eval("Message").AsString("").IsEmpty());
    }
    // Many writes through io.write: the write that met the full disk said so itself.
    {
        QVScopedFileSizeLimit full(1000);
        Run("WriteFailed = false Ok, Message = WriteOutByDefault(2000, 100)");
    }
    EXPECT_TRUE(Eval("WriteFailed").AsBool(false)) << "io.write answered true on a full disk";
    // With room on the disk the same writes answer true.
    for (const char* call : {"WriteOut(2000, 100, FileClose)", "WriteOutByDefault(2000, 100)"})
    {
        Run((std::string("Ok, Message = ") + call).c_str());
        EXPECT_TRUE(Eval("Ok").AsBool(false)) << call << ": " << Eval("Message").AsString("").GetStd();
        EXPECT_EQ(std::filesystem::file_size(game.GetPath() / "UserData" / "Out.txt"), 200000u) << call;
    }
    EXPECT_EQ(mReports.GetCount(), 0u);
}
