#pragma once

#include "runtime/core/QVEnum.h"

// Sent by the content manager's hot reload to the render context: one argument, the texture's
// file name with extension (QVEnum); the render context drops its copy of that texture.
QV_ENUM(QV_MSG_RELEASE_TEXTURE);
// Sent by the inventory item records to the render context: the texture's name (QVEnum) and its
// pixels (QVTextureData); the render context files a new texture of the grid's size under the
// name, replacing one of that name.
QV_ENUM(QV_MSG_CREATE_TEXTURE);
