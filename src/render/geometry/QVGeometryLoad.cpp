// QVGeometry: the text form of models, read with every count and index checked against what
// the file holds.

#include "render/geometry/QVGeometry.h"

#include "render/geometry/QVModelLoadScope.h"
#include "render/materials/QVMaterial.h"
#include "render/materials/QVMaterialEye.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/io/QVStream.h"

#include <algorithm>

namespace
{
// The fewest bytes a value line can take: one character and the line end.
constexpr int64_t QV_MIN_LINE_BYTES = 2;
// Lines per vertex: the label and eight floats (a ninth from version 1).
constexpr int64_t QV_MIN_VERTEX_LINES = 9;

// Records reserved ahead at most when the file's size is not known; the arrays grow past it.
constexpr int32_t QV_UNKNOWN_SIZE_RESERVE = 65536;

// Whether a count of records of inLines lines each can fit in the model file being read:
// counts beyond it are damage, refused before anything is read or reserved. Outside a model
// read the size is unknown and every count passes; the reads stop at the end of the stream
// all the same.
bool FitsInFile(int64_t inCount, int64_t inLines)
{
    const int64_t size = QVModelLoadScope::GetFileSize();
    return size < 0 || inCount * inLines * QV_MIN_LINE_BYTES <= size;
}

int32_t ReserveFor(int32_t inCount)
{
    const int32_t limit = QVModelLoadScope::GetFileSize() < 0 ? QV_UNKNOWN_SIZE_RESERVE : inCount;
    return std::max(1, std::min(inCount, limit));
}

bool Refuse(QVStream& ioStream, const QVString& inWhat)
{
    QV_REPORT_ERROR("Damaged model " + ioStream.GetName() + ": " + inWhat);
    QVModelLoadScope::NoteDamage();
    return false;
}
} // namespace

void QVGeometry::Load(QVStream& ioStream)
{
    LoadChecked(ioStream);
}

bool QVGeometry::LoadMesh(QVStream& ioStream)
{
    if (!ioStream.CheckNextString("VERTICES"))
        return Refuse(ioStream, "no VERTICES section");

    QVSmartReference<QVGeometerySharedData> data(new QVGeometerySharedData());
    mpData = nullptr;
    const int32_t version = ioStream.GetDataVersion();
    const int32_t vertexCount = ioStream.ReadInt();
    if (vertexCount < 0 || !FitsInFile(vertexCount, QV_MIN_VERTEX_LINES))
        return Refuse(ioStream, QVString("vertex count ") + vertexCount + " does not fit the file");
    QVArray<QVVertex>& vertices = data->GetVertices();
    vertices.SetCapacity(ReserveFor(vertexCount));
    for (int32_t i = 0; i < vertexCount; ++i)
    {
        ioStream.ReadString();
        QVVertex vertex;
        vertex.mPosition = ioStream.ReadVector();
        vertex.mNormal = ioStream.ReadVector();
        const float u = ioStream.ReadFloat();
        const float v = ioStream.ReadFloat();
        const float palette = version >= 1 ? ioStream.ReadFloat() : 0.0f;
        // The files keep v upwards; the GPU's texture origin is the top row.
        vertex.mTexCoord0[0] = u;
        vertex.mTexCoord0[1] = 1.0f - v;
        vertex.mTexCoord1[0] = palette + 0.1f;
        if (ioStream.IsEOF())
            return Refuse(ioStream, QVString("the file ends in vertex ") + i + " of " + vertexCount);
        vertices.Add(vertex);
    }
    data->ComputeBounds();

    if (!ioStream.CheckNextString("INDICES"))
        return Refuse(ioStream, "no INDICES section");
    const int32_t indexCount = ioStream.ReadInt();
    if (indexCount < 0 || indexCount % 3 != 0 || !FitsInFile(indexCount, 1))
        return Refuse(ioStream, QVString("index count ") + indexCount + " is not whole triangles within the file");
    QVArray<int32_t>& indices = data->GetIndices();
    indices.SetCapacity(ReserveFor(indexCount));
    for (int32_t i = 0; i < indexCount; ++i)
    {
        const int32_t index = ioStream.ReadInt();
        if (ioStream.IsEOF())
            return Refuse(ioStream, QVString("the file ends in index ") + i + " of " + indexCount);
        if (index < 0 || index >= vertexCount)
            return Refuse(ioStream, QVString("index ") + i + " is " + index + ", outside the " + vertexCount +
                                        " vertices");
        indices.Add(index);
    }
    mpData = data;
    return true;
}

bool QVGeometry::LoadChecked(QVStream& ioStream)
{
    if (!LoadMesh(ioStream))
        return false;

    const QVString materialType = ioStream.ReadString();
    if (materialType == QV_SAVE_TAG_MATERIALS.GetString())
    {
        QVSmartReference<QVMaterial> material(new QVMaterial());
        if (!material->Load(ioStream))
        {
            mpData = nullptr;
            QVModelLoadScope::NoteDamage();
            return false;
        }
        SetMaterial(material.Get());
    }
    else
    {
        QV_REPORT_ERROR("Loading: Not recognizing material type: " + materialType);
    }

    QVObject::Load(ioStream);

    // Eye geometry draws procedurally from an eye material, which takes over the loaded one.
    if (mpMaterial && QVMaterialEye::IsEyeGeometry(GetNameEnum().GetString(), *mpMaterial))
    {
        QVSmartReference<QVMaterialEye> eye(new QVMaterialEye());
        eye->CopyFrom(*mpMaterial);
        eye->SetPassUpdate();
        SetMaterial(eye.Get());
    }
    if (mpMaterial && GetNameEnum().GetString() == "Screen")
        mpMaterial->SetScreen(true);
    return true;
}
