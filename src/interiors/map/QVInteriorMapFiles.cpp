#include "interiors/map/QVInteriorMapFiles.h"

#include "content/manager/QVContentManager.h"
#include "runtime/context/QVContext.h"
#include "runtime/context/QVDirectoryKeys.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/io/QVFileSystem.h"
#include "runtime/io/QVTextFileStream.h"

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

QVSmartReference<QVInteriorMap> QVLoadInteriorMap(QVContentManager& ioContent, const QVString& inPath)
{
    bool isText = false;
    {
        QVTextFileStream probe;
        isText = probe.Open(inPath, false, false) && probe.IsNextString("QVG");
        probe.Close();
    }
    if (!isText)
    {
        QV_REPORT_ERROR("Interior map " + inPath + " is missing or not a text interior map file; not loaded");
        return nullptr;
    }
    QVSmartReference<QVTextFileStream> stream(new QVTextFileStream());
    if (!stream->Open(inPath, false, false) || !stream->CheckNextString("QVG"))
        return nullptr;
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
    if (!QVFileExists(path))
        path = QVContext::GetDirectoryName(QV_DIR_USERDATA) + inName;
    return QVLoadInteriorMap(ioContent, path);
}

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
