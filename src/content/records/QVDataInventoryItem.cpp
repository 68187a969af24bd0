/*
 * Reads and writes an item's grid footprint and icon settings, and derives texture names from
 * them. Load passes the sizes through a clamp and rebuilds the map of empty squares from a counted
 * list, which may sit in a native or a script table; Save turns the map back into such a list in a
 * fixed order. The grid texture name spells out the size and each square, so items of the same
 * shape share one name.
 */
#include "content/records/QVDataInventoryItem.h"

#include "rules/values/QVSLAtom.h"
#include "rules/values/QVSLTable.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/containers/QVTable.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/script/QVScriptVar.h"
#include "runtime/text/QVString.h"

#include <algorithm>
#include <vector>

namespace
{
// The most entries "EmptyGridSquares" may list: more squares than the largest item has.
constexpr int32_t QV_MAX_EMPTY_ENTRIES =
    QVDataInventoryItem::QV_MAX_SQUARES * QVDataInventoryItem::QV_MAX_SQUARES;

// The name serves only the report, which is why Load reads it before the sizes. A width of 40 is
// reported and becomes 32, -1 is reported and becomes 0, and 32 passes silently.
int32_t ClampSquares(int32_t inValue, QVEnum inName, const char* inKey)
{
    const int32_t clamped = std::clamp(inValue, 0, QVDataInventoryItem::QV_MAX_SQUARES);
    if (clamped != inValue)
        QV_REPORT_ERROR(QVString("Inventory item ") + inName.GetString() + ": \"" + inKey + "\" " + inValue +
                        " is outside 0 to " + QVDataInventoryItem::QV_MAX_SQUARES + "; " + clamped + " is used");
    return clamped;
}

// The entry under the number key of a native or script table, as a table; null for another
// value. A native entry that is not a table is reported by the atom's read.
QVSmartReference<QVTable> GetEntry(QVTable& inList, int32_t inIndex)
{
    // A list that is not native is cast to a script variable without a check, so these two must
    // stay the only kinds of table passed in.
    if (QVSLTable* native = inList.AsSLTable())
        return QVSmartReference<QVTable>(native->GetAtom(QVSLAtom::MakeNumber(inIndex)).GetTable());
    QVScriptVar entry = static_cast<QVScriptVar&>(inList).GetTableValue(inIndex);
    if (!entry.IsTable())
        return QVSmartReference<QVTable>();
    // The script value is a local, so it moves into a heap object owned by the returned reference;
    // a pointer to the local would dangle.
    return QVSmartReference<QVTable>(new QVScriptVar(std::move(entry)));
}
} // namespace

void QVDataInventoryItem::Load(const QVTable* inTable)
{
    if (!inTable)
        return;
    mName = inTable->GetEnum("Name", mName);
    mWidth = ClampSquares(inTable->GetInt("Width", mWidth), mName, "Width");
    mHeight = ClampSquares(inTable->GetInt("Height", mHeight), mName, "Height");
    mIconModel = inTable->GetEnum("IconModel", mIconModel);
    mIconPalette = inTable->GetEnum("IconPalette", mIconPalette);
    mIconPosition.x = inTable->GetFloat("IconPositionX", mIconPosition.x);
    mIconPosition.y = inTable->GetFloat("IconPositionY", mIconPosition.y);
    mIconPosition.z = inTable->GetFloat("IconPositionZ", mIconPosition.z);
    mIconRotation.x = inTable->GetFloat("IconRotationX", mIconRotation.x);
    mIconRotation.y = inTable->GetFloat("IconRotationY", mIconRotation.y);
    mIconRotation.z = inTable->GetFloat("IconRotationZ", mIconRotation.z);
    mIconCameraFOV = inTable->GetFloat("IconCameraFOV", mIconCameraFOV);

    // Native tables (saved records) and script tables (the editor data file, and what Save
    // writes into one) hold the same form.
    mEmptySquares.clear();
    // The old squares are already cleared here, so unlike the other keys, a missing list means an
    // item without empty squares.
    const QVSmartReference<QVTable> squares = inTable->GetTable("EmptyGridSquares");
    if (!squares)
        return;
    // The limit is 32 x 32 = 1024 entries, so a wild count in the data cannot make the loop run
    // on.
    const int32_t count = std::clamp(squares->GetInt("Count", 0), 0, QV_MAX_EMPTY_ENTRIES);
    for (int32_t i = 0; i < count; ++i)
    {
        // An entry that is not a table holds no square.
        const QVSmartReference<QVTable> entry = GetEntry(*squares, i);
        if (!entry)
            continue;
        // A missing coordinate reads as 0, and a square listed twice ends up as one map entry.
        mEmptySquares[QVGridCoord{entry->GetInt("X", 0), entry->GetInt("Y", 0)}] = true;
    }
}

void QVDataInventoryItem::Save(QVTable* ioTable) const
{
    if (!ioTable)
        return;
    ioTable->SetEnum("Name", mName);
    ioTable->SetInt("Width", mWidth);
    ioTable->SetInt("Height", mHeight);
    ioTable->SetEnum("IconModel", mIconModel);
    ioTable->SetEnum("IconPalette", mIconPalette);
    ioTable->SetFloat("IconPositionX", mIconPosition.x);
    ioTable->SetFloat("IconPositionY", mIconPosition.y);
    ioTable->SetFloat("IconPositionZ", mIconPosition.z);
    ioTable->SetFloat("IconRotationX", mIconRotation.x);
    ioTable->SetFloat("IconRotationY", mIconRotation.y);
    ioTable->SetFloat("IconRotationZ", mIconRotation.z);
    ioTable->SetFloat("IconCameraFOV", mIconCameraFOV);

    const QVSmartReference<QVTable> squares = ioTable->SetTable("EmptyGridSquares", nullptr);
    if (!squares)
        return;
    // Squares in (y, x) order, so the same record always saves the same table.
    std::vector<QVGridCoord> sorted;
    // The map has no fixed order, and an entry marked false means the same as no entry, so only
    // the true ones are collected.
    for (const auto& [square, empty] : mEmptySquares)
    {
        if (empty)
            sorted.push_back(square);
    }
    // Rows come first: (1, 0), (0, 1), (0, 0) are saved as (0, 0), (1, 0), (0, 1).
    std::sort(sorted.begin(), sorted.end(),
              [](QVGridCoord a, QVGridCoord b) { return a.mY != b.mY ? a.mY < b.mY : a.mX < b.mX; });
    int32_t index = 0;
    for (const QVGridCoord square : sorted)
    {
        const QVSmartReference<QVSLTable> entry(QVSLTable::TakeFromPool());
        entry->SetInt("X", square.mX);
        entry->SetInt("Y", square.mY);
        // The keys run from 0 without gaps, because Load walks them from 0 to Count - 1.
        squares->SetAtom(QVSLAtom::MakeNumber(index++), QVSLAtom(entry.Get()));
    }
    squares->SetInt("Count", index);
}

bool QVDataInventoryItem::IsEmptySquare(int32_t inX, int32_t inY) const
{
    // The lookup uses find because operator[] would insert an entry and is not available on a
    // const map. An unlisted square counts as filled.
    const auto found = mEmptySquares.find(QVGridCoord{inX, inY});
    return found != mEmptySquares.end() && found->second;
}

QVEnum QVDataInventoryItem::GetIconName() const
{
    return QVEnum(("Icon: " + mName.GetString() + ".png").c_str());
}

QVEnum QVDataInventoryItem::GetGridTextureName() const
{
    std::string text;
    text += static_cast<char>('0' + mWidth);
    text += '.';
    text += static_cast<char>('0' + mHeight);
    text += ':';
    // Squares are spelled column by column, y running fastest: a 2 x 2 item with only (1, 0) empty
    // gives OO for x = 0 and XO for x = 1.
    for (int32_t x = 0; x < mWidth; ++x)
    {
        for (int32_t y = 0; y < mHeight; ++y)
            text += IsEmptySquare(x, y) ? 'X' : 'O';
    }
    text += ".png";
    return QVEnum(text.c_str());
}

QVEnum QVGetInventoryType(const QVScriptVar& inClassTable)
{
    return inClassTable.IsTable() ? inClassTable.GetEnum("InventoryType", QVEnum()) : QVEnum();
}
