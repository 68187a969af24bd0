#pragma once

#include "runtime/containers/QVArray.h"
#include "runtime/text/QVString.h"
#include "runtime/text/QVWString.h"

#include <cstdint>
#include <unordered_map>

// The localization table: text keys (narrow) to display texts (wide), read once at start-up
// from the comma-separated file "Localization.csv" and only read afterwards, so it holds no
// lock.
//
// The file has one record per line and no header: a key and a text, separated by a comma.
// Double quotes quote: inside quotes a comma is part of the field and two double quotes are one
// double quote; outside quotes two double quotes add nothing. A single double quote switches
// quoting on or off and adds nothing, so quoted and unquoted parts of a field are joined; white
// space stays. A record with an empty text is skipped; a later record of the same key replaces
// the earlier text. Fields after the second are ignored.
//
// The file is read through QVStreamW: each byte is one character.
class QVLocalizationTable
{
public:
    QVLocalizationTable() = default;

    // Splits one line into its fields (at least one, the first possibly empty).
    static void SplitLine(const QVWString& inLine, QVArray<QVWString>& outFields);

    // Reads every line of the file at inPath into the table. A file that cannot be opened is
    // reported ("Failed to open localization file: " + path) and adds nothing. Either way the
    // line "Localized strings loaded" is logged.
    void Load(const QVString& inPath);
    // Adds the record of one line; false when it is skipped (no text).
    bool AddLine(const QVWString& inLine);

    // The text of the key, or the key itself, widened, when the table has none.
    QVWString Get(const QVString& inKey) const;
    bool Contains(const QVString& inKey) const { return mTexts.find(inKey) != mTexts.end(); }
    int32_t GetCount() const { return static_cast<int32_t>(mTexts.size()); }
    void Clear() { mTexts.clear(); }

private:
    std::unordered_map<QVString, QVWString> mTexts;
};
