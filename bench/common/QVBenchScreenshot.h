#pragma once

#include "common/QVBenchGame.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// A screenshot of the running game taken through the engine's own screenshot request (the
// "Screenshot-N.bmp" it writes into the run folder), and the check that it shows a player on
// the planet's surface: a lit sky above the horizon and lit ground below it, where the view
// out in space (stars on black) or a frame that draws no world is dark in both.
class QVBenchScreenshot
{
public:
    explicit QVBenchScreenshot(std::filesystem::path inFolder) : mFolder(std::move(inFolder)) {}

    // Asks the render context for a screenshot; gameplay thread, during the game.
    void Request()
    {
        mRequested = true;
        QVBenchGame().RequestScreenshot();
    }

    // Once the file is there, reads it (a later request replaces the verdict).
    void Poll()
    {
        if (!mRequested)
            return;
        for (const auto& entry : std::filesystem::directory_iterator(mFolder))
        {
            const std::string name = entry.path().filename().string();
            if (name.rfind("Screenshot-", 0) == 0 && entry.path().extension() == ".bmp" && Read(entry.path()))
            {
                mRequested = false;
                std::filesystem::remove(entry.path());
                return;
            }
        }
    }

    bool ShowsSurface() const { return mTaken && mTopBrightness > kLit && mBottomBrightness > kLit; }

    std::string GetVerdict() const
    {
        if (!mTaken)
            return "no screenshot was written";
        char text[160];
        std::snprintf(text, sizeof(text), "mean brightness %.1f above, %.1f below (lit: over %.0f)", mTopBrightness,
                      mBottomBrightness, kLit);
        return text;
    }

private:
    // The mean of a lit sky or ground is far above this; stars on black stay below it.
    static constexpr double kLit = 24.0;

    static uint32_t Word(const std::vector<unsigned char>& inBytes, size_t inAt, size_t inSize)
    {
        uint32_t value = 0;
        for (size_t i = 0; i < inSize; ++i)
            value |= static_cast<uint32_t>(inBytes[inAt + i]) << (8 * i);
        return value;
    }

    // A 24-bit bottom-up BMP, as the engine writes them: the mean brightness of its top fifth
    // and of its bottom fifth.
    bool Read(const std::filesystem::path& inPath)
    {
        std::ifstream file(inPath, std::ios::binary);
        const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M' || Word(bytes, 28, 2) != 24)
            return false;
        const size_t offset = Word(bytes, 10, 4);
        const int32_t width = static_cast<int32_t>(Word(bytes, 18, 4));
        const int32_t height = static_cast<int32_t>(Word(bytes, 22, 4));
        const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t(3);
        if (width <= 0 || height <= 0 || bytes.size() < offset + stride * static_cast<size_t>(height))
            return false;
        const auto band = [&](int32_t inFirstRow, int32_t inRows) {
            double sum = 0.0;
            for (int32_t row = inFirstRow; row < inFirstRow + inRows; ++row)
            {
                // Rows are stored bottom-up.
                const unsigned char* pixel = bytes.data() + offset + stride * static_cast<size_t>(height - 1 - row);
                for (int32_t x = 0; x < width; ++x, pixel += 3)
                    sum += (pixel[0] + pixel[1] + pixel[2]) / 3.0;
            }
            return sum / (static_cast<double>(width) * inRows);
        };
        const int32_t rows = std::max(1, height / 5);
        mTopBrightness = band(0, rows);
        mBottomBrightness = band(height - rows, rows);
        mTaken = true;
        return true;
    }

    std::filesystem::path mFolder;
    bool mRequested = false;
    bool mTaken = false;
    double mTopBrightness = 0.0;
    double mBottomBrightness = 0.0;
};
