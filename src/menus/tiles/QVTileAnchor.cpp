/*
 * Finds an anchor's name by linear search in a fixed table and keeps only the row index, from
 * which both offsets are computed.
 */
#include "menus/tiles/QVTileAnchor.h"

#include "runtime/core/QVErrorReporter.h"

namespace
{
struct AnchorRow
{
    const char* mName;
    float mX;
    float mY;
};

// Row 0 must stay UPPER_LEFT, the index kept for null and unknown names.
constexpr AnchorRow kAnchors[QVTileAnchor::QV_COUNT] = {
    {"UPPER_LEFT", -0.5f, 0.5f},  {"UPPER_CENTER", 0.0f, 0.5f},  {"UPPER_RIGHT", 0.5f, 0.5f},
    {"CENTER_LEFT", -0.5f, 0.0f}, {"CENTER", 0.0f, 0.0f},       {"CENTER_RIGHT", 0.5f, 0.0f},
    {"LOWER_LEFT", -0.5f, -0.5f}, {"LOWER_CENTER", 0.0f, -0.5f}, {"LOWER_RIGHT", 0.5f, -0.5f},
};
} // namespace

QVTileAnchor::QVTileAnchor(QVEnum inName)
{
    if (inName == QVEnum())
        return;
    const QVString name = inName.GetString();
    for (int32_t index = 0; index < QV_COUNT; ++index)
    {
        if (name == QVString(kAnchors[index].mName))
        {
            mIndex = index;
            return;
        }
    }
    QV_REPORT_ERROR("Unrecognized anchor type: " + name);
}

QVVector QVTileAnchor::GetOffset() const
{
    return QVVector(kAnchors[mIndex].mX, kAnchors[mIndex].mY, 0.0f);
}

// UPPER_RIGHT gives -0.5 - 0.5 = -1 on both axes, a full size left and down; LOWER_LEFT gives 0.
QVVector QVTileAnchor::GetCornerOffset() const
{
    return QVVector(-0.5f - kAnchors[mIndex].mX, -0.5f - kAnchors[mIndex].mY, 0.0f);
}
