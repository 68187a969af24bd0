#pragma once

#include "runtime/text/QVString.h"

class QVScriptVar;

#include <cstdint>
#include <functional>

// An interned name: the index of its text in the process-wide name table. Comparing two names
// compares two integers. Building one from a text registers the text (index 0 is "").
// Indices depend on registration order, so files and scripts always carry the text.
class QVEnum
{
public:
    QVEnum() = default;
    QVEnum(const char* inName);
    QVEnum(const QVString& inName);

    int32_t GetIndex() const { return mIndex; }
    // The name's text. The reference stays valid while other threads register names.
    const QVString& GetString() const;
    const char* c_str() const { return GetString().c_str(); }
    bool IsEmpty() const { return mIndex == 0; }
    // Sets ioTable.Index to the entry number and ioTable.Name to the text (the debugger's watch
    // view) and returns the table.
    QVScriptVar ToWatch(const QVScriptVar& ioTable) const;

    friend bool operator==(QVEnum a, QVEnum b) { return a.mIndex == b.mIndex; }
    friend bool operator!=(QVEnum a, QVEnum b) { return a.mIndex != b.mIndex; }

    // Number of names in the table, the empty name included.
    static int32_t GetNameCount();
    // Empties the name table; called once after the main routine has returned.
    static void StaticCleanup();

private:
    int32_t mIndex = 0;
};

// Declares a named constant whose text is its own identifier, e.g. QV_ENUM(QV_DIR_DATA).
#define QV_ENUM(name) inline const QVEnum name{#name}

template <>
struct std::hash<QVEnum>
{
    size_t operator()(QVEnum inName) const noexcept { return std::hash<int32_t>()(inName.GetIndex()); }
};
