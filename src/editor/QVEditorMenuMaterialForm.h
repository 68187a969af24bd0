#pragma once

#include "editor/QVEditorMenuMaterialType.h"

// A material form: the material type's menu over the "MaterialForm" category. Main thread.
class QVEditorMenuMaterialForm : public QVEditorMenuMaterialType
{
public:
    QVEditorMenuMaterialForm(QVContentManager& ioContent, QVGameplayContext& ioGameplay);
};
