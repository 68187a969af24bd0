#pragma once

#include "runtime/core/QVEnum.h"
#include "runtime/containers/QVTable.h"
#include "runtime/containers/QVSmartReference.h"

// A ceiling light defined in the interior editor, kept by name in the content manager: its
// display name, the item it is based on, its colour and radius, and the script class made for
// it. As with tilesets, the class table is held through a counted reference so that copies
// touch no Lua state (see QVInteriorTileset).
struct QVInteriorLight
{
    QVEnum mName;
    QVEnum mDisplayName;
    QVEnum mBaseItem;
    float mRed = 0.0f;
    float mGreen = 0.0f;
    float mBlue = 0.0f;
    float mRadius = 8.0f;
    // The light's script class (a QVScriptVar); null until it is made.
    QVSmartReference<QVTable> mpClassTable;
};
