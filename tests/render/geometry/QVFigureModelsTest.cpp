#include "entities/QVObjectCodec.h"
#include "render/geometry/QVGeometry.h"
#include "render/geometry/QVLoadObjectFile.h"
#include "render/geometry/QVRenderObjectCodec.h"
#include "render/materials/QVMaterialEye.h"
#include "render/materials/QVRenderPassIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

// The characters' figures of the default content (scripts/tools/QVMakeModels.cpp): each is made
// of body-part models that QVBodyParts.lua hangs under the character. Put together as they
// hang at rest, a figure stands on the origin as tall as its character, its limbs hold the
// joints their animation moves, and the player's, whose camera sits inside its head at its eyes,
// turns no face toward the eyes near them.
namespace
{
// Where the parts hang, above the feet of a 1.8 m figure (QVBodyParts.lua): the waist (the
// torso's joint), the neck above the waist (the head's), the hips (the legs').
constexpr float kWaist = 0.9f;
constexpr float kNeck = 0.56f;
constexpr float kHip = 0.85f;
// Where the player's eyes are above its feet: the character's camera height less the lift that
// puts the figure's feet on the ground (QVCharacters.lua: CameraOffset 2.1, Lift 0.45).
const QVVector kPlayerEyes(0.0f, 0.0f, 1.65f);
// Nothing that faces the eyes may come closer than this: the head's own faces are about 0.11 m
// away, the shoulders below the eyes 0.2 m.
constexpr float kClearance = 0.18f;

struct Figure
{
    const char* mPrefix;
    float mHeight;
};
const Figure kFigures[] = {{"PlayerCharacter", 1.8f}, {"Walker", 1.7f}};

class QVFigureModelsTest : public testing::Test
{
protected:
    void SetUp() override { QVObjectCodec::Install(&QVRenderObjectCodec::Get()); }
    void TearDown() override { QVObjectCodec::Install(nullptr); }

    static QVSmartReference<QVObject> Load(const std::string& inModel)
    {
        const std::filesystem::path file =
            std::filesystem::path(std::getenv("QV_SOURCE_DIR")) / "content" / "Data" / "Models" / inModel;
        return QVLoadObjectFile(QVString(file.string()));
    }

    // Every triangle of the model's geometries, placed in the figure's frame (the model's root
    // at inOffset), handed to the visitor as three corners.
    static void ForEachTriangle(QVObject& ioModel, const QVVector& inOffset,
                                const std::function<void(const QVVector&, const QVVector&, const QVVector&)>& inVisit)
    {
        ioModel.SetTranslate(inOffset.x, inOffset.y, inOffset.z);
        ioModel.UpdateTransformsAndBounds();
        std::function<void(QVObject&)> walk = [&](QVObject& ioNode) {
            QVGeometry* geometry = ioNode.AsGeometry();
            if (geometry && geometry->GetVertices() && geometry->GetIndices())
            {
                const QVArray<QVVertex>& vertices = *geometry->GetVertices();
                const QVArray<int32_t>& indices = *geometry->GetIndices();
                const QVTransform& place = ioNode.GetOrientation();
                for (int32_t i = 0; i + 2 < indices.GetCount(); i += 3)
                    inVisit(place.Transform(vertices[indices[i]].mPosition), place.Transform(vertices[indices[i + 1]].mPosition),
                            place.Transform(vertices[indices[i + 2]].mPosition));
            }
            for (int32_t c = 0; c < ioNode.GetChildCount(); ++c)
                walk(*ioNode.GetChild(c));
        };
        walk(ioModel);
    }
};

// Put together at rest, the head's top is the figure's height; the legs' bones and the boot's
// sole reach from the hips down to the feet on the origin.
TEST_F(QVFigureModelsTest, EachFigureStandsOnTheOriginAsTallAsItsCharacter)
{
    for (const Figure& figure : kFigures)
    {
        SCOPED_TRACE(figure.mPrefix);
        const float s = figure.mHeight / 1.8f;
        QVSmartReference<QVObject> head = Load(std::string(figure.mPrefix) + "Head.qvm");
        ASSERT_TRUE(head);
        float high = -FLT_MAX;
        ForEachTriangle(*head, QVVector(0.0f, 0.0f, (kWaist + kNeck) * s),
                        [&](const QVVector& a, const QVVector& b, const QVVector& c) {
                            high = std::max({high, a.z, b.z, c.z});
                        });
        EXPECT_NEAR(high, figure.mHeight, 1e-3f);

        QVSmartReference<QVObject> leg = Load(std::string(figure.mPrefix) + "Leg.qvm");
        ASSERT_TRUE(leg);
        QVObject* knee = leg->FindNamed(QVEnum("LegLower"));
        QVObject* foot = knee ? knee->FindNamed(QVEnum("Foot")) : nullptr;
        ASSERT_NE(foot, nullptr);
        const double bones = knee->GetLocalTranslate().Length() + foot->GetLocalTranslate().Length();
        float sole = FLT_MAX;
        ForEachTriangle(*foot->AsGeometry(), QVVector(0.0f, 0.0f, 0.0f),
                        [&](const QVVector& a, const QVVector& b, const QVVector& c) { sole = std::min({sole, a.z, b.z, c.z}); });
        EXPECT_NEAR(kHip * s - bones + sole, 0.0, 1e-3) << "the feet on the origin";
    }
}

// The limbs hold the joints their animation turns, one below the other, and the pelvis the
// node that bobs.
TEST_F(QVFigureModelsTest, TheLimbsHoldTheirJoints)
{
    for (const Figure& figure : kFigures)
    {
        SCOPED_TRACE(figure.mPrefix);
        const struct
        {
            const char* mModel;
            const char* mUpper;
            const char* mLower;
        } limbs[] = {{"Arm.qvm", "ArmLower", "Hand"}, {"Leg.qvm", "LegLower", "Foot"}};
        for (const auto& limb : limbs)
        {
            QVSmartReference<QVObject> model = Load(std::string(figure.mPrefix) + limb.mModel);
            ASSERT_TRUE(model);
            QVObject* upper = model->FindNamed(QVEnum(limb.mUpper));
            ASSERT_NE(upper, nullptr) << limb.mUpper;
            QVObject* lower = upper->FindNamed(QVEnum(limb.mLower));
            ASSERT_NE(lower, nullptr) << limb.mLower;
            // Along +y from their joints, the way their animation aims them.
            EXPECT_GT(upper->GetLocalTranslate().y, 0.2);
            EXPECT_GT(lower->GetLocalTranslate().y, 0.2);
        }
        QVSmartReference<QVObject> pelvis = Load(std::string(figure.mPrefix) + "Pelvis.qvm");
        ASSERT_TRUE(pelvis);
        EXPECT_NE(pelvis->FindNamed(QVEnum("Pelvis")), nullptr);
    }
}

TEST_F(QVFigureModelsTest, ThePlayersFigureTurnsNoFaceTowardItsEyesNearThem)
{
    bool eyesInsideHead = false;
    const auto check = [&](const QVVector& a, const QVVector& b, const QVVector& c) {
        // The winding's normal: the face is drawn (not culled) from where it points.
        const QVVector normal = QVVector::CrossProduct(b.Minus(a), c.Minus(a)).Unit();
        const float ahead = normal.Dot(kPlayerEyes.Minus(a));
        const QVVector centre = a.Plus(b).Plus(c).Times(1.0f / 3.0f);
        float nearest = centre.Minus(kPlayerEyes).Length();
        for (const QVVector& corner : {a, b, c})
            nearest = std::min(nearest, corner.Minus(kPlayerEyes).Length());
        if (ahead < 0.0f && nearest < kClearance)
            eyesInsideHead = true;
        EXPECT_FALSE(ahead > 0.0f && nearest < kClearance) << "a triangle faces the eyes " << nearest << " m from them";
    };
    QVSmartReference<QVObject> head = Load("PlayerCharacterHead.qvm");
    QVSmartReference<QVObject> torso = Load("PlayerCharacterTorso.qvm");
    ASSERT_TRUE(head && torso);
    ForEachTriangle(*head, QVVector(0.0f, 0.0f, kWaist + kNeck), check);
    ForEachTriangle(*torso, QVVector(0.0f, 0.0f, kWaist), check);
    EXPECT_TRUE(eyesInsideHead) << "the figure has a head around its eyes";
}

// The walker's head carries its eyes: the part "Eye" loads with an eye material (drawn by the
// eye pass alone), its patch turned out of the face (+y) before the visor, its eye plane
// spanning -0.66 to 0.66 across. The player's head, seen from inside, has none.
TEST_F(QVFigureModelsTest, TheWalkersHeadLoadsWithEyesBeforeItsVisor)
{
    QVSmartReference<QVObject> walker = Load("WalkerHead.qvm");
    QVSmartReference<QVObject> player = Load("PlayerCharacterHead.qvm");
    ASSERT_TRUE(walker && player);
    EXPECT_EQ(player->FindNamed(QVEnum("Eye")), nullptr);
    QVObject* node = walker->FindNamed(QVEnum("Eye"));
    ASSERT_NE(node, nullptr);
    QVGeometry* eyes = node->AsGeometry();
    ASSERT_NE(eyes, nullptr);
    QVMaterialEye* material = eyes->GetMaterial() ? eyes->GetMaterial()->AsMaterialEye() : nullptr;
    ASSERT_NE(material, nullptr) << "the part named Eye became an eye when loaded";
    ASSERT_EQ(material->GetPasses().GetCount(), 1);
    EXPECT_EQ(material->GetPasses()[0], QV_PASS_EYE);
    EXPECT_GT(eyes->GetLocalTranslate().y, 0.12) << "before the visor";

    float lowest = 1.0f;
    float highest = -1.0f;
    for (const QVVertex& vertex : *eyes->GetVertices())
    {
        lowest = std::min(lowest, vertex.mTexCoord0[0]);
        highest = std::max(highest, vertex.mTexCoord0[0]);
    }
    EXPECT_NEAR(lowest, -0.66f, 1e-4f);
    EXPECT_NEAR(highest, 0.66f, 1e-4f);
    int facingOut = 0;
    ForEachTriangle(*eyes, QVVector(0.0f, 0.0f, 0.0f), [&](const QVVector& a, const QVVector& b, const QVVector& c) {
        // The winding's normal points to where the face is drawn from.
        const QVVector normal = QVVector::CrossProduct(b.Minus(a), c.Minus(a));
        facingOut += normal.y > 0.0f ? 1 : 0;
    });
    EXPECT_EQ(facingOut, 2) << "both triangles are drawn seen from before the face";
}
} // namespace
