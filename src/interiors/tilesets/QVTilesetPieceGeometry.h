#pragma once

#include <cstdint>

class QVGeometry;
class QVObject;

// The geometry steps that assemble a tileset piece from its part models (QVTilesetPieceAssembler).
// Heights are the vertex z (the grid's vertical axis). Each appends to the destination through
// QVGeometry::AddGeometry, taking the part's material when the destination has none; a part
// without mesh data adds nothing.

// A stretch part fitted to a piece of height inTotal: with both trims present and a part at
// least as tall as the piece, appended unchanged; otherwise its heights are remapped from their
// own range onto [lo, hi], lo being the part's lowest height when a bottom trim is present (else
// 0) and hi = total - (unit - the part's highest height) when a top trim is present (else total).
void QVStretchPieceGeometry(QVGeometry& ioDestination, const QVGeometry& inPart, float inUnit, float inTotal,
                            bool inHasBottom, bool inHasTop);
// inCount copies of the part stacked inUnit apart (one copy, unchanged, below 2).
void QVRepeatPieceGeometry(const QVGeometry& inPart, QVGeometry& ioDestination, float inUnit, int32_t inCount);
// The top trim raised so that its frame of height inTopUnit ends at inTotal (unchanged when the
// frame is at least as tall as the piece).
void QVAddTopPieceGeometry(QVGeometry& ioDestination, const QVGeometry& inPart, float inStorey, float inTopUnit,
                           float inTotal);
// The highest vertex z of the tree, at least 0 (children measured in their own frames).
float QVGetGeometryTop(QVObject* inObject);
// How far the tree reaches off its wall line (the largest vertex |x|, at least 0; children
// measured in their own frames): a wall piece stands on the cell face along y (unturned, it is a
// cell's west wall; the construction turns it onto the other sides), so this is the depth it
// takes from the cell on either side.
float QVGetGeometryDepth(QVObject* inObject);
