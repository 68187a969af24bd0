/*
 * Splits a path text into folder, base name, number and extension, and joins the parts again on
 * demand. The number is held apart from the name, so changing it names another copy without
 * editing any text.
 */
#include "runtime/io/QVFilePath.h"

#include <cstdio>
#include <cstdlib>

namespace
{
// "." + the number with at least three digits.
QVString FormatNumber(int32_t inNumber)
{
    char text[16];
    // Three digits is a minimum width: 4 gives ".004", but 1000 gives ".1000", which Parse would
    // leave in the base name.
    std::snprintf(text, sizeof(text), ".%03d", inNumber);
    return QVString(text);
}
} // namespace

void QVFilePath::Parse(const QVString& inPath)
{
    // A fresh value: nothing of an earlier parse (least of all its number) may survive.
    *this = QVFilePath();

    std::string_view path = inPath.GetView();
    // The drive ("C:") is not kept.
    if (path.size() >= 2 && path[1] == ':')
        path.remove_prefix(2);

    const size_t separator = path.find_last_of("\\/");
    const std::string_view fileName = separator == std::string_view::npos ? path : path.substr(separator + 1);
    if (separator != std::string_view::npos)
        mDirectory = QVString(path.substr(0, separator + 1));

    const size_t dot = fileName.rfind('.');
    const QVString name(dot == std::string_view::npos ? fileName : fileName.substr(0, dot));
    if (dot != std::string_view::npos)
        mExtension = QVString(fileName.substr(dot));

    // The extension is already off, so splitting again finds the number: "game.004.txt" became
    // "game.004", whose tail is "004". In "game.004" the only dot starts the extension, so that
    // path is not numbered.
    const QVString tail = QVGetFileExtension(name);
    if (tail.Length() == 3 && QVIsNumber(tail))
    {
        mNumbered = true;
        mName = QVRemoveFileExtension(name);
        mNumber = std::atoi(tail.c_str());
    }
    else
        mName = name;
}

QVString QVFilePath::GetFullPath() const
{
    return mDirectory + GetFileName();
}

QVString QVFilePath::GetFileName() const
{
    return mNumbered ? mName + FormatNumber(mNumber) + mExtension : mName + mExtension;
}

void QVFilePath::SetNumber(int32_t inNumber)
{
    mNumbered = true;
    mNumber = inNumber;
}

void QVFilePath::ClearNumber()
{
    mNumbered = false;
    mNumber = 0;
}
