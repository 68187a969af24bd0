#include "editor/QVEditorObjectKinds.h"

#include "content/records/QVDataCategory.h"
#include "editor/QVEditorInteriorBoundsMenu.h"
#include "editor/QVEditorInteriorGenMenu.h"
#include "editor/QVEditorMenuEquipment.h"
#include "editor/QVEditorMenuFog.h"
#include "editor/QVEditorMenuInventoryItem.h"
#include "editor/QVEditorMenuMaterialForm.h"
#include "editor/QVEditorMenuMaterialType.h"
#include "editor/QVEditorMenuPersistenceProfile.h"
#include "editor/QVEditorMenuPhysicsEffect.h"
#include "editor/QVEditorMenuPlanetTerrains.h"
#include "editor/QVEditorMenuTexture.h"
#include "editor/QVEditorParticlesMenu.h"
#include "editor/QVEditorWallPatternsMenu.h"

#include <iterator>

namespace
{
template <typename Menu>
QVEditorMenu* Make(QVContentManager& ioContent, QVGameplayContext& ioGameplay)
{
    return new Menu(ioContent, ioGameplay);
}

using C = QVDataCategory;
constexpr int32_t kRegistered = QVEditorObjectKinds::QV_REGISTERED_CATEGORY;

// The kinds without a menu maker have no record menu in this engine yet (particles, wall
// patterns) or none at all (tilesets, shader cache).
const QVEditorObjectKinds::Kind kKinds[] = {
    {QV_OBJECT_TYPE_FOG, "Fog", nullptr, C::QV_DATA_FOG, &Make<QVEditorMenuFog>},
    {QV_OBJECT_TYPE_INTERIOR_BOUNDS, "Bounds", "Interiors", kRegistered, &Make<QVEditorInteriorBoundsMenu>},
    {QV_OBJECT_TYPE_INTERIOR_GENERATOR, "Generation", "Interiors", kRegistered, &Make<QVEditorInteriorGenMenu>},
    {QV_OBJECT_TYPE_INTERIOR_TILESETS, "Tilesets", "Interiors", C::QV_DATA_TILESETS, nullptr},
    {QV_OBJECT_TYPE_INTERIOR_WALL_PATTERNS, "Wall Pattern", "Interiors", C::QV_DATA_WALL_PATTERNS,
     &Make<QVEditorWallPatternsMenu>},
    {QV_OBJECT_TYPE_INVENTORY_ITEMS, "Inventory Items", nullptr, C::QV_DATA_INVENTORY_ITEMS, &Make<QVEditorMenuInventoryItem>},
    {QVEnum("Equipment"), "Equipment", nullptr, kRegistered, &Make<QVEditorMenuEquipment>},
    {QV_OBJECT_TYPE_MATERIAL_TYPE, "Materials Type", "Materials", C::QV_DATA_MATERIAL_TYPE, &Make<QVEditorMenuMaterialType>},
    {QV_OBJECT_TYPE_MATERIAL_FORM, "Material Forms", "Materials", C::QV_DATA_MATERIAL_FORM, &Make<QVEditorMenuMaterialForm>},
    {QV_OBJECT_TYPE_PARTICLES, "Particle System", nullptr, C::QV_DATA_PARTICLE_SYSTEMS, &Make<QVEditorParticlesMenu>},
    {QV_OBJECT_TYPE_PERSISTENCE_PROFILE, "Persistence Profile", nullptr, C::QV_DATA_PERSISTENCE_PROFILE,
     &Make<QVEditorMenuPersistenceProfile>},
    {QV_OBJECT_TYPE_PHYSICS_EFFECT, "Physics Effect", nullptr, C::QV_DATA_PHYSICS_EFFECTS, &Make<QVEditorMenuPhysicsEffect>},
    {QV_OBJECT_TYPE_PLANET_TERRAINS, "Planet Terrains", nullptr, C::QV_DATA_PLANET_TERRAINS,
     &Make<QVEditorMenuPlanetTerrains>},
    {QV_OBJECT_TYPE_TEXTURES, "Texture", nullptr, C::QV_DATA_TEXTURES, &Make<QVEditorMenuTexture>},
    {QV_OBJECT_TYPE_SHADER_CACHE, "Shader Cache", nullptr, C::QV_DATA_SHADER_CACHE, nullptr},
};
} // namespace

const QVEditorObjectKinds::Kind* QVEditorObjectKinds::GetKinds(int32_t& outCount)
{
    outCount = static_cast<int32_t>(std::size(kKinds));
    return kKinds;
}

const QVEditorObjectKinds::Kind* QVEditorObjectKinds::Find(QVEnum inKind)
{
    for (const Kind& kind : kKinds)
    {
        if (kind.mKind == inKind)
            return &kind;
    }
    return nullptr;
}

int32_t QVEditorObjectKinds::GetDataCategory(QVEnum inKind)
{
    const Kind* kind = Find(inKind);
    return kind ? kind->mCategory : QV_REGISTERED_CATEGORY;
}
