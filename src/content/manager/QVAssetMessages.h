#pragma once

#include "runtime/core/QVEnum.h"

// Sent by the content manager's hot reload to the render context: one argument, the texture's
// file name with extension (QVEnum); the render context drops its copy of that texture.
QV_ENUM(QV_MSG_RELEASE_TEXTURE);
