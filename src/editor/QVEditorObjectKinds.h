#pragma once

#include "runtime/containers/QVSmartReference.h"
#include "runtime/core/QVEnum.h"

#include <cstdint>

class QVContentManager;
class QVEditorMenu;
class QVGameplayContext;

QV_ENUM(QV_OBJECT_TYPE_FOG);
QV_ENUM(QV_OBJECT_TYPE_INTERIOR_BOUNDS);
QV_ENUM(QV_OBJECT_TYPE_INTERIOR_GENERATOR);
QV_ENUM(QV_OBJECT_TYPE_INTERIOR_TILESETS);
QV_ENUM(QV_OBJECT_TYPE_INTERIOR_WALL_PATTERNS);
QV_ENUM(QV_OBJECT_TYPE_INVENTORY_ITEMS);
QV_ENUM(QV_OBJECT_TYPE_MATERIAL_TYPE);
QV_ENUM(QV_OBJECT_TYPE_MATERIAL_FORM);
QV_ENUM(QV_OBJECT_TYPE_PARTICLES);
QV_ENUM(QV_OBJECT_TYPE_PERSISTENCE_PROFILE);
QV_ENUM(QV_OBJECT_TYPE_PHYSICS_EFFECT);
QV_ENUM(QV_OBJECT_TYPE_PLANET_TERRAINS);
QV_ENUM(QV_OBJECT_TYPE_TEXTURES);
QV_ENUM(QV_OBJECT_TYPE_SHADER_CACHE);

// The kinds of content records the editor's object window lists: the button of each, the
// collapsing group it sits in, the content manager's data category and the menu that edits
// a record of the kind. Main thread.
class QVEditorObjectKinds
{
public:
    // A kind whose records are kept under its own name in the content manager's registrar.
    static constexpr int32_t QV_REGISTERED_CATEGORY = 12;

    using MenuMaker = QVEditorMenu* (*)(QVContentManager& ioContent, QVGameplayContext& ioGameplay);

    struct Kind
    {
        QVEnum mKind;
        const char* mButton;
        // The collapsing header the button sits under; null for none.
        const char* mGroup;
        int32_t mCategory;
        // Null for a kind whose records have no menu (yet).
        MenuMaker mMakeMenu;
    };

    // The kinds in the order of the object window's buttons.
    static const Kind* GetKinds(int32_t& outCount);
    // The kind's entry; null for a name that is no kind.
    static const Kind* Find(QVEnum inKind);
    // The data category of the kind: its number, else QV_REGISTERED_CATEGORY.
    static int32_t GetDataCategory(QVEnum inKind);
};
