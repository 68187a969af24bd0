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
    // The size in bytes of the file being read: no count read from it can ask for more
    // records than it has bytes. -1 (no limit known) outside a scope.
    void SetFileSize(int64_t inBytes) { mFileSize = inBytes; }
    static int64_t GetFileSize();

private:
    QVModelLoadScope* mpOuter;
    int32_t mDamageCount = 0;
    int64_t mFileSize = -1;
};
