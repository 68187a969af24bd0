/*
 * Writes an object tree as labelled text: a header with the version, then one record per object
 * with its children nested inside. WriteObject puts out the mesh and material for geometry nodes,
 * then the name, transform and children of every node. The fields carry no individual type marks,
 * so their order and the version checks are the format itself and must stay in step with the
 * reader.
 */
#include "render/geometry/QVModelWriter.h"

#include "render/geometry/QVGeometry.h"
#include "render/materials/QVMaterial.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/io/QVTextFileStream.h"

#include <algorithm>

namespace
{
void WriteTransform(QVTextFileStream& ioStream, const QVTransform& inTransform, int32_t inVersion)
{
    ioStream.WriteCString("TRANSLATE");
    ioStream.WritePreciseVector(inTransform.mTranslation);
    ioStream.WriteCString("ROTATE");
    // Before version 2 the rotation is nine floats with no type line.
    if (inVersion >= 2)
        ioStream.WriteCString("MATRIX");
    // Nine floats, row by row.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            ioStream.WriteFloat(inTransform.mRotation.m[r][c]);
    ioStream.WriteCString("SCALE");
    ioStream.WriteVector(inTransform.mVectorScale);
}

void WriteMaterial(QVTextFileStream& ioStream, QVMaterial& inMaterial, int32_t inVersion)
{
    ioStream.WriteCString("MATERIALS");
    // Finds the last named entry; unnamed ones before it are written too, so that positions hold.
    // With entries 0 and 3 named the count is 4, and with none named it is 1.
    int32_t count = 1;
    for (int32_t i = 0; i < QVMaterial::QV_PALETTE_SIZE; ++i)
    {
        if (!inMaterial.GetEntry(i).mName.IsEmpty())
            count = i + 1;
    }
    const QVEnum textures[3] = {inMaterial.GetTexture(), inMaterial.GetNormalTexture(), inMaterial.GetEmitTexture()};
    const bool hasTextures = !textures[0].IsEmpty() || !textures[1].IsEmpty() || !textures[2].IsEmpty();
    // Texture names are written on entry 1 only, so that entry has to exist even when at most
    // entry 0 is named.
    if (hasTextures)
        count = std::max(count, 2);
    ioStream.WriteInt(count);
    for (int32_t i = 0; i < count; ++i)
    {
        const QVPaletteEntry& entry = inMaterial.GetEntry(i);
        if (inVersion >= 5)
            ioStream.WriteString(QVString("Entry") + i);
        ioStream.WriteString(entry.mName.GetString());
        ioStream.WriteVector(entry.mDiffuse);
        ioStream.WriteVector(entry.mSpecular);
        // From version 20 the hardness is kept in 0 to 1 (1 to 100 when read).
        ioStream.WriteFloat(inVersion > 19 ? (entry.mSpecularHardness - 1.0f) / 99.0f : entry.mSpecularHardness);
        // Version 15 has no alpha and version 16 is the first with it. A field written for the
        // wrong version would shift all that follow.
        if (inVersion > 15)
            ioStream.WriteFloat(entry.mDiffuseAlpha);
        if (inVersion > 19)
        {
            ioStream.WriteVector(entry.mEmitColor);
            ioStream.WriteFloat(entry.mEmitBloom);
        }
        ioStream.WriteFloat(entry.mEmitValue);
        for (const QVEnum& texture : textures)
        {
            // All three texture slots are written for every entry, each a name and a number, with
            // "None" where there is no texture, so the entry's length does not depend on the
            // textures.
            ioStream.WriteString(i == 1 && !texture.IsEmpty() ? texture.GetString() : QVString("None"));
            ioStream.WriteFloat(1.0f);
        }
    }
}

void WriteObject(QVTextFileStream& ioStream, QVObject& inObject, int32_t inVersion)
{
    ioStream.WriteCString("START OBJECT");
    ioStream.WriteString(inObject.GetSaveTag().GetString());
    if (QVGeometry* geometry = inObject.AsGeometry())
    {
        ioStream.WriteCString("VERTICES");
        const QVArray<QVVertex>* vertices = geometry->GetVertices();
        // A geometry without data still writes its sections, with a count of 0, so the labels come
        // in the same order.
        ioStream.WriteInt(vertices ? vertices->GetCount() : 0);
        if (vertices)
        {
            int32_t number = 0;
            for (const QVVertex& vertex : *vertices)
            {
                // Each vertex starts with a running label: v0, v1 and so on.
                ioStream.WriteString(QVString("v") + number++);
                ioStream.WriteVector(vertex.mPosition);
                ioStream.WriteVector(vertex.mNormal);
                ioStream.WriteFloat(vertex.mTexCoord0[0]);
                // The file keeps v upwards; the reader flips it back.
                ioStream.WriteFloat(1.0f - vertex.mTexCoord0[1]);
                if (inVersion >= 1)
                    ioStream.WriteFloat(static_cast<float>(static_cast<int32_t>(vertex.mTexCoord1[0])));
            }
        }
        ioStream.WriteCString("INDICES");
        const QVArray<int32_t>* indices = geometry->GetIndices();
        ioStream.WriteInt(indices ? indices->GetCount() : 0);
        if (indices)
        {
            for (int32_t index : *indices)
                ioStream.WriteInt(index);
        }
        if (QVMaterial* material = geometry->GetMaterial())
            WriteMaterial(ioStream, *material, inVersion);
        else
            ioStream.WriteCString("NONE");
    }
    ioStream.WriteCString("NAME");
    ioStream.WriteString(inObject.GetName());
    WriteTransform(ioStream, inObject.GetLocalTransform(), inVersion);
    ioStream.WriteCString("CHILDREN");
    ioStream.WriteInt(inObject.GetChildCount());
    // Each child's whole record sits between the count and this object's END OBJECT, to any depth.
    for (int32_t i = 0; i < inObject.GetChildCount(); ++i)
        WriteObject(ioStream, *inObject.GetChild(i), inVersion);
    ioStream.WriteCString("END OBJECT");
}
} // namespace

bool QVWriteModelFile(const QVString& inPath, QVObject& inRoot, int32_t inVersion)
{
    QVSmartReference<QVTextFileStream> stream(new QVTextFileStream());
    // Nothing is written until the open succeeds; a failure is reported and gives false.
    if (!stream->Open(inPath, false, true))
    {
        stream->ReportOpenError();
        return false;
    }
    stream->WriteCString("QVG");
    stream->WriteInt(inVersion);
    WriteObject(*stream, inRoot, inVersion);
    stream->Close();
    return true;
}
