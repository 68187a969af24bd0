#pragma once

#include "game/services/QVUnavailableNote.h"

#include <ostream>

// A menu tile until the menus are built: the engine class behind the script class QVSystemTile.
// The menus' no-op makes no tile (CreateTile answers nil), so in the game no script holds one;
// the class is registered so that scripts naming QVSystemTile find it, and every member of one
// says through the menus' note that menus are not available and answers its type's empty value.
// Main thread.
class QVTileUnavailable
{
public:
    explicit QVTileUnavailable(QVUnavailableNote& ioMenusNote) : mpMenusNote(&ioMenusNote) {}

    void Note() const { mpMenusNote->Note(); }

    // Two tiles are equal when they are the same tile.
    bool operator==(const QVTileUnavailable& inOther) const { return this == &inOther; }

private:
    QVUnavailableNote* mpMenusNote;
};

// A tile's text form is its name; an unavailable tile has none.
inline std::ostream& operator<<(std::ostream& ioStream, const QVTileUnavailable& inTile)
{
    inTile.Note();
    return ioStream;
}
