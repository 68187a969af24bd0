/*
 * Maps a category number to its editor data table key through an array indexed by that number,
 * with null for number 1 and for numbers out of range.
 */
#include "content/records/QVDataCategory.h"

const char* QVDataCategory::GetName(int32_t inCategory)
{
    static constexpr const char* QV_NAMES[QV_DATA_LAST + 1] = {
        "ParticleSystems",
        nullptr,
        "WallPatterns",
        "Fog",
        "PersistenceProfile",
        "MaterialType",
        "MaterialForm",
        "PhysicsEffects",
        "Textures",
        "PlanetTerrains",
        "ShaderCache",
        "InventoryItems",
    };
    if (inCategory < 0 || inCategory > QV_DATA_LAST)
        return nullptr;
    return QV_NAMES[inCategory];
}
