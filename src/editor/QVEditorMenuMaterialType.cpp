/*
 * Lists records that have no fields to draw. The public constructor delegates to the protected
 * one, whose prefix and category let a derived menu reuse the class.
 */
#include "editor/QVEditorMenuMaterialType.h"

#include "content/records/QVDataCategory.h"

QVEditorMenuMaterialType::QVEditorMenuMaterialType(QVContentManager& ioContent, QVGameplayContext& ioGameplay)
    : QVEditorMenuMaterialType(ioContent, ioGameplay, "MaterialType", QVDataCategory::QV_DATA_MATERIAL_TYPE)
{
}

QVEditorMenuMaterialType::QVEditorMenuMaterialType(QVContentManager& ioContent, QVGameplayContext& ioGameplay,
                                                   const char* inPrefix, int32_t inCategory)
    : QVEditorTypedRecordMenu(ioContent, ioGameplay, inPrefix, inCategory, true, false)
{
}

bool QVEditorMenuMaterialType::DrawFields()
{
    // False tells the base that nothing changed.
    return false;
}
