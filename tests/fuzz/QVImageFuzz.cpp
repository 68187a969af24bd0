// Fuzz target for images: textures come from mods too. Any bytes are an image file in the
// texture folder, read by the colour grid and by the texture record, and when small, by the
// tool kit's texture loader (on an offscreen OpenGL device, when one can be made). An image that cannot be
// decoded is refused; none makes a read outside the decoded pixels, a crash or an allocation
// that the file cannot account for. A decoded image gives a grid and a record of its size.
#include "content/records/QVColorGrid.h"
#include "content/records/QVDataTexture.h"
#include "platform/gpu/QVGpuContext.h"
#include "platform/gpu/QVGpuDevice.h"
#include "platform/gpu/QVGpuFactory.h"
#include "platform/os/QVOSImageLimits.h"
#include "platform/toolkit/QVToolkitImage.h"
#include "platform/window/QVOSWindow.h"
#include "runtime/core/QVErrorReporter.h"

#include <stb/stb_image.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
// Larger files only slow the decoder down without reaching new code.
constexpr size_t QV_MAX_INPUT = 1 << 17;
// Images whose sides stay within this also go through the tool kit's texture loader.
constexpr int QV_TEXTURE_MAX_SIDE = 64;

std::filesystem::path gFolder;
QVGpuDevice* gDevice = nullptr;
QVGpuContext* gContext = nullptr;

void MakeDevice()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!QVOSWindow::Create("image fuzz", false, false, 0, 0, 16, 16) || !QVOSWindow::GetGLContext())
    {
        std::fprintf(stderr, "no OpenGL window: the tool kit's loader is left out\n");
        return;
    }
    const uint32_t levels[] = {QV_FEATURE_LEVEL_11_0};
    uint32_t level = 0;
    if (QVGpuCreateDevice(nullptr, QV_DRIVER_TYPE_HARDWARE, 0, levels, 1, QV_SDK_VERSION, &gDevice, &level, &gContext) !=
        QV_S_OK)
        std::fprintf(stderr, "no GPU device: the tool kit's loader is left out\n");
}

void LoadTexture(uint32_t inFormat, bool inMips)
{
    if (!gDevice || !gContext)
        return;
    QVGpuTexture2D* texture = nullptr;
    QVGpuShaderResourceView* view = nullptr;
    QVLoadImageTexture(gDevice, gContext, u"Data\\Textures\\fuzz.png", inFormat, inMips, &texture, &view);
    if (view)
        view->Release();
    if (texture)
        texture->Release();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QVErrorReporter::SetAnswerPolicy(QVReportAnswer::QV_ANSWER_CONTINUE);
    // The loaders read from the texture folder of the working folder.
    gFolder = std::filesystem::temp_directory_path() / ("tolvar-image-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(gFolder / "Data" / "Textures");
    std::filesystem::current_path(gFolder);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(gFolder, ignored);
    });
    MakeDevice();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* inData, size_t inSize)
{
    if (inSize > QV_MAX_INPUT)
        return 0;
    {
        std::ofstream file(gFolder / "Data" / "Textures" / "fuzz.png", std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(inData), static_cast<std::streamsize>(inSize));
    }
    // Making textures on the software rasteriser costs more than everything else here: small
    // images only, one format and mip choice each (from the input's length).
    int width = 0;
    int height = 0;
    int channels = 0;
    if (QVOSImageHeaderReadable(inData, inSize) &&
        stbi_info_from_memory(inData, static_cast<int>(inSize), &width, &height, &channels) &&
        width <= QV_TEXTURE_MAX_SIDE && height <= QV_TEXTURE_MAX_SIDE)
        LoadTexture((inSize & 1u) ? QV_FORMAT_R16G16B16A16_UNORM : QV_FORMAT_R8G8B8A8_UNORM, (inSize & 2u) != 0);

    QVColorGrid grid;
    const bool decoded = grid.LoadImage(QVEnum("fuzz.png"));
    QVDataTexture record;
    if (record.ReadImage(QVEnum("fuzz.png"), QVEnum("fuzz.png")) != decoded)
        std::abort(); // both read the same file
    if (decoded && (grid.GetWidth() != static_cast<int32_t>(record.mDimensions.x) ||
                    grid.GetHeight() != static_cast<int32_t>(record.mDimensions.y)))
        std::abort();
    return 0;
}
