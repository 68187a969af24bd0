/*
 * Fills nine subsystem slots at construction and lets a setter swap one slot's object later. The
 * getters dereference their slot without a check, so a slot must never become empty: the
 * constructor fills them all, and the setters go through Replace, which turns null away. A swap
 * destroys the former object, so a reference fetched from a getter before the swap must be fetched
 * again.
 */
#include "game/services/QVGameSubsystems.h"

#include "audio/QVAudio.h"
#include "content/manager/QVContentManager.h"
#include "game/QVSaveLoad.h"
#include "game/planet/QVPlanetWorldBodies.h"
#include "game/console/QVConsole.h"
#include "game/profile/QVGameProfiles.h"
#include "game/services/QVDebugTools.h"
#include "game/services/QVInteriors.h"
#include "game/services/QVGameMenus.h"
#include "game/services/QVParticleMaterials.h"

namespace
{
// Takes ownership by value, so a replacement that is not used is freed when the call returns. The
// slot's former object is destroyed inside the assignment, after the new pointer is stored.
template <typename T>
void Replace(std::unique_ptr<T>& ioSlot, std::unique_ptr<T> inValue)
{
    if (inValue)
        ioSlot = std::move(inValue);
}
} // namespace

// The process's content manager has to outlive this set: the menus and the interiors keep its
// address, and the interiors call it again in their destructor.
QVGameSubsystems::QVGameSubsystems()
    : QVGameSubsystems(QVContentManager::Get())
{
}

// The content manager reaches the subsystems that find files and keep records through it here, once.
QVGameSubsystems::QVGameSubsystems(QVContentManager& ioContent)
    : mpAudio(std::make_unique<QVAudio>(ioContent))
    , mpSaveLoad(std::make_unique<QVSaveLoad>())
    , mpConsole(std::make_unique<QVConsole>())
    , mpDebugTools(std::make_unique<QVDebugTools>(ioContent))
    , mpProfile(std::make_unique<QVGameProfiles>())
    , mpWorldBodies(std::make_unique<QVPlanetWorldBodies>())
    , mpMenus(std::make_unique<QVGameMenus>(ioContent))
    // The interiors built so far (their bounds) on the content manager that keeps them.
    , mpInteriors(std::make_unique<QVInteriors>(ioContent))
    , mpParticleMaterials(std::make_unique<QVParticleMaterials>())
{
}

// Defined here because the header only declares the interfaces, and deleting through the pointers
// needs their complete types.
QVGameSubsystems::~QVGameSubsystems() = default;

void QVGameSubsystems::SetAudio(std::unique_ptr<QVAudioInterface> inAudio)
{
    Replace(mpAudio, std::move(inAudio));
}

void QVGameSubsystems::SetSaveLoad(std::unique_ptr<QVSaveLoadInterface> inSaveLoad)
{
    Replace(mpSaveLoad, std::move(inSaveLoad));
}

void QVGameSubsystems::SetConsole(std::unique_ptr<QVConsoleInterface> inConsole)
{
    Replace(mpConsole, std::move(inConsole));
}

void QVGameSubsystems::SetDebugTools(std::unique_ptr<QVDebugToolsInterface> inDebugTools)
{
    Replace(mpDebugTools, std::move(inDebugTools));
}

void QVGameSubsystems::SetProfile(std::unique_ptr<QVProfileInterface> inProfile)
{
    Replace(mpProfile, std::move(inProfile));
}

void QVGameSubsystems::SetWorldBodies(std::unique_ptr<QVWorldBodiesInterface> inWorldBodies)
{
    Replace(mpWorldBodies, std::move(inWorldBodies));
}

void QVGameSubsystems::SetMenus(std::unique_ptr<QVMenusInterface> inMenus)
{
    Replace(mpMenus, std::move(inMenus));
}

// A new QVInteriors installs itself in the content manager while it is constructed, before the
// former one is destroyed here. The former one's destructor then finds another maker in place and
// leaves it.
void QVGameSubsystems::SetInteriors(std::unique_ptr<QVInteriorsInterface> inInteriors)
{
    Replace(mpInteriors, std::move(inInteriors));
}

void QVGameSubsystems::SetParticleMaterials(std::unique_ptr<QVParticleMaterialsInterface> inParticleMaterials)
{
    Replace(mpParticleMaterials, std::move(inParticleMaterials));
}
