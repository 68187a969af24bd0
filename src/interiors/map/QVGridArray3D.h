#pragma once

#include "runtime/containers/QVArray.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/text/QVString.h"

#include <cstdint>

// A width x depth x height block of cells kept flat, element (x, y, z) at
// x + width * (y + depth * z). Coordinates outside the sizes are never read or written through
// the checked accessors: reads answer the caller's fallback and writes are dropped.
template <typename T>
class QVGridArray3D
{
public:
    QVGridArray3D() { mElements.SetCount(1); }
    QVGridArray3D(const T& inFill, int32_t inWidth, int32_t inDepth, int32_t inHeight)
    {
        Resize(inFill, inWidth, inDepth, inHeight);
    }

    // Every element set to the fill value at the new sizes (at least one element is kept when a
    // size is 0). Negative sizes, or sizes whose product does not fit a 32-bit count, are
    // reported and give an empty 0 x 0 x 0 grid: every coordinate is then outside.
    void Resize(const T& inFill, int32_t inWidth, int32_t inDepth, int32_t inHeight)
    {
        int64_t count = 0;
        if (!CountFor(inWidth, inDepth, inHeight, count))
        {
            QV_REPORT_ERROR(QVString("Refusing an interior grid of ") + inWidth + " x " + inDepth + " x " + inHeight +
                            " cells");
            inWidth = inDepth = inHeight = 0;
            count = 0;
        }
        mWidth = inWidth;
        mDepth = inDepth;
        mHeight = inHeight;
        mElements.SetCount(0);
        mElements.SetCount(count > 0 ? static_cast<int32_t>(count) : 1);
        Fill(inFill);
    }

    void Fill(const T& inValue)
    {
        for (T& element : mElements)
            element = inValue;
    }

    bool IsInside(int32_t inX, int32_t inY, int32_t inZ) const
    {
        return inX >= 0 && inY >= 0 && inZ >= 0 && inX < mWidth && inY < mDepth && inZ < mHeight;
    }
    // The element of an inside coordinate, else null.
    T* Find(int32_t inX, int32_t inY, int32_t inZ)
    {
        return IsInside(inX, inY, inZ) ? &mElements[IndexOf(inX, inY, inZ)] : nullptr;
    }
    const T* Find(int32_t inX, int32_t inY, int32_t inZ) const
    {
        return IsInside(inX, inY, inZ) ? &mElements[IndexOf(inX, inY, inZ)] : nullptr;
    }
    T Get(int32_t inX, int32_t inY, int32_t inZ, const T& inOutside) const
    {
        const T* element = Find(inX, inY, inZ);
        return element ? *element : inOutside;
    }
    void Set(int32_t inX, int32_t inY, int32_t inZ, const T& inValue)
    {
        if (T* element = Find(inX, inY, inZ))
            *element = inValue;
    }

    int32_t GetWidth() const { return mWidth; }
    int32_t GetDepth() const { return mDepth; }
    int32_t GetHeight() const { return mHeight; }
    const QVArray<T>& GetElements() const { return mElements; }

    // True with the element count when the sizes are non-negative and their product fits.
    static bool CountFor(int32_t inWidth, int32_t inDepth, int32_t inHeight, int64_t& outCount)
    {
        if (inWidth < 0 || inDepth < 0 || inHeight < 0)
            return false;
        const int64_t plane = static_cast<int64_t>(inWidth) * inDepth;
        if (inHeight != 0 && plane > INT32_MAX / inHeight)
            return false;
        outCount = plane * inHeight;
        return outCount <= INT32_MAX;
    }

private:
    int32_t IndexOf(int32_t inX, int32_t inY, int32_t inZ) const { return inX + mWidth * (inY + mDepth * inZ); }

    QVArray<T> mElements;
    int32_t mWidth = 0;
    int32_t mDepth = 0;
    int32_t mHeight = 0;
};
