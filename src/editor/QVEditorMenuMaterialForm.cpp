/*
 * Reuses the material type menu unchanged, passing it another prefix and category.
 */
#include "editor/QVEditorMenuMaterialForm.h"

#include "content/records/QVDataCategory.h"

QVEditorMenuMaterialForm::QVEditorMenuMaterialForm(QVContentManager& ioContent, QVGameplayContext& ioGameplay)
    : QVEditorMenuMaterialType(ioContent, ioGameplay, "MaterialForm", QVDataCategory::QV_DATA_MATERIAL_FORM)
{
}
