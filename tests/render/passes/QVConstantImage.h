#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

// A constant-buffer image written place by place from a byte table, to compare with the image
// the engine fills: the expected side never goes through the engine's structs.
class QVConstantImage
{
public:
    explicit QVConstantImage(size_t inSize) : mBytes(inSize, 0) {}
    // Starts from another image's bytes (places the fill does not write keep them).
    QVConstantImage(const void* inImage, size_t inSize)
        : mBytes(static_cast<const uint8_t*>(inImage), static_cast<const uint8_t*>(inImage) + inSize)
    {
    }

    void Float(size_t inOffset, float inValue) { std::memcpy(&mBytes.at(inOffset), &inValue, 4); }
    void Int(size_t inOffset, int32_t inValue) { std::memcpy(&mBytes.at(inOffset), &inValue, 4); }
    void Floats(size_t inOffset, std::initializer_list<float> inValues)
    {
        for (float value : inValues)
        {
            Float(inOffset, value);
            inOffset += 4;
        }
    }
    // A matrix given row by row, stored transposed.
    void Transposed(size_t inOffset, const float inRows[4][4])
    {
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                Float(inOffset + static_cast<size_t>(column * 16 + row * 4), inRows[row][column]);
    }
    float GetFloat(size_t inOffset) const
    {
        float value;
        std::memcpy(&value, &mBytes.at(inOffset), 4);
        return value;
    }

    // Byte for byte; a mismatch names the first differing place.
    void ExpectEqual(const void* inActual, size_t inSize) const
    {
        ASSERT_EQ(inSize, mBytes.size());
        const uint8_t* actual = static_cast<const uint8_t*>(inActual);
        for (size_t i = 0; i < inSize; i += 4)
        {
            if (std::memcmp(actual + i, mBytes.data() + i, 4) != 0)
            {
                float a;
                float e;
                std::memcpy(&a, actual + i, 4);
                std::memcpy(&e, mBytes.data() + i, 4);
                ADD_FAILURE() << "first difference at byte " << i << ": " << a << " (expected " << e << ")";
                return;
            }
        }
    }

private:
    std::vector<uint8_t> mBytes;
};
