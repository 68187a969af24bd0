#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Reference images of the screenshot tests (tests/render/frame/reference/<name>.png) and their
// comparison. Software rasterisers round differently: a pixel may differ by
// QV_REFERENCE_CHANNEL_TOLERANCE per channel, and QV_REFERENCE_OUTLIER_SHARE of the pixels by more.
// With the environment variable QV_UPDATE_REFERENCE_IMAGES set the image is written as the new
// reference instead and the test is skipped (scripts/make-reference-images.sh).

constexpr int QV_REFERENCE_CHANNEL_TOLERANCE = 6;
constexpr double QV_REFERENCE_OUTLIER_SHARE = 0.01;

// An RGBA image, top row first.
struct QVTestImage
{
    int mWidth = 0;
    int mHeight = 0;
    std::vector<uint8_t> mRGBA;

    bool IsEmpty() const { return mRGBA.empty(); }
};

// The file's pixels as RGBA (PNG, or the 24-bit BMP of a screenshot); empty when it cannot be read.
QVTestImage QVLoadTestImage(const std::filesystem::path& inPath);
// tests/render/frame/reference/<name>.png in the source tree.
std::filesystem::path QVReferenceImagePath(const std::string& inName);
// Compares the image's RGB with the reference of the name (GoogleTest failures); a failing
// comparison writes <name>-actual.png and <name>-difference.png (differences 8 times amplified)
// into the temporary folder. With QV_UPDATE_REFERENCE_IMAGES set it writes the reference and
// skips the test. With inShift > 0 a pixel matches when it matches the reference at any pixel up
// to inShift away in either direction, and inOutlierShare of the pixels may match nowhere: for
// pictures taken where a real-time walk stopped, whose stop falls a few centimetres one way or the
// other, which moves edges by a pixel and shades the walls' lighting a little differently.
void QVCompareWithReferenceImage(const std::string& inName, const QVTestImage& inImage, int inShift = 0,
                                 double inOutlierShare = QV_REFERENCE_OUTLIER_SHARE);

// How many pixels of the image pass the colour test (red, green, blue from 0 to 255).
int QVCountPixels(const QVTestImage& inImage, const std::function<bool(int, int, int)>& inTest);
