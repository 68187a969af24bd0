// Fuzz target for the player's profile with its options and key bindings, read as the game
// reads it at start: any bytes are the file "UserData\Profile-DefaultProfile.lua", which the
// gameplay context (the default scripts loaded) makes its current profile. The bytes reach the
// data-file reader ("QVLoadLuaDataFile", QVRunDataFile with its instruction and memory limits),
// the profile's reader (name, options, key and gamepad bindings), the options built over the
// defaults (QVBuildCurrentOptions, each changed option told to the other contexts), the key
// bindings applied over the defaults (QVSetDefaultKeyBindings, QVSetProfileKeyBindings), and
// the profile and the persistent info written back. A damaged file is kept aside and reads as
// no profile. A crash, a hang, a console key that is no input code or a profile name that is no
// plain file name is a finding.
#include "QVFuzzGameplay.h"
#include "game/QVPlayerProfile.h"
#include "game/console/QVConsole.h"
#include "game/services/QVProfileInterface.h"
#include "runtime/io/QVSafePath.h"
#include "shell/QVInputAction.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>

namespace
{
// Profiles are a few kilobytes; larger inputs only slow the fuzzer down.
constexpr size_t QV_MAX_INPUT = 1 << 16;

QVFuzzGameplay* gGame = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    gGame = &QVFuzzGameplay::Start("tolvar-profile-fuzz", true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* inData, size_t inSize)
{
    if (inSize > QV_MAX_INPUT)
        return 0;
    {
        std::ofstream file("UserData/Profile-DefaultProfile.lua", std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(inData), static_cast<std::streamsize>(inSize));
    }
    QVGameplayContext& gameplay = gGame->GetContext();
    QVProfileInterface& profiles = gGame->GetSubsystems().GetProfile();
    profiles.SetCurrentProfile(gameplay, QVString(QVPlayerProfile::QV_DEFAULT_NAME));
    if (!QVIsPlainFileName(profiles.GetPlayerProfile().GetName()))
        std::abort();
    if (static_cast<uint32_t>(QVConsole::GetConsoleKey(gameplay)) >= INPUT_COUNT)
        std::abort();
    return 0;
}
