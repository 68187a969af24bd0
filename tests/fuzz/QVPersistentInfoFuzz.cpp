// Fuzz target for the persistent info, read as the game reads it at start: any bytes are the
// file "UserData\PersistentInfo.lua". The gameplay context (the default scripts loaded) reads it
// afresh through the data-file reader ("QVLoadLuaDataFile", QVRunDataFile with its limits),
// takes the window position from it, loads the profile its "CurrentProfile" names (a name that
// is no plain file name is refused and the default profile stays) and writes it back through
// "QVOnBuildPersistentInfo" and "QVSaveLuaDataFile". A crash, a hang, a profile file read or
// written under a name that is no plain file name, or a persistent info that is not a table
// after the read is a finding.
#include "QVFuzzGameplay.h"
#include "game/QVPlayerProfile.h"
#include "game/services/QVProfileInterface.h"
#include "runtime/io/QVSafePath.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace
{
// The persistent info is a few lines; larger inputs only slow the fuzzer down.
constexpr size_t QV_MAX_INPUT = 1 << 16;

QVFuzzGameplay* gGame = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    gGame = &QVFuzzGameplay::Start("tolvar-persistent-info-fuzz", true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* inData, size_t inSize)
{
    if (inSize > QV_MAX_INPUT)
        return 0;
    {
        std::ofstream file("UserData/PersistentInfo.lua", std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(inData), static_cast<std::streamsize>(inSize));
    }
    QVGameplayContext& gameplay = gGame->GetContext();
    QVProfileInterface& profiles = gGame->GetSubsystems().GetProfile();
    // Read once per run: the reset makes the next read take the new file.
    profiles.Reset();
    if (!profiles.LoadPersistentInfo(gameplay).IsTable())
        std::abort();
    // An empty name: the one the persistent info names, as at start.
    profiles.SetCurrentProfile(gameplay, QVString());
    if (!QVIsPlainFileName(profiles.GetPlayerProfile().GetName()))
        std::abort();
    profiles.SavePersistentInfo(gameplay);
    // The profiles that the names made go, so the folder stays small.
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator("UserData", ignored))
        std::filesystem::remove_all(entry.path(), ignored);
    return 0;
}
