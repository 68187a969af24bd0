#pragma once

#include "runtime/core/QVID.h"

class QVGameplayContext;
class QVSLAtom;
class QVSLTable;

// The body of an entity's inspector window: the entity encoded into a fresh table (what a save
// would hold of it) and every entry drawn by the kind of its value, plain values first, then the
// sub-tables under collapsing headers. A live entity is looked up first; one the game keeps
// stored is shown as "STORED" with its stored table; an identifier that is neither shows
// nothing. Every field shows a copy: an edit in an inspector is never written back. Main thread,
// inside the debug interface's frame.
class QVEditorInspector
{
public:
    // Draws into the current window; answers whether the identifier named an entity.
    static bool Draw(QVGameplayContext& ioContext, QVID inEntity);
    // The entries of the table, in its sorted order.
    static void DrawTableEntries(const QVSLTable& inTable);
    // One entry: its key as the label, a widget by the value's kind.
    static void DrawTableEntry(const QVSLAtom& inKey, const QVSLAtom& inValue);
};
