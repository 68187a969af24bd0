// Writes the default models of content/Data/Models: small shapes made with the engine's mesh
// builders, saved in the model file form the game reads. Run through scripts/make-models.sh.
//
// Usage: tolvar_make_models <output folder> [version]

#include "render/geometry/QVGeometry.h"
#include "render/geometry/QVMeshBuilders.h"
#include "render/geometry/QVModelWriter.h"

#include <array>
#include <cmath>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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

// A door leaf standing on the origin: inWidth wide along x (the door's edge, along which it
// slides open), inHeight high up z (the entity frame's up, as every model here) and 0.1 m thick
// across the edge, along y.
QVSmartReference<QVGeometry> MakeDoorLeaf(float inWidth, float inHeight)
{
    QVSmartReference<QVGeometry> door = MakeNamed("Door", MakeMaterial({{"Hull", QVVector(0.4f, 0.42f, 0.45f)},
                                                                       {"Lights", QVVector(0.2f, 0.9f, 0.3f)}}).Get());
    QVMakeBoxGeometry(*door, inWidth, 0.1f, inHeight);
    for (QVVertex& vertex : *door->GetVertices())
        vertex.mPosition.z += inHeight / 2.0f;
    return door;
}

// A 2 m wide, 2.5 m high door leaf.
QVSmartReference<QVGeometry> MakeDoor()
{
    return MakeDoorLeaf(2.0f, 2.5f);
}

// The xenos' door leaf, 3.8 m wide and 2.6 m high: it shuts a two-cell doorway (4 m between the
// walls' ends) up to under its lintel, leaving no gap beside it that a character could pass.
QVSmartReference<QVGeometry> MakeXenoDoor()
{
    return MakeDoorLeaf(3.8f, 2.6f);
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
// A child of the parent, made with the builder and moved and turned in the parent's frame.
QVSmartReference<QVGeometry> AddPart(QVGeometry& ioParent, const char* inName, QVMaterial* inMaterial,
                                     const QVPreciseVector& inOffset, const QVVector& inYawPitchRoll)
{
    QVSmartReference<QVGeometry> part = MakeNamed(inName, inMaterial);
    part->SetTranslate(inOffset.x, inOffset.y, inOffset.z);
    part->SetYawPitchRoll(inYawPitchRoll);
    part->SetParent(&ioParent);
    return part;
}

// The items' models, for their inventory icons and for holding them. Each has a "Hull" slot,
// so an item's icon palette recolours it.

// How far the blaster's bolt trails behind its head (metres, along -Y). A ball of the shot's
// 0.1 m alone was next to invisible: 4 pixels across at 3 m in a 1280 wide view, and at its
// 60 m/s a frame of a slow game moves it several metres, so a player saw no shot at all.
constexpr float kBoltTrail = 0.6f;

// The blaster's shot: a glowing bolt 0.1 m thick, its head (where the shot's sphere hits) on the
// origin and its tail kBoltTrail behind it, against the flight along +Y.
QVSmartReference<QVGeometry> MakeBlasterShot()
{
    QVSmartReference<QVGeometry> shot = MakeNamed("BlasterShot", MakeMaterial({{"Lights", QVVector(0.3f, 0.8f, 1.0f)}}).Get());
    constexpr float kRadius = 0.05f;
    QVMakeSphereGeometry(*shot, 2, kRadius);
    for (QVVertex& vertex : *shot->GetVertices())
        if (vertex.mPosition.y < 0.0f)
            vertex.mPosition.y *= kBoltTrail / kRadius;
    return shot;
}

// A projectile weapon 0.45 m long: body, barrel along the body, grip below.
QVSmartReference<QVGeometry> MakeBlaster()
{
    QVSmartReference<QVMaterial> material =
        MakeMaterial({{"Hull", QVVector(0.3f, 0.32f, 0.36f)}, {"Trim", QVVector(0.15f, 0.15f, 0.17f)}});
    QVSmartReference<QVGeometry> body = MakeNamed("Blaster", material.Get());
    QVMakeBoxGeometry(*body, 0.1f, 0.3f, 0.14f);
    QVSmartReference<QVGeometry> barrel =
        AddPart(*body, "Barrel", material.Get(), QVPreciseVector(0.0, 0.15, 0.03), QVVector(0.0f, 0.0f, 0.0f));
    QVMakeCylinderGeometry(*barrel, 10, 0.025f, 0.15f, 1);
    Paint(*barrel, 0, barrel->GetVertices()->GetCount(), 1);
    QVSmartReference<QVGeometry> grip =
        AddPart(*body, "Grip", material.Get(), QVPreciseVector(0.0, -0.08, -0.12), QVVector(0.0f, 0.0f, 0.0f));
    QVMakeBoxGeometry(*grip, 0.06f, 0.07f, 0.14f);
    Paint(*grip, 0, grip->GetVertices()->GetCount(), 1);
    return body;
}

// A helmet: a dome with a visor that glows.
QVSmartReference<QVGeometry> MakeHelmet()
{
    QVSmartReference<QVGeometry> dome =
        MakeNamed("Helmet", MakeMaterial({{"Hull", QVVector(0.7f, 0.7f, 0.72f)}}).Get());
    QVMakeSphereGeometry(*dome, 3, 0.15f);
    QVSmartReference<QVGeometry> visor =
        AddPart(*dome, "Visor", MakeMaterial({{"Lights", QVVector(0.3f, 0.7f, 1.0f)}}).Get(),
                QVPreciseVector(0.0, 0.12, 0.0), QVVector(0.0f, 0.0f, 0.0f));
    QVMakeBoxGeometry(*visor, 0.2f, 0.06f, 0.07f);
    return dome;
}

// A pair of boots 0.3 m long, with soles.
QVSmartReference<QVGeometry> MakeJumpBoots()
{
    QVSmartReference<QVMaterial> material =
        MakeMaterial({{"Hull", QVVector(0.45f, 0.35f, 0.25f)}, {"Trim", QVVector(0.1f, 0.1f, 0.1f)}});
    QVSmartReference<QVGeometry> left = MakeNamed("JumpBoots", material.Get());
    left->SetTranslate(-0.08, 0.0, 0.0);
    QVMakeBoxGeometry(*left, 0.1f, 0.3f, 0.2f);
    QVSmartReference<QVGeometry> right =
        AddPart(*left, "RightBoot", material.Get(), QVPreciseVector(0.16, 0.0, 0.0), QVVector(0.0f, 0.0f, 0.0f));
    QVMakeBoxGeometry(*right, 0.1f, 0.3f, 0.2f);
    for (QVGeometry* boot : {left.Get(), right.Get()})
    {
        QVSmartReference<QVGeometry> sole =
            AddPart(*boot, "Sole", material.Get(), QVPreciseVector(0.0, 0.0, -0.11), QVVector(0.0f, 0.0f, 0.0f));
        QVMakeBoxGeometry(*sole, 0.11f, 0.32f, 0.03f);
        Paint(*sole, 0, sole->GetVertices()->GetCount(), 1);
    }
    return left;
}

// An energy cell: a cylinder with a glowing cap.
QVSmartReference<QVGeometry> MakePowerCell()
{
    QVSmartReference<QVGeometry> cell =
        MakeNamed("PowerCell", MakeMaterial({{"Hull", QVVector(0.25f, 0.5f, 0.3f)}}).Get());
    QVMakeCylinderGeometry(*cell, 12, 0.06f, 0.2f, 1);
    QVSmartReference<QVGeometry> cap = AddPart(*cell, "Cap", MakeMaterial({{"Lights", QVVector(0.6f, 1.0f, 0.5f)}}).Get(),
                                               QVPreciseVector(0.0, 0.2, 0.0), QVVector(0.0f, 0.0f, 0.0f));
    QVMakeCylinderGeometry(*cap, 12, 0.03f, 0.03f, 1);
    return cell;
}

// A grapple hook launcher 0.35 m long: a stock, a tube along it and a three-pronged hook at
// its mouth that glows where the line leaves it.
QVSmartReference<QVGeometry> MakeGrappleHook()
{
    QVSmartReference<QVMaterial> material =
        MakeMaterial({{"Hull", QVVector(0.55f, 0.4f, 0.2f)}, {"Trim", QVVector(0.2f, 0.2f, 0.22f)}});
    QVSmartReference<QVGeometry> stock = MakeNamed("GrappleHook", material.Get());
    QVMakeBoxGeometry(*stock, 0.08f, 0.2f, 0.1f);
    QVSmartReference<QVGeometry> tube =
        AddPart(*stock, "Tube", material.Get(), QVPreciseVector(0.0, 0.1, 0.02), QVVector(0.0f, 0.0f, 0.0f));
    QVMakeCylinderGeometry(*tube, 10, 0.035f, 0.15f, 1);
    Paint(*tube, 0, tube->GetVertices()->GetCount(), 1);
    for (int32_t prong = 0; prong < 3; ++prong)
    {
        const float roll = static_cast<float>(prong) * 2.0944f;
        QVSmartReference<QVGeometry> claw = AddPart(*tube, "Prong", material.Get(), QVPreciseVector(0.0, 0.16, 0.0),
                                                    QVVector(0.0f, 0.0f, roll));
        QVMakeBoxGeometry(*claw, 0.012f, 0.05f, 0.012f);
        claw->SetTranslate(0.03 * std::sin(roll), 0.16, 0.03 * std::cos(roll));
    }
    QVSmartReference<QVGeometry> eye = AddPart(*tube, "Eye", MakeMaterial({{"Lights", QVVector(1.0f, 0.6f, 0.2f)}}).Get(),
                                               QVPreciseVector(0.0, 0.15, 0.0), QVVector(0.0f, 0.0f, 0.0f));
    QVMakeSphereGeometry(*eye, 2, 0.02f);
    return stock;
}

// The triangles of a convex body, flat-shaded (three vertices of their own each), every one
// turned so that its winding faces away from the body's centre, with the palette entry of each.
// Answers false when a face has a corner of the body outside it (the body is not convex).
bool MakeConvexFaces(QVGeometry& ioGeometry, const QVVector* inCorners, int32_t inCornerCount,
                     std::initializer_list<std::array<int32_t, 4>> inFaces)
{
    QVVector centre;
    for (int32_t i = 0; i < inCornerCount; ++i)
        centre = centre.Plus(inCorners[i].Times(1.0f / static_cast<float>(inCornerCount)));
    QVArray<QVVertex> vertices(static_cast<int32_t>(3 * inFaces.size()));
    QVArray<int32_t> indices(static_cast<int32_t>(3 * inFaces.size()));
    bool convex = true;
    for (const std::array<int32_t, 4>& face : inFaces)
    {
        QVVector a = inCorners[face[0]], b = inCorners[face[1]], c = inCorners[face[2]];
        QVVector normal = QVVector::CrossProduct(b.Minus(a), c.Minus(a)).Unit();
        if (normal.Dot(a.Minus(centre)) < 0.0f)
        {
            std::swap(b, c);
            normal = normal.Times(-1.0f);
        }
        for (int32_t i = 0; i < inCornerCount; ++i)
            convex = convex && normal.Dot(inCorners[i].Minus(a)) < 1e-4f;
        for (const QVVector& corner : {a, b, c})
        {
            QVVertex vertex(corner, normal, 0.0f, 0.0f);
            vertex.mTexCoord1[0] = static_cast<float>(face[3]);
            indices.Add(vertices.GetCount());
            vertices.Add(vertex);
        }
    }
    ioGeometry.SetGeometryData(vertices, indices);
    return convex;
}

// The shuttle: a 2.4 m wide, 3.8 m long and 1.2 m high wedge with a flat belly (its hull, and
// the convex shape it flies on), the nose along +Y, the belly 0.5 m below the origin; a glowing
// canopy strip on its back and two engine blocks at its stern.
QVSmartReference<QVGeometry> MakeShuttle()
{
    QVSmartReference<QVMaterial> material = MakeMaterial({{"Hull", QVVector(0.62f, 0.64f, 0.68f)},
                                                          {"Trim", QVVector(0.25f, 0.27f, 0.32f)}});
    QVSmartReference<QVGeometry> hull = MakeNamed("Shuttle", material.Get());
    enum { Nose, WingL, WingR, SternL, SternR, Crest, TopL, TopR };
    const QVVector corners[] = {
        QVVector(0.0f, 2.0f, -0.5f),  QVVector(-1.0f, -0.2f, -0.5f), QVVector(1.0f, -0.2f, -0.5f),
        QVVector(-1.2f, -1.8f, -0.5f), QVVector(1.2f, -1.8f, -0.5f), QVVector(0.0f, -0.4f, 0.7f),
        QVVector(-0.5f, -1.8f, 0.5f), QVVector(0.5f, -1.8f, 0.5f),
    };
    const bool convex = MakeConvexFaces(*hull, corners, 8,
                                        {{Nose, WingL, WingR, 1}, {WingL, SternL, SternR, 1}, {WingL, SternR, WingR, 1},
                                         {SternL, SternR, TopR, 1}, {SternL, TopR, TopL, 1}, {Crest, TopL, TopR, 0},
                                         {Nose, WingR, Crest, 0}, {Nose, Crest, WingL, 0}, {WingR, SternR, TopR, 0},
                                         {WingR, TopR, Crest, 0}, {WingL, TopL, SternL, 0}, {WingL, Crest, TopL, 0}});
    if (!convex)
    {
        // The flight body is the hull's convex hull: a dent would not collide where it is drawn.
        std::fprintf(stderr, "the shuttle's hull is not convex\n");
        std::exit(1);
    }
    QVSmartReference<QVGeometry> canopy =
        AddPart(*hull, "Canopy", MakeMaterial({{"Lights", QVVector(0.4f, 0.75f, 1.0f)}}).Get(),
                QVPreciseVector(0.0, 0.35, 0.33), QVVector(0.0f, -0.46f, 0.0f));
    QVMakeBoxGeometry(*canopy, 0.5f, 0.9f, 0.06f);
    for (const double side : {-0.45, 0.45})
    {
        QVSmartReference<QVGeometry> engine =
            AddPart(*hull, "Engine", material.Get(), QVPreciseVector(side, -1.75, -0.15), QVVector(0.0f, 0.0f, 0.0f));
        QVMakeBoxGeometry(*engine, 0.4f, 0.2f, 0.4f);
        Paint(*engine, 0, engine->GetVertices()->GetCount(), 1);
    }
    return hull;
}

// The grav bike: a hover body 0.7 m wide and 2 m long, its nose along +Y and narrower and
// lower than its tail, its flat belly at the origin (the height the bike hovers at is its
// belly's) and its back 0.45 m above; yellow, so it is not taken for the walker's rust-red suit in
// pictures; a dark seat on its back and a glowing strip on its nose.
QVSmartReference<QVGeometry> MakeGravBike()
{
    QVSmartReference<QVMaterial> material = MakeMaterial({{"Hull", QVVector(0.85f, 0.72f, 0.18f)},
                                                          {"Trim", QVVector(0.16f, 0.16f, 0.18f)}});
    QVSmartReference<QVGeometry> body = MakeNamed("GravBike", material.Get());
    const QVVector corners[] = {
        QVVector(-0.35f, -1.0f, 0.0f),  QVVector(0.35f, -1.0f, 0.0f),  QVVector(0.25f, 1.0f, 0.05f),
        QVVector(-0.25f, 1.0f, 0.05f),  QVVector(-0.35f, -1.0f, 0.45f), QVVector(0.35f, -1.0f, 0.45f),
        QVVector(0.25f, 1.0f, 0.35f),   QVVector(-0.25f, 1.0f, 0.35f),
    };
    const bool convex = MakeConvexFaces(*body, corners, 8,
                                        {{0, 1, 2, 1}, {0, 2, 3, 1}, {4, 5, 6, 0}, {4, 6, 7, 0}, {0, 1, 5, 1}, {0, 5, 4, 1},
                                         {3, 2, 6, 0}, {3, 6, 7, 0}, {0, 3, 7, 0}, {0, 7, 4, 0}, {1, 2, 6, 0}, {1, 6, 5, 0}});
    if (!convex)
    {
        // The bike rides on its body's convex hull: a dent would not collide where it is drawn.
        std::fprintf(stderr, "the grav bike's body is not convex\n");
        std::exit(1);
    }
    QVSmartReference<QVGeometry> seat =
        AddPart(*body, "Seat", material.Get(), QVPreciseVector(0.0, -0.35, 0.5), QVVector(0.0f, 0.0f, 0.0f));
    QVMakeBoxGeometry(*seat, 0.45f, 0.8f, 0.1f);
    Paint(*seat, 0, seat->GetVertices()->GetCount(), 1);
    QVSmartReference<QVGeometry> lights =
        AddPart(*body, "Lights", MakeMaterial({{"Lights", QVVector(1.0f, 0.8f, 0.35f)}}).Get(),
                QVPreciseVector(0.0, 1.0, 0.2), QVVector(0.0f, 0.0f, 0.0f));
    QVMakeBoxGeometry(*lights, 0.4f, 0.04f, 0.12f);
    return body;
}

// One box of a figure: its centre, its size along x, y and z, and its palette entry.
struct FigureBox
{
    QVVector mCentre;
    QVVector mSize;
    int32_t mEntry;
};

// The boxes, flat-shaded with outward faces, as one mesh: each face spans the tangents u and v
// with u x v along its normal, so the winding of (0, 1, 2) and (0, 2, 3) faces outward.
void MakeBoxesGeometry(QVGeometry& ioGeometry, const QVArray<FigureBox>& inBoxes)
{
    struct Face
    {
        QVVector mNormal, mU, mV;
    };
    const QVVector x(1.0f, 0.0f, 0.0f), y(0.0f, 1.0f, 0.0f), z(0.0f, 0.0f, 1.0f);
    const Face faces[] = {{x, y, z}, {x.Times(-1.0f), z, y}, {y, z, x}, {y.Times(-1.0f), x, z},
                          {z, x, y}, {z.Times(-1.0f), y, x}};
    QVArray<QVVertex> vertices(24 * inBoxes.GetCount());
    QVArray<int32_t> indices(36 * inBoxes.GetCount());
    for (const FigureBox& box : inBoxes)
    {
        const QVVector half = box.mSize.Times(0.5f);
        const auto along = [&half](const QVVector& inAxis) {
            return inAxis.Times(std::fabs(inAxis.x) * half.x + std::fabs(inAxis.y) * half.y + std::fabs(inAxis.z) * half.z);
        };
        for (const Face& face : faces)
        {
            const QVVector centre = box.mCentre.Plus(along(face.mNormal));
            const QVVector u = along(face.mU), v = along(face.mV);
            const int32_t first = vertices.GetCount();
            const QVVector corners[] = {centre.Minus(u).Minus(v), centre.Plus(u).Minus(v), centre.Plus(u).Plus(v),
                                        centre.Minus(u).Plus(v)};
            for (const QVVector& corner : corners)
            {
                QVVertex vertex(corner, face.mNormal, 0.0f, 0.0f);
                vertex.mTexCoord1[0] = static_cast<float>(box.mEntry);
                vertices.Add(vertex);
            }
            for (const int32_t corner : {0, 1, 2, 0, 2, 3})
                indices.Add(first + corner);
        }
    }
    ioGeometry.SetGeometryData(vertices, indices);
}

// The body parts of a figure that walks by its body animation, each a model of its own for a
// body-part entity under the character: the pelvis (its node "Pelvis" bobs with the steps), the
// torso (turned at the waist), the head (turned at the neck), an arm (the shoulder, the elbow
// "ArmLower" and the "Hand") and a leg (the hip, the knee "LegLower" and the "Foot"). The
// limbs lie along +Y from their joint, the way their animation aims them; the foot and the
// hand lie along their own +Y with +Z up. Sizes are for a 1.8 m figure, scaled to inHeight;
// where each part hangs is in QVBodyParts.lua. Palette: Hull (suit), Trim (boots, belt, hands,
// neck), Lights (the visor). The player's figure (inFromInside: its camera sits inside its head)
// has neither neck nor visor: every face of its head, a closed box, then faces away from the
// eyes and is culled.
struct BodyPartsLayout
{
    float mLegUpper = 0.42f;   // hip to knee
    float mLegLower = 0.38f;   // knee to ankle
    float mArmUpper = 0.3f;    // shoulder to elbow
    float mArmLower = 0.28f;   // elbow to wrist
};

// One box part: a node of the name under the parent, at the offset, holding the boxes.
QVSmartReference<QVGeometry> AddBoxes(QVGeometry& ioParent, const char* inName, QVMaterial* inMaterial,
                                      const QVVector& inOffset, std::initializer_list<FigureBox> inBoxes)
{
    QVSmartReference<QVGeometry> part =
        AddPart(ioParent, inName, inMaterial, QVPreciseVector(inOffset), QVVector(0.0f, 0.0f, 0.0f));
    QVArray<FigureBox> boxes(static_cast<int32_t>(inBoxes.size()));
    for (const FigureBox& box : inBoxes)
        boxes.Add(box);
    MakeBoxesGeometry(*part, boxes);
    return part;
}

// A pair of eyes on a patch facing +y, centred on inCentre in the parent's frame, inWidth wide
// and half as high: geometry named "Eye" with its own material (first entry "Eye"), which the
// eye pass draws from the eye material it becomes when loaded. Its first texture coordinates
// are the eye plane of the eye shader: x along +x, y along +z, the patch spanning -0.66 to 0.66
// across, so the default offsets of +-0.33 put one eye in each half.
void AddEyes(QVGeometry& ioParent, const QVVector& inCentre, float inWidth)
{
    constexpr float kPlaneHalfWidth = 0.66f;
    QVSmartReference<QVGeometry> eyes = MakeNamed("Eye", MakeMaterial({{"Eye", QVVector(1.0f, 1.0f, 1.0f)}}).Get());
    QVMakeFloorGeometry(*eyes, inWidth, inWidth / 2.0f);
    const float perUnit = kPlaneHalfWidth / (inWidth / 2.0f);
    for (QVVertex& vertex : *eyes->GetVertices())
    {
        vertex.mTexCoord0[0] = vertex.mPosition.x * perUnit;
        vertex.mTexCoord0[1] = vertex.mPosition.z * perUnit;
    }
    eyes->SetTranslate(inCentre.x, inCentre.y, inCentre.z);
    eyes->SetParent(&ioParent);
}

// The five part models of a figure, named inPrefix + "Pelvis", "Torso", "Head", "Arm", "Leg".
std::array<std::pair<std::string, QVSmartReference<QVGeometry>>, 5> MakeBodyParts(const char* inPrefix, float inHeight,
                                                                                   bool inFromInside, const QVVector& inSuit,
                                                                                   const QVVector& inTrim)
{
    enum { Suit, Trim, Lights };
    const float s = inHeight / 1.8f;
    const BodyPartsLayout bones;
    const auto box = [s](float cx, float cy, float cz, float sx, float sy, float sz, int32_t entry) {
        return FigureBox{QVVector(cx, cy, cz).Times(s), QVVector(sx, sy, sz).Times(s), entry};
    };
    const auto root = [&](const char* inPart) {
        const std::string name = std::string(inPrefix) + inPart;
        return std::make_pair(
            name, MakeNamed(name.c_str(),
                            MakeMaterial({{"Hull", inSuit}, {"Trim", inTrim}, {"Lights", QVVector(0.3f, 0.75f, 1.0f)}}).Get()));
    };

    auto pelvis = root("Pelvis");
    AddBoxes(*pelvis.second, "Pelvis", pelvis.second->GetMaterial(), QVVector(0.0f, 0.0f, 0.0f),
             {box(0.0f, 0.0f, 0.0f, 0.38f, 0.21f, 0.12f, Trim), box(0.0f, 0.0f, -0.08f, 0.34f, 0.19f, 0.1f, Suit)});

    // The torso from the waist up, the shoulders at 0.5 m.
    auto torso = root("Torso");
    AddBoxes(*torso.second, "Chest", torso.second->GetMaterial(), QVVector(0.0f, 0.0f, 0.0f),
             {box(0.0f, 0.0f, 0.28f, 0.42f, 0.24f, 0.52f, Suit)});

    // The head from the neck up; the player's has no neck or visor (its eyes are inside).
    auto head = root("Head");
    if (inFromInside)
        AddBoxes(*head.second, "Skull", head.second->GetMaterial(), QVVector(0.0f, 0.0f, 0.0f),
                 {box(0.0f, 0.0f, 0.205f, 0.22f, 0.25f, 0.27f, Suit)});
    else
        AddBoxes(*head.second, "Skull", head.second->GetMaterial(), QVVector(0.0f, 0.0f, 0.0f),
                 {box(0.0f, 0.0f, 0.03f, 0.11f, 0.11f, 0.08f, Trim), box(0.0f, 0.0f, 0.205f, 0.22f, 0.25f, 0.27f, Suit),
                  box(0.0f, 0.13f, 0.22f, 0.17f, 0.02f, 0.07f, Lights)});
    // The walker looks out through its visor with a pair of eyes just before it.
    if (!inFromInside)
        AddEyes(*head.second, QVVector(0.0f, 0.142f, 0.222f).Times(s), 0.2f * s);

    auto arm = root("Arm");
    QVMaterial* material = arm.second->GetMaterial();
    AddBoxes(*arm.second, "ArmUpper", material, QVVector(0.0f, 0.0f, 0.0f),
             {box(0.0f, bones.mArmUpper / 2.0f, 0.0f, 0.12f, bones.mArmUpper + 0.04f, 0.14f, Suit)});
    QVSmartReference<QVGeometry> elbow = AddBoxes(*arm.second, "ArmLower", material, QVVector(0.0f, bones.mArmUpper * s, 0.0f),
                                                  {box(0.0f, bones.mArmLower / 2.0f, 0.0f, 0.1f, bones.mArmLower, 0.12f, Suit)});
    AddBoxes(*elbow, "Hand", material, QVVector(0.0f, bones.mArmLower * s, 0.0f),
             {box(0.0f, 0.05f, 0.0f, 0.1f, 0.1f, 0.12f, Trim)});

    auto leg = root("Leg");
    material = leg.second->GetMaterial();
    AddBoxes(*leg.second, "LegUpper", material, QVVector(0.0f, 0.0f, 0.0f),
             {box(0.0f, bones.mLegUpper / 2.0f, 0.0f, 0.15f, bones.mLegUpper + 0.04f, 0.18f, Suit)});
    QVSmartReference<QVGeometry> knee = AddBoxes(*leg.second, "LegLower", material, QVVector(0.0f, bones.mLegUpper * s, 0.0f),
                                                 {box(0.0f, bones.mLegLower / 2.0f, 0.0f, 0.14f, bones.mLegLower, 0.16f, Suit)});
    // The boot: its sole 5 cm below the ankle, its toes ahead.
    AddBoxes(*knee, "Foot", material, QVVector(0.0f, bones.mLegLower * s, 0.0f),
             {box(0.0f, 0.05f, -0.0f, 0.17f, 0.27f, 0.1f, Trim)});

    return {pelvis, torso, head, arm, leg};
}

// The hull of a small xeno building, for its interior's bounds: a floor platform, four walls and
// a roof round a hall of 12 x 8 m and two 3 m storeys, with a 4 m wide, 6 m high doorway in
// the south wall at the origin. The node "InteriorRoot" marks the doorway: its vector scale
// gives the entrance's half width (x, in 2 m cells) and height (z, in 3 m storeys). Every slab
// lies in the middle of a 2 x 2 x 3 m cell, so the interior's cells keep clear of it.
QVSmartReference<QVGeometry> MakeXenoBuildingHull()
{
    QVSmartReference<QVGeometry> hull = MakeNamed(
        "XenoBuildingHull", MakeMaterial({{"Hull", QVVector(0.3f, 0.35f, 0.3f)}, {"Trim", QVVector(0.2f, 0.5f, 0.4f)}}).Get());
    enum { Hull, Trim };
    QVArray<FigureBox> boxes(7);
    boxes.Add(FigureBox{QVVector(0.0f, 5.0f, -1.5f), QVVector(22.0f, 18.0f, 0.2f), Trim}); // platform
    boxes.Add(FigureBox{QVVector(-7.0f, 6.0f, 3.0f), QVVector(0.2f, 10.2f, 9.0f), Hull});  // west wall
    boxes.Add(FigureBox{QVVector(7.0f, 6.0f, 3.0f), QVVector(0.2f, 10.2f, 9.0f), Hull});   // east wall
    boxes.Add(FigureBox{QVVector(0.0f, 11.0f, 3.0f), QVVector(14.2f, 0.2f, 9.0f), Hull});  // north wall
    boxes.Add(FigureBox{QVVector(-4.55f, 1.0f, 3.0f), QVVector(5.1f, 0.2f, 9.0f), Hull});   // south wall, west of the door
    boxes.Add(FigureBox{QVVector(4.55f, 1.0f, 3.0f), QVVector(5.1f, 0.2f, 9.0f), Hull});    // south wall, east of the door
    boxes.Add(FigureBox{QVVector(0.0f, 1.0f, 7.5f), QVVector(4.0f, 0.2f, 2.6f), Hull});    // over the door
    boxes.Add(FigureBox{QVVector(0.0f, 6.0f, 7.5f), QVVector(14.2f, 10.2f, 0.2f), Trim});  // roof
    // The building's origin stands on the ground, and the interior's floor lies level with the
    // doorway's mark, so the entrance's floor meets the ground outside.
    MakeBoxesGeometry(*hull, boxes);
    QVSmartReference<QVGeometry> root = MakeNamed("InteriorRoot", MakeMaterial({{"Hull", QVVector(0.3f, 0.35f, 0.3f)}}).Get());
    root->GetLocalTransform().SetVectorScale(QVVector(1.0f, 1.0f, 2.0f));
    root->SetParent(hull.Get());
    return hull;
}

// The hull of the depot, a small one-storey building: four walls and a roof round a hall of
// 12 x 10 m and one 3 m storey, on a floor platform, with a 4 m wide, 3 m high doorway in the
// south wall at the origin. As in the xeno building's hull, the node "InteriorRoot" marks the
// doorway (its vector scale: the entrance's half width, 1 cell, and height, 1 storey) and every
// slab lies in the middle of a 2 x 2 x 3 m cell. The interior's entrance room takes the two
// cells either side of the doorway, two deep; the depot's own rooms lie north of it.
QVSmartReference<QVGeometry> MakeDepotHull()
{
    QVSmartReference<QVGeometry> hull = MakeNamed(
        "DepotHull", MakeMaterial({{"Hull", QVVector(0.46f, 0.4f, 0.3f)}, {"Trim", QVVector(0.6f, 0.45f, 0.1f)}}).Get());
    enum { Hull, Trim };
    QVArray<FigureBox> boxes(9);
    boxes.Add(FigureBox{QVVector(0.0f, 6.0f, -1.5f), QVVector(18.0f, 14.0f, 0.2f), Trim}); // platform
    boxes.Add(FigureBox{QVVector(-7.0f, 6.0f, 1.5f), QVVector(0.2f, 10.2f, 6.0f), Hull});  // west wall
    boxes.Add(FigureBox{QVVector(7.0f, 6.0f, 1.5f), QVVector(0.2f, 10.2f, 6.0f), Hull});   // east wall
    boxes.Add(FigureBox{QVVector(0.0f, 11.0f, 1.5f), QVVector(14.2f, 0.2f, 6.0f), Hull});  // north wall
    boxes.Add(FigureBox{QVVector(-4.55f, 1.0f, 1.5f), QVVector(5.1f, 0.2f, 6.0f), Hull});  // south wall, west of the door
    boxes.Add(FigureBox{QVVector(4.55f, 1.0f, 1.5f), QVVector(5.1f, 0.2f, 6.0f), Hull});   // south wall, east of the door
    boxes.Add(FigureBox{QVVector(0.0f, 1.0f, 3.75f), QVVector(4.0f, 0.2f, 1.5f), Hull});   // over the door
    boxes.Add(FigureBox{QVVector(0.0f, 6.0f, 4.5f), QVVector(14.2f, 10.2f, 0.2f), Trim});  // roof
    boxes.Add(FigureBox{QVVector(0.0f, 0.85f, 3.2f), QVVector(4.4f, 0.1f, 0.2f), Trim});   // band over the doorway
    MakeBoxesGeometry(*hull, boxes);
    QVSmartReference<QVGeometry> root = MakeNamed("InteriorRoot", MakeMaterial({{"Hull", QVVector(0.46f, 0.4f, 0.3f)}}).Get());
    root->GetLocalTransform().SetVectorScale(QVVector(1.0f, 1.0f, 1.0f));
    root->SetParent(hull.Get());
    return hull;
}

// A rock of the asteroid belts, about 40 m across: a sphere whose points are pushed in and out by
// a few waves over its surface, so that it is lumpy the same way every time.
QVSmartReference<QVGeometry> MakeAsteroid()
{
    QVSmartReference<QVGeometry> rock = MakeNamed("Asteroid", MakeMaterial({{"Hull", QVVector(0.42f, 0.38f, 0.34f)}}).Get());
    QVMakeSphereGeometry(*rock, 3, 20.0f);
    for (QVVertex& vertex : *rock->GetVertices())
    {
        const QVVector p = vertex.mPosition;
        const QVVector unit = p.Unit();
        const float lump = 1.0f + 0.18f * std::sin(3.0f * unit.x + 1.3f) * std::cos(2.0f * unit.y - 0.4f) +
                           0.1f * std::sin(5.0f * unit.z + 2.0f * unit.x);
        vertex.mPosition = QVVector(p.x * lump, p.y * lump * 0.85f, p.z * lump * 0.7f);
    }
    return rock;
}

// A small outpost on a planet's ground: an 8 x 6 m hut 3 m high standing on the origin, with a
// trim band round its roof.
QVSmartReference<QVGeometry> MakeOutpost()
{
    QVSmartReference<QVGeometry> hut = MakeNamed(
        "Outpost", MakeMaterial({{"Hull", QVVector(0.5f, 0.48f, 0.42f)}, {"Trim", QVVector(0.25f, 0.3f, 0.35f)}}).Get());
    enum { Hull, Trim };
    QVArray<FigureBox> boxes(2);
    boxes.Add(FigureBox{QVVector(0.0f, 0.0f, 1.4f), QVVector(8.0f, 6.0f, 2.8f), Hull});
    boxes.Add(FigureBox{QVVector(0.0f, 0.0f, 2.9f), QVVector(8.4f, 6.4f, 0.2f), Trim});
    MakeBoxesGeometry(*hut, boxes);
    return hut;
}

// --- interior tilesets ---
// Every piece of a tileset is named from its file prefix: walls and door frames stand on the floor
// line (z = 0) along y from -1 to 1 at x = 0, one 3 m storey high, their room side toward +x (the
// construction turns them from there: unturned, a wall is a cell's west wall, and an angled wall is
// stretched along y); a corner's two walls leave the origin along +x and +y (unturned, it sits at a
// cell's south-west corner); floors lie just below z = 0 and ceilings just above z = 3, over the
// 2 x 2 m cell centred on the origin. Walls come in
// parts: the panel (whole, and as the ".Stretch" that taller walls are stretched from), the
// skirting (".Bottom") and the trim under the ceiling (".Top"). Styled walls are the tiles a
// decorated wall is laid out from: the construction puts a tile's origin at the centre of its
// share of the wall face and turns it there, so a styled wall is centred on its origin (the whole
// face of one cell, y from -1 to 1 and z from -1.5 to 1.5, its room side toward +x) and carries
// its decoration in a child of its own; "Plain" is the undecorated tile. The ".Physics" models are
// the solid shapes.
struct TilesetLook
{
    const char* mPrefix;
    QVVector mHull;
    QVVector mTrim;
    QVVector mLights;
    // The decorations of the tileset's wall patterns, each a styled wall ("Plain": no decoration).
    std::initializer_list<const char*> mStyles;
};

enum
{
    TileHull,
    TileTrim,
    TileLights
};

QVSmartReference<QVGeometry> MakeTilesetBoxes(const std::string& inName, const TilesetLook& inLook,
                                              std::initializer_list<FigureBox> inBoxes)
{
    QVSmartReference<QVGeometry> piece = MakeNamed(inName.c_str(),
                                                   MakeMaterial({{"Hull", inLook.mHull}, {"Trim", inLook.mTrim},
                                                                 {"Lights", inLook.mLights}}).Get());
    QVArray<FigureBox> boxes(static_cast<int32_t>(inBoxes.size()));
    for (const FigureBox& box : inBoxes)
        boxes.Add(box);
    MakeBoxesGeometry(*piece, boxes);
    return piece;
}

// A half tile over the triangle of the cell's north-east (or north-west) half, at height inZ,
// facing up (or down for a ceiling).
QVSmartReference<QVGeometry> MakeHalfTile(const std::string& inName, const TilesetLook& inLook, bool inEast, float inZ,
                                          bool inUp)
{
    QVSmartReference<QVGeometry> tile =
        MakeNamed(inName.c_str(), MakeMaterial({{"Hull", inLook.mHull}, {"Trim", inLook.mTrim}}).Get());
    const float side = inEast ? 1.0f : -1.0f;
    const QVVector normal(0.0f, 0.0f, inUp ? 1.0f : -1.0f);
    QVArray<QVVertex> vertices(3);
    vertices.Add(QVVertex(QVVector(-side, 1.0f, inZ), normal, 0.0f, 0.0f));
    vertices.Add(QVVertex(QVVector(side, 1.0f, inZ), normal, 1.0f, 0.0f));
    vertices.Add(QVVertex(QVVector(side, -1.0f, inZ), normal, 1.0f, 1.0f));
    QVArray<int32_t> indices(3);
    // Anticlockwise seen from the side the tile faces.
    const bool anticlockwise = (inEast == inUp);
    indices.Add(0);
    indices.Add(anticlockwise ? 2 : 1);
    indices.Add(anticlockwise ? 1 : 2);
    tile->SetGeometryData(vertices, indices);
    return tile;
}

// A floor's solid shape: the cell's walking surface at z = 0 facing up, nothing below it. The
// physics welds each floor piece flat at its borders to the pieces beside it, so a character
// walks from one tile onto the next as over one floor; a slab's sides and edges would catch its
// feet where tiles meet.
QVSmartReference<QVGeometry> MakeFloorSurface(const std::string& inName, const TilesetLook& inLook)
{
    QVSmartReference<QVGeometry> tile = MakeNamed(inName.c_str(), MakeMaterial({{"Hull", inLook.mHull}}).Get());
    const QVVector up(0.0f, 0.0f, 1.0f);
    QVArray<QVVertex> vertices(4);
    vertices.Add(QVVertex(QVVector(-1.0f, -1.0f, 0.0f), up, 0.0f, 1.0f));
    vertices.Add(QVVertex(QVVector(1.0f, -1.0f, 0.0f), up, 1.0f, 1.0f));
    vertices.Add(QVVertex(QVVector(1.0f, 1.0f, 0.0f), up, 1.0f, 0.0f));
    vertices.Add(QVVertex(QVVector(-1.0f, 1.0f, 0.0f), up, 0.0f, 0.0f));
    // Anticlockwise seen from above.
    QVArray<int32_t> indices(6);
    for (const int32_t index : {0, 1, 2, 0, 2, 3})
        indices.Add(index);
    tile->SetGeometryData(vertices, indices);
    return tile;
}

void AddTilesetModels(const TilesetLook& inLook, std::vector<std::pair<std::string, QVSmartReference<QVGeometry>>>& ioModels)
{
    const std::string p = inLook.mPrefix;
    const auto add = [&ioModels](const std::string& inName, QVSmartReference<QVGeometry> inModel) {
        ioModels.emplace_back(inName + ".qvm", std::move(inModel));
    };
    const auto boxes = [&inLook](const std::string& inName, std::initializer_list<FigureBox> inBoxes) {
        return MakeTilesetBoxes(inName, inLook, inBoxes);
    };
    const FigureBox panel{QVVector(0.0f, 0.0f, 1.5f), QVVector(0.2f, 2.0f, 2.6f), TileHull};
    add(p + ".Wall", boxes(p + ".Wall", {panel}));
    add(p + ".Wall.Stretch", boxes(p + ".Wall.Stretch", {panel}));
    add(p + ".Wall.Bottom", boxes(p + ".Wall.Bottom", {{QVVector(0.0f, 0.0f, 0.1f), QVVector(0.3f, 2.0f, 0.2f), TileTrim}}));
    add(p + ".Wall.Top", boxes(p + ".Wall.Top", {{QVVector(0.0f, 0.0f, 2.9f), QVVector(0.3f, 2.0f, 0.2f), TileTrim}}));
    for (const std::string style : inLook.mStyles)
    {
        const std::string name = p + ".Wall." + style;
        QVSmartReference<QVGeometry> wall =
            boxes(name, {{QVVector(0.0f, 0.0f, 0.0f), QVVector(0.2f, 2.0f, 3.0f), TileHull}});
        if (style != "Plain")
        {
            // The decoration: a lit band on the room side of the tile, a little above its middle.
            QVSmartReference<QVGeometry> band =
                boxes(name + ".Band", {{QVVector(0.12f, 0.0f, 0.1f), QVVector(0.05f, 1.4f, 0.4f), TileLights}});
            band->SetParent(wall.Get());
        }
        add(name, wall);
    }
    // A door frame is the lintel over its cell's whole edge, with a trim band along its foot:
    // the construction lays one on each cell edge of a door, so a two-cell door's frames meet
    // in one lintel over its whole width, and a post at a frame's end would stand in the middle
    // of the doorway. The wall ends beside the opening are its jambs.
    add(p + ".DoorFrame", boxes(p + ".DoorFrame", {{QVVector(0.0f, 0.0f, 2.75f), QVVector(0.3f, 2.0f, 0.5f), TileHull},
                                                  {QVVector(0.0f, 0.0f, 2.53f), QVVector(0.34f, 2.0f, 0.06f), TileTrim}}));
    add(p + ".Corner", boxes(p + ".Corner", {{QVVector(1.0f, 0.0f, 1.5f), QVVector(2.0f, 0.2f, 3.0f), TileHull},
                                            {QVVector(0.0f, 1.0f, 1.5f), QVVector(0.2f, 2.0f, 3.0f), TileHull},
                                            {QVVector(0.2f, 0.2f, 1.5f), QVVector(0.3f, 0.3f, 3.0f), TileTrim}}));
    add(p + ".Floor", boxes(p + ".Floor", {{QVVector(0.0f, 0.0f, -0.05f), QVVector(2.0f, 2.0f, 0.1f), TileHull}}));
    add(p + ".FloorNE", MakeHalfTile(p + ".FloorNE", inLook, true, 0.0f, true));
    add(p + ".FloorNW", MakeHalfTile(p + ".FloorNW", inLook, false, 0.0f, true));
    add(p + ".Ceiling", boxes(p + ".Ceiling", {{QVVector(0.0f, 0.0f, 3.05f), QVVector(2.0f, 2.0f, 0.1f), TileTrim}}));
    add(p + ".CeilingNE", MakeHalfTile(p + ".CeilingNE", inLook, true, 3.0f, false));
    add(p + ".CeilingNW", MakeHalfTile(p + ".CeilingNW", inLook, false, 3.0f, false));
    // Caps: posts covering wall ends; the angled caps share one model.
    const auto post = [&boxes](const std::string& inName, float inSize) {
        return boxes(inName, {{QVVector(0.0f, 0.0f, 1.5f), QVVector(inSize, inSize, 3.0f), TileTrim}});
    };
    add(p + ".Cap360", post(p + ".Cap360", 0.3f));
    add(p + ".InnerCap", post(p + ".InnerCap", 0.2f));
    add(p + ".CapAngle", post(p + ".CapAngle", 0.25f));
    // The solid shapes.
    const std::string physics = p + ".Physics";
    add(physics + ".Wall", boxes(physics + ".Wall", {{QVVector(0.0f, 0.0f, 1.5f), QVVector(0.2f, 2.0f, 3.0f), TileHull}}));
    add(physics + ".DoorFrame", boxes(physics + ".DoorFrame", {{QVVector(0.0f, 0.0f, 2.75f), QVVector(0.3f, 2.0f, 0.5f), TileHull}}));
    add(physics + ".Corner", boxes(physics + ".Corner", {{QVVector(1.0f, 0.0f, 1.5f), QVVector(2.0f, 0.2f, 3.0f), TileHull},
                                                        {QVVector(0.0f, 1.0f, 1.5f), QVVector(0.2f, 2.0f, 3.0f), TileHull}}));
    add(physics + ".Floor", MakeFloorSurface(physics + ".Floor", inLook));
    add(physics + ".FloorNE", MakeHalfTile(physics + ".FloorNE", inLook, true, 0.0f, true));
    add(physics + ".FloorNW", MakeHalfTile(physics + ".FloorNW", inLook, false, 0.0f, true));
    add(physics + ".Ceiling", boxes(physics + ".Ceiling", {{QVVector(0.0f, 0.0f, 3.05f), QVVector(2.0f, 2.0f, 0.1f), TileHull}}));
    add(physics + ".Cap360", post(physics + ".Cap360", 0.3f));
    add(physics + ".CapAngle", post(physics + ".CapAngle", 0.25f));
}

// The ceiling light the editor's modified lights place: a housing with a glowing plate below,
// hanging from the origin; "Light_1" marks where the light sits.
QVSmartReference<QVGeometry> MakeCeilingLight()
{
    QVSmartReference<QVGeometry> housing = MakeNamed(
        "CeilingLight", MakeMaterial({{"Trim", QVVector(0.3f, 0.3f, 0.32f)}, {"Lights", QVVector(1.0f, 0.95f, 0.8f)}}).Get());
    QVArray<FigureBox> boxes(2);
    boxes.Add(FigureBox{QVVector(0.0f, 0.0f, -0.05f), QVVector(0.6f, 0.6f, 0.1f), 0});
    boxes.Add(FigureBox{QVVector(0.0f, 0.0f, -0.12f), QVVector(0.5f, 0.5f, 0.04f), 1});
    MakeBoxesGeometry(*housing, boxes);
    QVSmartReference<QVObject> mark(new QVObject());
    mark->SetName("Light_1");
    mark->SetTranslate(0.0, 0.0, -0.2);
    mark->SetParent(housing.Get());
    return housing;
}

// The elevator at the outpost's entrance, about its origin 3 m above the ground: a pad on the
// ground under it, a mast behind it (toward the outpost) carrying a square ring 3 m above the
// origin, from which the gravity beam hangs, lit on its underside.
QVSmartReference<QVGeometry> MakeElevator()
{
    QVSmartReference<QVGeometry> elevator = MakeNamed(
        "Elevator", MakeMaterial({{"Hull", QVVector(0.42f, 0.45f, 0.5f)}, {"Trim", QVVector(0.2f, 0.24f, 0.3f)},
                                  {"Lights", QVVector(0.5f, 0.9f, 1.0f)}}).Get());
    enum { Hull, Trim, Lights };
    QVArray<FigureBox> boxes(12);
    boxes.Add(FigureBox{QVVector(0.0f, 0.0f, -2.95f), QVVector(5.4f, 5.4f, 0.1f), Trim});
    boxes.Add(FigureBox{QVVector(0.0f, 0.0f, -2.89f), QVVector(4.2f, 4.2f, 0.02f), Lights});
    boxes.Add(FigureBox{QVVector(0.0f, -3.05f, 0.15f), QVVector(0.3f, 0.3f, 6.3f), Hull});
    boxes.Add(FigureBox{QVVector(0.0f, 2.7f, 3.15f), QVVector(5.8f, 0.4f, 0.3f), Hull});
    boxes.Add(FigureBox{QVVector(0.0f, -2.7f, 3.15f), QVVector(5.8f, 0.4f, 0.3f), Hull});
    boxes.Add(FigureBox{QVVector(2.7f, 0.0f, 3.15f), QVVector(0.4f, 5.0f, 0.3f), Hull});
    boxes.Add(FigureBox{QVVector(-2.7f, 0.0f, 3.15f), QVVector(0.4f, 5.0f, 0.3f), Hull});
    boxes.Add(FigureBox{QVVector(0.0f, 2.7f, 2.97f), QVVector(3.0f, 0.2f, 0.06f), Lights});
    boxes.Add(FigureBox{QVVector(0.0f, -2.7f, 2.97f), QVVector(3.0f, 0.2f, 0.06f), Lights});
    boxes.Add(FigureBox{QVVector(2.7f, 0.0f, 2.97f), QVVector(0.2f, 3.0f, 0.06f), Lights});
    boxes.Add(FigureBox{QVVector(-2.7f, 0.0f, 2.97f), QVVector(0.2f, 3.0f, 0.06f), Lights});
    MakeBoxesGeometry(*elevator, boxes);
    return elevator;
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
        {"Crate.qvm", MakeCrate()}, {"Door.qvm", MakeDoor()}, {"XenoDoor.qvm", MakeXenoDoor()}, {"Ball.qvm", MakeBall()},
        {"Pipe.qvm", MakePipe()},   {"Lamp.qvm", MakeLamp()}, {"Panel.qvm", MakePanel()},
        {"Blaster.qvm", MakeBlaster()}, {"Helmet.qvm", MakeHelmet()}, {"JumpBoots.qvm", MakeJumpBoots()},
        {"PowerCell.qvm", MakePowerCell()}, {"BlasterShot.qvm", MakeBlasterShot()}, {"Shuttle.qvm", MakeShuttle()},
        {"GravBike.qvm", MakeGravBike()}, {"GrappleHook.qvm", MakeGrappleHook()},
        {"XenoBuildingHull.qvm", MakeXenoBuildingHull()}, {"DepotHull.qvm", MakeDepotHull()},
        {"Asteroid.qvm", MakeAsteroid()}, {"Outpost.qvm", MakeOutpost()},
        {"Elevator.qvm", MakeElevator()},
    };
    for (const auto& [name, model] : models)
    {
        const std::string path = folder + "/" + name;
        if (!QVWriteModelFile(path.c_str(), *model, version))
            return 1;
        std::printf("%s\n", path.c_str());
    }
    // The interior tilesets' pieces (QVTilesets.lua) and the modified lights' fixture.
    std::vector<std::pair<std::string, QVSmartReference<QVGeometry>>> tilesetModels;
    AddTilesetModels({"Bridge", QVVector(0.42f, 0.45f, 0.5f), QVVector(0.25f, 0.27f, 0.3f), QVVector(0.4f, 0.7f, 1.0f),
                      {"Plain", "Panel", "Vent", "Pipes"}},
                     tilesetModels);
    AddTilesetModels({"Engineering", QVVector(0.5f, 0.45f, 0.35f), QVVector(0.6f, 0.45f, 0.1f),
                      QVVector(1.0f, 0.6f, 0.2f), {}},
                     tilesetModels);
    AddTilesetModels({"XenoHall", QVVector(0.3f, 0.38f, 0.32f), QVVector(0.2f, 0.5f, 0.4f), QVVector(0.3f, 1.0f, 0.7f),
                      {"Plain", "GlyphBand", "GlyphRune"}},
                     tilesetModels);
    tilesetModels.emplace_back("Furniture.CeilingLight.qvm", MakeCeilingLight());
    for (const auto& [name, model] : tilesetModels)
    {
        const std::string path = folder + "/" + name;
        if (!QVWriteModelFile(path.c_str(), *model, version))
            return 1;
        std::printf("%s\n", path.c_str());
    }
    // The walking figures' body parts (QVCharacters.lua).
    const auto walker = MakeBodyParts("Walker", 1.7f, false, QVVector(0.55f, 0.3f, 0.2f), QVVector(0.2f, 0.18f, 0.17f));
    const auto player =
        MakeBodyParts("PlayerCharacter", 1.8f, true, QVVector(0.3f, 0.42f, 0.6f), QVVector(0.16f, 0.17f, 0.2f));
    for (const auto* parts : {&walker, &player})
    {
        for (const auto& [name, model] : *parts)
        {
            const std::string path = folder + "/" + name + ".qvm";
            if (!QVWriteModelFile(path.c_str(), *model, version))
                return 1;
            std::printf("%s\n", path.c_str());
        }
    }
    return 0;
}
