#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

// Files and encodings hold numbers as fixed-width little-endian bytes whatever the machine's
// byte order. These load and store 4- and 8-byte values (integers or floats) that way; on a
// little-endian machine each is a single copy.

template <typename T>
T QVLoadLittleEndian(const void* inBytes)
{
    static_assert(sizeof(T) == 4 || sizeof(T) == 8);
    using Bits = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
    Bits bits = 0;
    if constexpr (std::endian::native == std::endian::little)
    {
        std::memcpy(&bits, inBytes, sizeof(bits));
    }
    else
    {
        const unsigned char* bytes = static_cast<const unsigned char*>(inBytes);
        for (size_t i = sizeof(bits); i-- > 0;)
            bits = (bits << 8) | bytes[i];
    }
    return std::bit_cast<T>(bits);
}

template <typename T>
void QVStoreLittleEndian(void* outBytes, T inValue)
{
    static_assert(sizeof(T) == 4 || sizeof(T) == 8);
    using Bits = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
    Bits bits = std::bit_cast<Bits>(inValue);
    if constexpr (std::endian::native == std::endian::little)
    {
        std::memcpy(outBytes, &bits, sizeof(bits));
    }
    else
    {
        unsigned char* bytes = static_cast<unsigned char*>(outBytes);
        for (size_t i = 0; i < sizeof(bits); ++i, bits >>= 8)
            bytes[i] = static_cast<unsigned char>(bits & 0xFF);
    }
}
