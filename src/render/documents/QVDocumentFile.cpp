/*
 * Turns the raw bytes of a document file into a node tree: the bytes are decoded to UTF-16, the
 * line ends are made uniform, and the text goes to the parser. Decoding has no failure result,
 * since a byte outside a valid UTF-8 sequence passes through as one unit. The only early exit is
 * therefore a file that cannot be opened.
 */
#include "render/documents/QVDocumentFile.h"

#include "render/documents/QVDocumentNode.h"
#include "render/documents/QVDocumentParser.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/io/QVFileOpen.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace
{
// The length of the valid UTF-8 sequence at inBytes and its code point; 0 when none starts
// there (a stray continuation byte, an overlong form, a surrogate, beyond U+10FFFF, cut short).
size_t DecodeSequence(const uint8_t* inBytes, size_t inSize, uint32_t& outCodePoint)
{
    // Read before any size check, so inSize must be at least 1.
    const uint8_t lead = inBytes[0];
    size_t length = 0;
    uint32_t minimum = 0;
    // 0xC0 and 0xC1 could only begin overlong forms, and leads above 0xF4 only code points past
    // U+10FFFF, so no branch takes them.
    if (lead >= 0xC2 && lead <= 0xDF)
    {
        length = 2;
        minimum = 0x80;
        outCodePoint = lead & 0x1F;
    }
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        minimum = 0x800;
        outCodePoint = lead & 0x0F;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        minimum = 0x10000;
        outCodePoint = lead & 0x07;
    }
    else
    {
        return 0;
    }
    // Must come before the loop, which reads length bytes without checking the size again.
    if (length > inSize)
        return 0;
    for (size_t i = 1; i < length; ++i)
    {
        if ((inBytes[i] & 0xC0) != 0x80)
            return 0;
        outCodePoint = (outCodePoint << 6) | (inBytes[i] & 0x3F);
    }
    // The minimum catches overlong forms: E0 80 AF decodes to 0x2F, below 0x800, and is refused.
    if (outCodePoint < minimum || outCodePoint > 0x10FFFF || (outCodePoint >= 0xD800 && outCodePoint <= 0xDFFF))
        return 0;
    return length;
}
} // namespace

QVWString QVDecodeDocumentBytes(const uint8_t* inBytes, size_t inSize)
{
    std::u16string text;
    // Enough for any input: no sequence gives more units than it has bytes (four bytes give two
    // units).
    text.reserve(inSize);
    size_t i = 0;
    while (i < inSize)
    {
        uint32_t codePoint = 0;
        const size_t length = inBytes[i] < 0x80 ? 0 : DecodeSequence(inBytes + i, inSize - i, codePoint);
        if (length == 0)
        {
            text += static_cast<char16_t>(inBytes[i]);
            // Steps over one byte only, so a valid sequence that starts at the very next byte is
            // still found.
            ++i;
            continue;
        }
        if (codePoint >= 0x10000)
        {
            // A surrogate pair: U+1F600 less 0x10000 is 0xF600, which gives 0xD83D and 0xDE00.
            codePoint -= 0x10000;
            text += static_cast<char16_t>(0xD800 + (codePoint >> 10));
            text += static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF));
        }
        else
        {
            text += static_cast<char16_t>(codePoint);
        }
        i += length;
    }
    return QVWString(std::move(text));
}

QVSmartReference<QVDocumentNode> QVDocumentLoadFile(const QVContentManager& inContent, const QVString& inPath,
                                                    QVEnum inFontClass)
{
    std::fstream file;
    if (!QVOpenFileStream(file, inPath, false))
    {
        QV_REPORT_ERROR("Cannot open file: " + inPath);
        return nullptr;
    }
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const QVWString decoded = QVDecodeDocumentBytes(bytes.data(), bytes.size());
    // Line by line: each line, without its LF or CR LF, followed by one "\n"; a last line
    // without a line end gets one too.
    std::u16string text;
    // The extra unit is for the "\n" that an unended last line gains.
    text.reserve(static_cast<size_t>(decoded.Length()) + 1);
    const std::u16string& source = decoded.GetStd();
    size_t start = 0;
    while (start < source.size())
    {
        size_t end = source.find(u'\n', start);
        const size_t next = end == std::u16string::npos ? source.size() : end + 1;
        if (end == std::u16string::npos)
            end = source.size();
        // The test against start keeps an empty line from looking at the unit before it, which for
        // the first line would lie outside the text.
        if (end > start && source[end - 1] == u'\r')
            --end;
        text.append(source, start, end - start);
        text += u'\n';
        start = next;
    }
    QVSmartReference<QVDocumentNode> root = QVDocumentParse(inContent, inFontClass, inPath, QVWString(std::move(text)));
    root->SetName(inPath);
    return root;
}
