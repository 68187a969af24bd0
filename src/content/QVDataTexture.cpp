/*
 * Keeps a texture's name, path, size and average colour, and can measure the last two from the
 * image file. Load and Save carry the record to and from a table under the same keys, while
 * ReadImage decodes the file and averages its pixels into the same fields, ready for a later Save.
 */
#include "content/QVDataTexture.h"

#include "content/QVContentManager.h"
#include "platform/os/QVOSPath.h"
#include "runtime/QVContext.h"
#include "runtime/QVDirectoryKeys.h"
#include "runtime/QVTable.h"

#include <stb/stb_image.h>

void QVDataTexture::Load(const QVTable* inTable)
{
    if (!inTable)
        return;
    // Each current value is passed as the fallback, so a table that lacks some keys changes just
    // the fields it names.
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

bool QVDataTexture::ReadImage(QVEnum inName, QVEnum inPath)
{
    if (mName == inName && mPath == inPath && mInitialized)
        return true;

    // A mod's image that replaces (or adds to) the game's is the one the renderer will load,
    // so it is the one measured here.
    const QVString path =
        QVContentManager::Get().ResolveModPath(QVContext::GetDirectoryName(QV_DIR_TEXTURES) + inPath.GetString());
    int width = 0;
    int height = 0;
    int channels = 0;
    // The pixels come back as three channels whatever the file holds; channels still receives the
    // file's own count, so the step below is 3.
    stbi_uc* pixels = stbi_load(QVOSResolvePath(path.GetView()).c_str(), &width, &height, &channels, 3);
    // Leaving here touches no field, so an earlier measurement survives a failed read.
    if (!pixels)
        return false;

    // Column by column, each from the top row down, in double precision.
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
    for (int x = 0; x < width; ++x)
    {
        for (int y = 0; y < height; ++y)
        {
            const stbi_uc* pixel = pixels + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
            // Bytes are scaled to 0 to 1: in a 2 by 1 image, reds of 255 and 0 sum to 1.0 and
            // average 0.5.
            red += pixel[0] / 255.0;
            green += pixel[1] / 255.0;
            blue += pixel[2] / 255.0;
        }
    }
    stbi_image_free(pixels);

    const double count = static_cast<double>(width) * static_cast<double>(height);
    mName = inPath;
    mPath = inPath;
    mInitialized = true;
    mAverageColor = QVVector(static_cast<float>(red / count), static_cast<float>(green / count),
                             static_cast<float>(blue / count));
    mDimensions = QVVector(static_cast<float>(width), static_cast<float>(height), 0.0f);
    return true;
}
