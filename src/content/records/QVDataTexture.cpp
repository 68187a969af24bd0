/*
 * Reduces a decoded image to its size and average colour, and stores that summary in a table.
 * NeedsImage decides whether pixels are needed at all, and both ReadImage forms ask it first. The
 * shorter form decodes the image itself and hands it to the longer one, which does the averaging.
 * The record's fields are assigned only after the pixels were summed.
 */
#include "content/records/QVDataTexture.h"

#include "content/records/QVImageFile.h"
#include "runtime/containers/QVTable.h"

void QVDataTexture::Load(const QVTable* inTable)
{
    if (!inTable)
        return;
    // Restoring this flag along with name and path is what lets NeedsImage answer false after a
    // load.
    mInitialized = inTable->GetBool("Initialized", mInitialized);
    mName = inTable->GetEnum("Name", mName);
    mPath = inTable->GetEnum("Path", mPath);
    mAverageColor.x = inTable->GetFloat("AverageColorX", mAverageColor.x);
    mAverageColor.y = inTable->GetFloat("AverageColorY", mAverageColor.y);
    mAverageColor.z = inTable->GetFloat("AverageColorZ", mAverageColor.z);
    mDimensions.x = inTable->GetFloat("DimensionsX", mDimensions.x);
    mDimensions.y = inTable->GetFloat("DimensionsY", mDimensions.y);
}

void QVDataTexture::Save(QVTable& ioTable) const
{
    ioTable.SetBool("Initialized", mInitialized);
    ioTable.SetEnum("Name", mName);
    ioTable.SetEnum("Path", mPath);
    ioTable.SetFloat("DimensionsX", mDimensions.x);
    ioTable.SetFloat("DimensionsY", mDimensions.y);
    ioTable.SetFloat("AverageColorX", mAverageColor.x);
    ioTable.SetFloat("AverageColorY", mAverageColor.y);
    ioTable.SetFloat("AverageColorZ", mAverageColor.z);
}

bool QVDataTexture::NeedsImage(QVEnum inName, QVEnum inPath) const
{
    return !(mName == inName && mPath == inPath && mInitialized);
}

bool QVDataTexture::ReadImage(QVEnum inName, QVEnum inPath)
{
    if (!NeedsImage(inName, inPath))
        return true;
    QVImageFile image;
    // Three channels are requested because the averaging loop steps three bytes per pixel.
    image.Load(inPath, 3);
    return ReadImage(inName, inPath, image);
}

bool QVDataTexture::ReadImage(QVEnum inName, QVEnum inPath, const QVImageFile& inImage)
{
    if (!NeedsImage(inName, inPath))
        return true;
    const QVImageFile& image = inImage;
    if (!image.GetPixels())
        return false;

    // Column by column, each from the top row down, in double precision.
    const int32_t width = image.GetWidth();
    const int32_t height = image.GetHeight();
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
    for (int32_t x = 0; x < width; ++x)
    {
        for (int32_t y = 0; y < height; ++y)
        {
            // Pixels are stored row by row, so with width 4 the pixel at x 1, y 2 starts at byte
            // (2 * 4 + 1) * 3 = 27.
            const uint8_t* pixel =
                image.GetPixels() + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
            red += pixel[0] / 255.0;
            green += pixel[1] / 255.0;
            blue += pixel[2] / 255.0;
        }
    }

    // Each sum holds one value from 0 to 1 per pixel: red bytes 255 and 0 in a 2 by 1 image
    // average to 0.5.
    const double count = static_cast<double>(width) * static_cast<double>(height);
    mName = inPath;
    mPath = inPath;
    mInitialized = true;
    mAverageColor = QVVector(static_cast<float>(red / count), static_cast<float>(green / count),
                             static_cast<float>(blue / count));
    mDimensions = QVVector(static_cast<float>(width), static_cast<float>(height), 0.0f);
    return true;
}
