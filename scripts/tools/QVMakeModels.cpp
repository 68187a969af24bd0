// Writes the default models of content/Data/Models: small shapes made with the engine's mesh
// builders, saved in the model file form the game reads. Run through scripts/make-models.sh.
//
// Usage: tolvar_make_models <output folder> [version]

#include "render/geometry/QVGeometry.h"
#include "render/geometry/QVMeshBuilders.h"
#include "render/geometry/QVModelWriter.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
// A material whose palette names the given slots (the names palettes recolour), first colours
// as given.
QVSmartReference<QVMaterial> MakeMaterial(std::initializer_list<std::pair<const char*, QVVector>> inSlots)
{
    QVSmartReference<QVMaterial> material(new QVMaterial());
    int32_t index = 0;
    for (const auto& [name, colour] : inSlots)
    {
        QVPaletteEntry& entry = material->GetEntry(index++);
        entry.mName = QVEnum(name);
        entry.mDiffuse = colour;
        entry.mEmitColor = colour;
        entry.mSpecular = QVVector(0.3f, 0.3f, 0.3f);
    }
    return material;
}

// Every vertex of the range coloured by palette entry inEntry.
void Paint(QVGeometry& ioGeometry, int32_t inFirst, int32_t inCount, int32_t inEntry)
{
    QVArray<QVVertex>& vertices = *ioGeometry.GetVertices();
    for (int32_t i = inFirst; i < inFirst + inCount && i < vertices.GetCount(); ++i)
        vertices[i].mTexCoord1[0] = static_cast<float>(inEntry);
}

QVSmartReference<QVGeometry> MakeNamed(const char* inName, QVMaterial* inMaterial)
{
    QVSmartReference<QVGeometry> geometry(new QVGeometry());
    geometry->SetName(inName);
    geometry->SetMaterial(inMaterial);
    return geometry;
}

// A 1 m crate: hull sides, trim on top and bottom.
QVSmartReference<QVGeometry> MakeCrate()
{
    QVSmartReference<QVGeometry> crate = MakeNamed("Crate", MakeMaterial({{"Hull", QVVector(0.55f, 0.5f, 0.4f)},
                                                                         {"Trim", QVVector(0.3f, 0.3f, 0.32f)}}).Get());
    QVMakeBoxGeometry(*crate, 1, 1, 1);
    Paint(*crate, 0, 8, 1);
    return crate;
}

// A 2 m wide, 2.5 m high door leaf standing on the origin, 0.1 m thick.
QVSmartReference<QVGeometry> MakeDoor()
{
    QVSmartReference<QVGeometry> door = MakeNamed("Door", MakeMaterial({{"Hull", QVVector(0.4f, 0.42f, 0.45f)},
                                                                       {"Lights", QVVector(0.2f, 0.9f, 0.3f)}}).Get());
    QVMakeBoxGeometry(*door, 2, 2.5f, 0.1f);
    for (QVVertex& vertex : *door->GetVertices())
        vertex.mPosition.y += 1.25f;
    return door;
}

// A 0.5 m ball.
QVSmartReference<QVGeometry> MakeBall()
{
    QVSmartReference<QVGeometry> ball = MakeNamed("Ball", MakeMaterial({{"Hull", QVVector(0.8f, 0.2f, 0.1f)}}).Get());
    QVMakeSphereGeometry(*ball, 4, 0.25f);
    return ball;
}

// A 2 m pipe of radius 0.15 m along +Y.
QVSmartReference<QVGeometry> MakePipe()
{
    QVSmartReference<QVGeometry> pipe = MakeNamed("Pipe", MakeMaterial({{"Trim", QVVector(0.6f, 0.6f, 0.62f)}}).Get());
    QVMakeCylinderGeometry(*pipe, 12, 0.15f, 2, 1);
    return pipe;
}

// A floor lamp: a post with a glowing globe on top ("Globe", its own material).
QVSmartReference<QVGeometry> MakeLamp()
{
    QVSmartReference<QVGeometry> post = MakeNamed("Lamp", MakeMaterial({{"Trim", QVVector(0.2f, 0.2f, 0.22f)}}).Get());
    QVMakeCylinderGeometry(*post, 8, 0.05f, 1.5f, 1);
    QVSmartReference<QVGeometry> globe = MakeNamed("Globe", MakeMaterial({{"Lights", QVVector(1.0f, 0.9f, 0.7f)}}).Get());
    QVMakeSphereGeometry(*globe, 3, 0.15f);
    globe->SetTranslate(0, 1.6, 0);
    globe->SetParent(post.Get());
    return post;
}

// A 4 m square floor panel.
QVSmartReference<QVGeometry> MakePanel()
{
    QVSmartReference<QVGeometry> panel = MakeNamed("Panel", MakeMaterial({{"Hull", QVVector(0.35f, 0.35f, 0.38f)}}).Get());
    QVMakeFloorGeometry(*panel, 4, 4);
    return panel;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s <output folder> [version]\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const int32_t version = argc > 2 ? std::atoi(argv[2]) : QV_MODEL_FILE_VERSION;
    const std::pair<const char*, QVSmartReference<QVGeometry>> models[] = {
        {"Crate.qvm", MakeCrate()}, {"Door.qvm", MakeDoor()}, {"Ball.qvm", MakeBall()},
        {"Pipe.qvm", MakePipe()},   {"Lamp.qvm", MakeLamp()}, {"Panel.qvm", MakePanel()},
    };
    for (const auto& [name, model] : models)
    {
        const std::string path = folder + "/" + name;
        if (!QVWriteModelFile(path.c_str(), *model, version))
            return 1;
        std::printf("%s\n", path.c_str());
    }
    return 0;
}
