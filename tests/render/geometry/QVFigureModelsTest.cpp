#include "entities/QVObjectCodec.h"
#include "render/geometry/QVGeometry.h"
#include "render/geometry/QVLoadObjectFile.h"
#include "render/geometry/QVRenderObjectCodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cstdlib>
#include <filesystem>

// The characters' figures of the default content (scripts/tools/QVMakeModels.cpp): a figure
// stands on the origin, as tall as its character, and the player's, whose camera sits inside
// its head at its eyes, turns no face toward the eyes near them.
namespace
{
// Where the player's eyes are in its figure: the character's camera height less the lift that
// puts the figure's feet on the ground (QVCharacters.lua: CameraOffset 2.1, Offset3D 0.45).
const QVVector kPlayerEyes(0.0f, 0.0f, 1.65f);
// Nothing that faces the eyes may come closer than this: the head's own faces are about 0.11 m
// away, the shoulders below the eyes 0.2 m.
constexpr float kClearance = 0.18f;

class QVFigureModelsTest : public testing::Test
{
protected:
    void SetUp() override { QVObjectCodec::Install(&QVRenderObjectCodec::Get()); }
    void TearDown() override { QVObjectCodec::Install(nullptr); }

    static QVSmartReference<QVObject> Load(const char* inModel)
    {
        const std::filesystem::path file =
            std::filesystem::path(std::getenv("QV_SOURCE_DIR")) / "content" / "Data" / "Models" / inModel;
        return QVLoadObjectFile(QVString(file.string()));
    }
};

TEST_F(QVFigureModelsTest, EachFigureStandsOnTheOriginAsTallAsItsCharacter)
{
    struct Case
    {
        const char* mModel;
        float mHeight;
    };
    for (const Case& test : {Case{"PlayerCharacter.qvm", 1.8f}, Case{"Walker.qvm", 1.7f}})
    {
        SCOPED_TRACE(test.mModel);
        QVSmartReference<QVObject> model = Load(test.mModel);
        QVGeometry* geometry = model ? model->AsGeometry() : nullptr;
        ASSERT_NE(geometry, nullptr);
        ASSERT_NE(geometry->GetVertices(), nullptr);
        float low = FLT_MAX, high = -FLT_MAX;
        for (const QVVertex& vertex : *geometry->GetVertices())
        {
            low = std::min(low, vertex.mPosition.z);
            high = std::max(high, vertex.mPosition.z);
        }
        EXPECT_NEAR(low, 0.0f, 1e-4f) << "the feet on the origin";
        // The player's figure, without neck or visor, is as tall: its head is the top.
        EXPECT_NEAR(high, test.mHeight, 1e-3f);
    }
}

TEST_F(QVFigureModelsTest, ThePlayersFigureTurnsNoFaceTowardItsEyesNearThem)
{
    QVSmartReference<QVObject> model = Load("PlayerCharacter.qvm");
    QVGeometry* geometry = model ? model->AsGeometry() : nullptr;
    ASSERT_NE(geometry, nullptr);
    const QVArray<QVVertex>& vertices = *geometry->GetVertices();
    const QVArray<int32_t>& indices = *geometry->GetIndices();
    ASSERT_GT(indices.GetCount(), 0);
    bool eyesInsideHead = false;
    for (int32_t i = 0; i + 2 < indices.GetCount(); i += 3)
    {
        const QVVector a = vertices[indices[i]].mPosition, b = vertices[indices[i + 1]].mPosition,
                       c = vertices[indices[i + 2]].mPosition;
        // The winding's normal: the face is drawn (not culled) from where it points.
        const QVVector normal = QVVector::CrossProduct(b.Minus(a), c.Minus(a)).Unit();
        const float ahead = normal.Dot(kPlayerEyes.Minus(a));
        const QVVector centre = a.Plus(b).Plus(c).Times(1.0f / 3.0f);
        float nearest = centre.Minus(kPlayerEyes).Length();
        for (const QVVector& corner : {a, b, c})
            nearest = std::min(nearest, corner.Minus(kPlayerEyes).Length());
        if (ahead < 0.0f && nearest < kClearance)
            eyesInsideHead = true;
        EXPECT_FALSE(ahead > 0.0f && nearest < kClearance)
            << "triangle " << i / 3 << " faces the eyes " << nearest << " m from them";
    }
    EXPECT_TRUE(eyesInsideHead) << "the figure has a head around its eyes";
}
} // namespace
