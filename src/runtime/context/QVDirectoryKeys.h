#pragma once

#include "runtime/core/QVEnum.h"

// The keys of the directory table (QVContext::GetDirectoryName). Each names a folder relative
// to the working folder.
QV_ENUM(QV_DIR_DATA);
QV_ENUM(QV_DIR_TEXTURES);
QV_ENUM(QV_DIR_MODELS);
QV_ENUM(QV_DIR_DOCUMENTS);
QV_ENUM(QV_DIR_MUSIC);
QV_ENUM(QV_DIR_SOUNDS);
QV_ENUM(QV_DIR_FONTS);
QV_ENUM(QV_DIR_INTERIORS);
QV_ENUM(QV_DIR_LOCALIZATION);
QV_ENUM(QV_DIR_USERDATA);
QV_ENUM(QV_DIR_TEMP);
QV_ENUM(QV_DIR_SHADERS);
QV_ENUM(QV_DIR_SHADERCACHE);
QV_ENUM(QV_DIR_SHADERCACHE_LOCAL);
QV_ENUM(QV_DIR_SCRIPTS);
// The scripts folder + "Data", without a closing separator: a context name and "\" follow.
QV_ENUM(QV_DIR_SCRIPTDATA_PARTIAL);
QV_ENUM(QV_DIR_MODS);
