#pragma once

#include "runtime/core/QVEnum.h"

// What the hot reload of models needs of the gameplay context above the content manager:
// rebuilding the 3-D objects of the entities drawn with a changed model (the content manager
// drops the model's master copy itself). The gameplay context installs itself while it lives.
class QVAssetReloadHandler
{
public:
    // inModelName: the model file's name with extension, as listed.
    virtual void RefreshEntitiesWithModel(QVEnum inModelName) = 0;

protected:
    ~QVAssetReloadHandler() = default;
};
