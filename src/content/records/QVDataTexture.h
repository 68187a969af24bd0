#pragma once

#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVEnum.h"
#include "runtime/text/QVString.h"

class QVImageFile;
class QVScriptVar;
class QVTable;

// What the content manager knows of one texture image: its name, the file it is read from
// (relative to the texture folder), its size in pixels and its average colour. Kept by value in
// the texture registry under the file name, and in the editor data ("Textures") so the next
// start need not decode the image again.
class QVDataTexture
{
public:
    // Each field from its key when present, else the field's value.
    void Load(const QVTable* inTable);
    // "Initialized", "Name", "Path", "DimensionsX", "DimensionsY", "AverageColorX" to "Z".
    void Save(QVTable& ioTable) const;

    // Reads the image of inPath (relative to the texture folder, through the mods' overrides)
    // into the record, unless it already holds that image under that name. False when the
    // image cannot be decoded: the record is then unchanged.
    bool ReadImage(QVEnum inName, QVEnum inPath);
    // Whether ReadImage(inName, inPath) would decode the image.
    bool NeedsImage(QVEnum inName, QVEnum inPath) const;
    // ReadImage with the image of inPath already decoded with three channels (decoding may run
    // apart, e.g. several images at once): inImage is read only when the record needs it, and
    // an image without pixels leaves the record unchanged and answers false.
    bool ReadImage(QVEnum inName, QVEnum inPath, const QVImageFile& inImage);

    bool mInitialized = false;
    QVEnum mName;
    QVEnum mPath;
    QVVector mAverageColor;
    // Width and height; z is always 0.
    QVVector mDimensions;
};
