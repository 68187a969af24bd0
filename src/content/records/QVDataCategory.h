#pragma once

#include <cstdint>

// The numbered data categories of the content data. The number selects where the content
// manager files a record table and which typed registry the table feeds; the name is the
// category's key in the editor data table. Category 0 holds the particle systems (the tables
// System.CreateParticleMaterial files): they travel in the editor data table as
// "ParticleSystems" and feed no typed registry. Category 1 has no name: its tables are only
// stored (the registration tables of interior tilesets) and never leave the manager through the
// editor data table.
class QVDataCategory
{
public:
    static constexpr int32_t QV_DATA_UNNAMED = 0;
    static constexpr int32_t QV_DATA_PARTICLE_SYSTEMS = 0;
    static constexpr int32_t QV_DATA_TILESETS = 1;
    static constexpr int32_t QV_DATA_WALL_PATTERNS = 2;
    static constexpr int32_t QV_DATA_FOG = 3;
    static constexpr int32_t QV_DATA_PERSISTENCE_PROFILE = 4;
    static constexpr int32_t QV_DATA_MATERIAL_TYPE = 5;
    static constexpr int32_t QV_DATA_MATERIAL_FORM = 6;
    static constexpr int32_t QV_DATA_PHYSICS_EFFECTS = 7;
    static constexpr int32_t QV_DATA_TEXTURES = 8;
    static constexpr int32_t QV_DATA_PLANET_TERRAINS = 9;
    static constexpr int32_t QV_DATA_SHADER_CACHE = 10;
    static constexpr int32_t QV_DATA_INVENTORY_ITEMS = 11;

    // The numbered categories run from 0 to this value; the particle systems and those from
    // the first named one on travel in the editor data table (the ones GetName names).
    static constexpr int32_t QV_DATA_LAST = QV_DATA_INVENTORY_ITEMS;
    static constexpr int32_t QV_DATA_FIRST_NAMED = QV_DATA_WALL_PATTERNS;

    // "ParticleSystems" for 0; "WallPatterns", "Fog", "PersistenceProfile", "MaterialType",
    // "MaterialForm", "PhysicsEffects", "Textures", "PlanetTerrains", "ShaderCache",
    // "InventoryItems" for 2 to 11; null for 1 and every other number.
    static const char* GetName(int32_t inCategory);
};
