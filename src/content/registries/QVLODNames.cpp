/*
 * Translates level names to numbers and back through one table indexed by level, so both
 * directions agree: QV_LOD_HIGH_PROCESS stands at index 4, gives 4, and 4 gives it back.
 */
#include "content/registries/QVLODNames.h"

namespace
{
// Index = level; level 0 has the empty name. Built on first use, after the names exist.
const QVEnum* GetLevelNames()
{
    // The order must follow the level numbers, since the index is the level.
    static const QVEnum names[QV_LOD_LEVEL_MAX + 1] = {
        QVEnum(),
        QV_LOD_EXIST,
        QV_LOD_CURRENT_STAR_SYSTEM,
        QV_LOD_CURRENT_PLANET,
        QV_LOD_HIGH_PROCESS,
        QV_LOD_CREATE_CHILDREN,
        QV_LOD_PHYSICS,
        QV_LOD_GROUND_PHYSICS,
        QV_LOD_MAX,
    };
    return names;
}
} // namespace

int32_t QVGetLODByName(QVEnum inName)
{
    if (inName.IsEmpty())
        return 0;
    const QVEnum* names = GetLevelNames();
    for (int32_t level = 1; level <= QV_LOD_LEVEL_MAX; ++level)
    {
        if (names[level] == inName)
            return level;
    }
    return 0;
}

QVEnum QVGetLODName(int32_t inLevel)
{
    if (inLevel < 0 || inLevel > QV_LOD_LEVEL_MAX)
        return QVEnum();
    return GetLevelNames()[inLevel];
}
