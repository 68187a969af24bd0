#pragma once

// Handed to every encode operation and passed unchanged down an entity tree.
struct QVEncodeContext
{
    // True while the savegame writer encodes the scenes; false when an entity is encoded to be
    // put into entity storage.
    bool mSaveGame = false;
};
