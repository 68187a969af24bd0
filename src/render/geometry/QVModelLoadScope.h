#pragma once

#include <cstdint>

// Counts damaged parts met while one model file is read on this thread. Geometry loads run
// inside the object loader's child loop, which has no way to fail; a damaged mesh notes itself
// here and the model reader refuses the whole file.
class QVModelLoadScope
{
public:
    QVModelLoadScope();
    ~QVModelLoadScope();
    QVModelLoadScope(const QVModelLoadScope&) = delete;
    QVModelLoadScope& operator=(const QVModelLoadScope&) = delete;

    int32_t GetDamageCount() const;
    // Notes a damaged part in the innermost scope of the thread; nothing outside a scope.
    static void NoteDamage();

private:
    QVModelLoadScope* mpOuter;
    int32_t mDamageCount = 0;
};
