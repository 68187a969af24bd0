// Fuzz target for the options, as a profile (or a script's System.UpdateOption) hands them to
// the engine: any bytes are read as a data file (QVScriptDataFile::RunChunk with its limits);
// the table it gives becomes the player's profile's options, and the gameplay context (the
// default scripts loaded) builds its options over the defaults (QVBuildCurrentOptions). Every
// option that changes is told to the other contexts as a free value (QV_MSG_UPDATE_OPTION),
// which a context of the engine's own kind takes into its options; the window options are
// posted the same way; then the engine's readers of options run on both contexts (the window
// size, the frame rate limit, the CPU relaxing, the console key). A crash, a hang, a frame time
// that is not a number of seconds or a console key that is no input code is a finding.
#include "QVFuzzGameplay.h"
#include "game/QVPlayerProfile.h"
#include "game/console/QVConsole.h"
#include "game/services/QVProfileInterface.h"
#include "runtime/context/QVContext.h"
#include "runtime/script/QVLuaStackGuard.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptChunkLoader.h"
#include "runtime/script/QVScriptDataFile.h"
#include "runtime/script/QVScriptVar.h"
#include "shell/QVInputAction.h"
#include "shell/QVWindowSize.h"

#include <lua.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
// Option tables are a few kilobytes; larger inputs only slow the fuzzer down.
constexpr size_t QV_MAX_INPUT = 1 << 16;
constexpr int64_t QV_FUZZ_INSTRUCTIONS = 1000000;
constexpr size_t QV_FUZZ_MEMORY = 16u << 20;

// A context that takes options as the render and generation contexts do (the base's handling:
// stored into its own "Options", then applied), without their devices.
class QVFuzzOptionsContext : public QVContext
{
public:
    QVFuzzOptionsContext() : QVContext(QV_KIND_RENDER) {}
    const char* GetName() const override { return "FuzzOptions"; }
    void Update() override {}
    bool HandleMessage(QVMessage* inMessage) override { return QVContext::HandleMessage(inMessage); }
};

QVFuzzGameplay* gGame = nullptr;
QVFuzzOptionsContext* gOther = nullptr;

void ReadOptions(QVContext& ioContext)
{
    const QVWindowSize size = QVReadWindowSizeOptions(ioContext);
    (void)size;
    const double frame = ioContext.GetFrameLimitSeconds();
    if (!std::isfinite(frame) || frame < 0.0)
        std::abort();
    ioContext.IsRelaxCPUUsageOn();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    gGame = &QVFuzzGameplay::Start("tolvar-options-fuzz", true);
    static QVFuzzOptionsContext other;
    other.InitScriptState();
    gOther = &other;
    gGame->GetContext().SetContexts(&gGame->GetContext(), gOther, gOther);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* inData, size_t inSize)
{
    if (inSize > QV_MAX_INPUT)
        return 0;
    QVGameplayContext& gameplay = gGame->GetContext();
    QVScript& script = *gameplay.GetScript();
    lua_State* state = script.GetState();
    QVProfileInterface& profiles = gGame->GetSubsystems().GetProfile();
    {
        QVLuaStackGuard guard(state);
        if (QVScriptChunkLoader::LoadBuffer(state, reinterpret_cast<const char*>(inData), inSize, "=fuzz",
                                            QVString("fuzz")) != 0)
            return 0;
        QVString reason;
        bool stoppedForQuit = false;
        if (!QVScriptDataFile::RunChunk(state, QV_FUZZ_INSTRUCTIONS, QV_FUZZ_MEMORY, reason, stoppedForQuit) ||
            !lua_istable(state, -1))
            return 0;
        const QVScriptVar table(state, -1);
        QVPlayerProfile& profile = profiles.GetPlayerProfile();
        profile.ClearOptions(script);
        QVScriptVar options = profile.GetOptions(script);
        table.ForEachPair([&options](const QVScriptVar& inName, const QVScriptVar& inValue) {
            options.SetTableValue(inName, inValue);
        });
    }
    profiles.BuildCurrentOptions(gameplay, false);
    QVPostWindowOptions(gameplay, *gOther);
    gOther->ProcessMessages();
    ReadOptions(gameplay);
    ReadOptions(*gOther);
    if (static_cast<uint32_t>(QVConsole::GetConsoleKey(gameplay)) >= INPUT_COUNT)
        std::abort();
    return 0;
}
