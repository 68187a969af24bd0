/*
 * Turns lines of comma-separated text into a map from narrow keys to wide texts. Load passes each
 * line to AddLine, which has SplitLine cut it into fields and files the second under the first.
 * Get answers from that map, so a key that was skipped or never loaded comes back as its own text.
 */
#include "content/text/QVLocalizationTable.h"

#include "runtime/core/QVErrorReporter.h"
#include "runtime/core/QVLog.h"
#include "runtime/io/QVStreamW.h"

void QVLocalizationTable::SplitLine(const QVWString& inLine, QVArray<QVWString>& outFields)
{
    const std::u16string& line = inLine.GetStd();
    std::u16string field;
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i)
    {
        const char16_t c = line[i];
        if (c == u'"')
        {
            // The line a,"x, ""y""" gives two fields: a, and then x, "y" with its comma and inner
            // quotes kept.
            if (i + 1 < line.size() && line[i + 1] == u'"')
            {
                // A doubled quote: one quote inside quotes, nothing outside.
                if (quoted)
                    field += u'"';
                ++i;
            }
            else
                quoted = !quoted;
        }
        else if (c == u',' && !quoted)
        {
            outFields.Add(QVWString(std::move(field)));
            // The string was moved from, so it is cleared to a known empty state before the next
            // field.
            field.clear();
        }
        else if (c == u'\n' && !quoted)
        {
            // A line feed outside quotes adds nothing.
        }
        else
            field += c;
    }
    // No comma follows the last field, so it is added here; an empty line therefore gives one
    // empty field, which AddLine skips.
    outFields.Add(QVWString(std::move(field)));
}

bool QVLocalizationTable::AddLine(const QVWString& inLine)
{
    QVArray<QVWString> fields(2);
    SplitLine(inLine, fields);
    if (fields.GetCount() < 2 || fields[1].IsEmpty())
        return false;
    mTexts[QVString(fields[0])] = fields[1];
    return true;
}

void QVLocalizationTable::Load(const QVString& inPath)
{
    QVStreamW stream;
    if (!stream.Open(inPath))
        QV_REPORT_ERROR("Failed to open localization file: " + inPath);
    else
    {
        // The stream closes itself once a read meets the end of the file.
        while (stream.IsOpen())
            AddLine(QVWString(stream.ReadString()));
    }
    QVLog::Write("Localized strings loaded");
}

QVWString QVLocalizationTable::Get(const QVString& inKey) const
{
    const auto found = mTexts.find(inKey);
    return found != mTexts.end() ? found->second : QVWString(inKey);
}
