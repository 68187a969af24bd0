#pragma once

#include "runtime/math/QVGridCoord.h"
#include "runtime/core/QVEnum.h"
#include "runtime/core/QVID.h"
#include "runtime/containers/QVVectorT.h"

#include <cstdint>
#include <unordered_map>

class QVContentManager;
class QVScriptVar;
class QVTable;

// How an item lies in the inventory grid (width and height in squares, some left empty) and how
// its icon is made (model, palette, camera). Kept by name in the data category "InventoryItems";
// storing one has its icon and its grid-shape texture made by the render context.
class QVDataInventoryItem
{
public:
    // The registered data category of the record.
    static constexpr const char* QV_CATEGORY_NAME = "InventoryItems";
    // Widths and heights are kept within 0 ... this many squares: the grid texture holds 30 x 30
    // pixels per square, and placement walks every square.
    static constexpr int32_t QV_MAX_SQUARES = 32;
    // The pixel size of a tile image, and so of one square of the grid texture.
    static constexpr int32_t QV_TILE_PIXELS = 30;

    // Reads the record's keys; a key missing from the table keeps its field. Nothing happens
    // for a null table. The empty squares are read from a native table and from the script
    // table form Save writes; a width or height outside 0 ... QV_MAX_SQUARES is reported and
    // clamped.
    void Load(const QVTable* inTable);
    void Save(QVTable* ioTable) const;

    // Whether square (x, y) of the item's rectangle is left empty.
    bool IsEmptySquare(int32_t inX, int32_t inY) const;

    // "Icon: " + name + ".png".
    QVEnum GetIconName() const;
    // The name of the item's grid-shape texture, e.g. "2.2:OOXO.png".
    QVEnum GetGridTextureName() const;
    // Asks the render context to draw the icon; the icon texture's identifier, or the null
    // identifier without an icon model.
    QVID RenderIcon() const;
    // The same with the models and palettes of that manager (the process's own above).
    QVID RenderIcon(QVContentManager& ioContent) const;
    // Builds the grid-shape texture from the six tile images and sends it to the render context.
    void MakeGridTexture() const;
    // The icon, then the grid texture once per shape for the whole run.
    void PrepareTextures() const;
    void PrepareTextures(QVContentManager& ioContent) const;
    // The gameplay option "InventoryPixelSize" (the icon's size divides by it); 3 when it is
    // missing, not a number, or not positive.
    static int32_t GetPixelSize();

    QVEnum mName;
    int32_t mWidth = 2;
    int32_t mHeight = 2;
    std::unordered_map<QVGridCoord, bool> mEmptySquares;
    float mIconCameraFOV = 60.0f;
    QVEnum mIconModel;
    QVEnum mIconPalette;
    QVVector mIconPosition = QVVector(0.0f, 0.0f, 0.0f);
    QVVector mIconRotation = QVVector(0.0f, 0.0f, 0.0f);
};

// The item class table's "InventoryType" as a name; the empty name when absent.
QVEnum QVGetInventoryType(const QVScriptVar& inClassTable);
