#include "render/geometry/QVLoadObjectFile.h"

#include "entities/QVObjectCodec.h"
#include "render/geometry/QVModelLoadScope.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/io/QVBinaryFileStream.h"
#include "runtime/io/QVTextFileStream.h"

QVSmartReference<QVObject> QVLoadObjectFile(const QVString& inPath)
{
    // The file's size bounds every count read from it.
    int64_t fileSize = -1;
    {
        QVSmartReference<QVBinaryFileStream> sizer(new QVBinaryFileStream());
        if (sizer->Open(inPath, true, false))
            fileSize = sizer->GetSize();
    }
    QVSmartReference<QVTextFileStream> stream(new QVTextFileStream());
    if (!stream->Open(inPath, false, false))
        return nullptr;
    if (!stream->CheckNextString("QVG"))
    {
        QV_REPORT_ERROR("Not a model file (no QVG line): " + inPath);
        return nullptr;
    }
    stream->SetDataVersion(stream->ReadInt());

    QVModelLoadScope scope;
    scope.SetFileSize(fileSize);
    QVSmartReference<QVObject> object = QVObjectCodec::Get().LoadObject(*stream);
    if (object)
        object->Load(*stream);
    // A whole file ends with the root's "END OBJECT" line and its line end: a stream at its end
    // here broke off inside a record.
    const bool truncated = stream->IsEOF();
    stream->Close();
    if (!object)
    {
        QV_REPORT_ERROR("No result from loading file: " + inPath);
        return nullptr;
    }
    if (scope.GetDamageCount() > 0 || truncated)
    {
        QV_REPORT_ERROR("Model refused, the file is damaged: " + inPath);
        return nullptr;
    }
    object->SetLocalTransform(QVTransform());
    return object;
}
