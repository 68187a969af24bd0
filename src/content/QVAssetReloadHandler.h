#pragma once

#include "runtime/QVEnum.h"

// What the hot reload of models needs of the libraries above the content manager: dropping a
// registered model so the next use reads its file again (the model registry), and rebuilding
// the 3-D objects of the entities drawn with it (the gameplay context). Installed by their
// owners before the contexts start; without one, changed models are only noticed.
class QVAssetReloadHandler
{
public:
    // inModelName: the model file's name with extension, as listed.
    virtual void DropModel(QVEnum inModelName) = 0;
    virtual void RefreshEntitiesWithModel(QVEnum inModelName) = 0;

protected:
    ~QVAssetReloadHandler() = default;
};
