#pragma once

// A saved inventory item record as a native table: name, size and the empty squares in the
// form the records read ("Count", then { X, Y } under 0 .. Count - 1).
#include "rules/values/QVSLAtom.h"
#include "rules/values/QVSLTable.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/core/QVEnum.h"
#include "runtime/math/QVGridCoord.h"

#include <initializer_list>

inline QVSmartReference<QVSLTable> QVMakeInventoryItemTable(const char* inName, int32_t inWidth, int32_t inHeight,
                                                            std::initializer_list<QVGridCoord> inEmpty = {})
{
    const QVSmartReference<QVSLTable> table(QVSLTable::TakeFromPool());
    table->SetEnum("Name", QVEnum(inName));
    table->SetInt("Width", inWidth);
    table->SetInt("Height", inHeight);
    const QVSmartReference<QVTable> squares = table->SetTable("EmptyGridSquares", nullptr);
    int32_t index = 0;
    for (const QVGridCoord square : inEmpty)
    {
        const QVSmartReference<QVSLTable> entry(QVSLTable::TakeFromPool());
        entry->SetInt("X", square.mX);
        entry->SetInt("Y", square.mY);
        squares->SetAtom(QVSLAtom::MakeNumber(index++), QVSLAtom(entry.Get()));
    }
    squares->SetInt("Count", index);
    return table;
}
