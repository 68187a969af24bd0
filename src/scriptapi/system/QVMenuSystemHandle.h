#pragma once

#include "menus/system/QVMenuSystem.h"
#include "runtime/core/QVID.h"

// What scripts hold of a scene's menu system (the scene script's "MenuSystem"): its identifier,
// resolved on every call, so a script that keeps it after its scene is gone finds no menu
// system instead of freed memory. A plain value, copied freely.
struct QVMenuSystemHandle
{
    QVID mID = QVID::None();

    // The menu system now, or null; use at once, keep no pointer.
    QVMenuSystem* Resolve() const { return QVMenuSystem::FindLive(mID); }
};
