#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

class QVSLRule;

// One rule compiled for one binding pattern: the key of an entry point. Bit i of the variant is
// set when parameter i arrives free (to be found) and clear when it arrives bound; variant 0
// has every parameter bound.
struct QVSLRuleVariant
{
    QVSLRule* mpRule = nullptr;
    int32_t mVariant = 0;

    friend bool operator==(const QVSLRuleVariant& a, const QVSLRuleVariant& b)
    {
        return a.mpRule == b.mpRule && a.mVariant == b.mVariant;
    }
};

template <> struct std::hash<QVSLRuleVariant>
{
    size_t operator()(const QVSLRuleVariant& inKey) const noexcept
    {
        return std::hash<const void*>()(inKey.mpRule) ^ (static_cast<size_t>(inKey.mVariant) * 0x9E3779B97F4A7C15ull);
    }
};
