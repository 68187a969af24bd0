/*
 * Reads and writes interior map files in two forms, a text form that begins with "QVG" and a table
 * form in QVON bytes. Loading probes the start of the file to pick the form; a load that fails
 * gives null, never a half-read map. Loading by name only finds the path and then goes through the
 * same loader.
 */
#include "interiors/map/QVInteriorMapFiles.h"

#include "content/manager/QVContentManager.h"
#include "content/qvon/QVONParser.h"
#include "platform/os/QVOSFiles.h"
#include "rules/values/QVSLTable.h"
#include "runtime/context/QVContext.h"
#include "runtime/context/QVDirectoryKeys.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/io/QVBinaryFileStream.h"
#include "runtime/io/QVFileSystem.h"
#include "runtime/io/QVTextFileStream.h"

// Reads only the record's head. The map returned is still empty, and the caller must go on with
// Load on the same stream.
QVSmartReference<QVInteriorMap> QVLoadInteriorMapObject(QVContentManager& ioContent, QVStream& ioStream)
{
    if (!ioStream.CheckNextString("START OBJECT"))
        return nullptr;
    const QVString tag = ioStream.ReadString();
    if (tag != "INTERIOR")
    {
        QV_REPORT_ERROR("Loading: Not recognizing interior map type: " + tag);
        return nullptr;
    }
    return QVSmartReference<QVInteriorMap>(new QVInteriorMap(ioContent));
}

namespace
{
QVSmartReference<QVInteriorMap> LoadTableForm(QVContentManager& ioContent, const QVString& inPath)
{
    QVONParser parser;
    QVBinaryFileStream file;
    if (!file.Open(inPath, true, false))
    {
        QV_REPORT_ERROR("Interior map " + inPath + " cannot be read; not loaded");
        return nullptr;
    }
    const uint32_t size = file.GetSize();
    file.ReadBytes(parser.GetData(), static_cast<int32_t>(size));
    file.Close();
    QVSmartReference<QVSLTable> table(QVSLTable::TakeFromPool());
    // An empty file, a read that came up short and bytes that do not decode are all refused here,
    // before a map is made.
    if (size == 0 || parser.GetData().GetCount() != static_cast<int32_t>(size) || !parser.Decode(inPath, *table))
    {
        QV_REPORT_ERROR("Interior map " + inPath + " is not an interior map file; not loaded");
        return nullptr;
    }
    QVSmartReference<QVInteriorMap> map(new QVInteriorMap(ioContent));
    return map->Decode(*table, inPath) ? map : nullptr;
}
} // namespace

// A missing file fails the probe too, so it goes to the table form, whose open error reports it.
QVSmartReference<QVInteriorMap> QVLoadInteriorMap(QVContentManager& ioContent, const QVString& inPath)
{
    bool isText = false;
    {
        QVTextFileStream probe;
        isText = probe.Open(inPath, false, false) && probe.IsNextString("QVG");
        // The probe is closed and the file opened afresh, so reading starts again at the header.
        probe.Close();
    }
    if (!isText)
        return LoadTableForm(ioContent, inPath);
    QVSmartReference<QVTextFileStream> stream(new QVTextFileStream());
    if (!stream->Open(inPath, false, false) || !stream->CheckNextString("QVG"))
        return nullptr;
    // The version must be on the stream before the map loads, because grid reading asks the stream
    // for it to know which fields are there.
    stream->SetDataVersion(stream->ReadInt());
    QVSmartReference<QVInteriorMap> map = QVLoadInteriorMapObject(ioContent, *stream);
    if (map && !map->Load(*stream))
        map = nullptr;
    stream->Close();
    return map;
}

QVSmartReference<QVInteriorMap> QVLoadInteriorMapByName(QVContentManager& ioContent, const QVString& inName)
{
    QVString path = ioContent.ResolveModPath(inName);
    if (!QVFileExists(path))
        path = ioContent.ResolveModPath(QVContext::GetDirectoryName(QV_DIR_INTERIORS) + inName);
    // The last place is not tested for existence: if the file is missing there as well, the loader
    // reports it and gives null.
    if (!QVFileExists(path))
        path = QVContext::GetDirectoryName(QV_DIR_USERDATA) + inName;
    return QVLoadInteriorMap(ioContent, path);
}

// The four values before Save must keep this order, as QVLoadInteriorMap reads them back one by
// one.
bool QVSaveInteriorMapText(const QVString& inPath, QVInteriorMap& ioMap)
{
    QVSmartReference<QVTextFileStream> stream(new QVTextFileStream());
    if (!stream->Open(inPath, false, true))
    {
        stream->ReportOpenError();
        return false;
    }
    stream->WriteString("QVG");
    stream->WriteInt(QVInteriorMap::GetTextVersion());
    stream->WriteString("START OBJECT");
    stream->WriteString(ioMap.GetSaveTag().GetString());
    ioMap.Save(*stream);
    stream->Close();
    return true;
}

bool QVSaveInteriorMap(const QVString& inPath, QVInteriorMap& ioMap)
{
    QVSmartReference<QVSLTable> table(QVSLTable::TakeFromPool());
    ioMap.Encode(*table);
    QVONParser parser;
    parser.Write(*table);
    QVArray<char> bytes;
    parser.AppendEncoding(bytes);
    // The whole encoding is built in memory first, so the file is touched only once all its bytes
    // are ready. A result of 0 means success; other values go into the report.
    const int error = QVOSReplaceFileContents(inPath.GetStd(), bytes.GetItems(), static_cast<size_t>(bytes.GetCount()));
    if (error != 0)
    {
        QV_REPORT_ERROR("Interior map " + inPath + " cannot be written (error " + QVString(error) + ")");
        return false;
    }
    return true;
}
