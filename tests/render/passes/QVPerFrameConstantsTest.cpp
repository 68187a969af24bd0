/*
 * Checks how a scene, its settings and a target size become the per-frame constant image that
 * shaders read. The fixture builds a light list and keeps the scene pointing at it; each test sets
 * the rest of the scene, fills an image and inspects the result. One test compares the image with
 * bytes written at fixed offsets, so a moved field fails there. The others read single fields to
 * pin down the rules for the menu camera, blur, star choice, light limit and a missing scene.
 */
#include "render/lights/QVLight.h"
#include "render/passes/QVConstantImage.h"
#include "render/passes/QVPerFrameConstants.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <vector>

namespace
{
class QVPerFrameConstantsTest : public testing::Test
{
protected:
    // Appends a light, so its index in the scene is the number of lights added before it. The
    // world transform is updated after the translation is set, so that it takes the new place in.
    // The fixture keeps the light alive; the returned pointer is only for further changes, such as
    // setting a parameter.
    QVLight* AddLight(int32_t inType, double inX, double inY, double inZ, const QVVector& inColor, double inRange)
    {
        QVSmartReference<QVLight> light(new QVLight());
        light->SetType(inType);
        light->SetTranslate(inX, inY, inZ);
        light->SetColor(inColor.x, inColor.y, inColor.z);
        light->SetRange(inRange);
        light->UpdateWorldTransform();
        mLights.push_back(light);
        mPointers.push_back(light.Get());
        // Set again after every push, because a growing vector may move its elements and leave the
        // old pointer dangling.
        mScene.mpLights = mPointers.data();
        mScene.mLightCount = static_cast<int32_t>(mPointers.size());
        return light.Get();
    }

    // Gives each element its own value, so a swapped row and column shows: with base 1, [0][1] is
    // 2 and [1][0] is 5.
    static QVMatrix Matrix(float inBase)
    {
        QVMatrix matrix;
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                matrix.m[row][column] = inBase + static_cast<float>(row * 4 + column);
        return matrix;
    }

    // Owns the lights, while mPointers lists the same ones in the same order as the plain array
    // the scene takes.
    std::vector<QVSmartReference<QVLight>> mLights;
    std::vector<QVLight*> mPointers;
    QVPerFrameSceneData mScene;
};
} // namespace

TEST_F(QVPerFrameConstantsTest, ImageMatchesTheLayoutByteForByte)
{
    mScene.mView = Matrix(1.0f);
    mScene.mProjection = Matrix(100.0f);
    mScene.mMenuView = Matrix(200.0f);
    mScene.mMenuProjection = Matrix(300.0f);
    mScene.mCameraPosition = QVPreciseVector(1.5, -2.5, 3.5);
    mScene.mBlurIn = QVBlurValues{0.1f, 0.2f, 5.0f, 50.0f};
    mScene.mBlurOut = QVBlurValues{0.0f, 0.5f, 6.0f, 60.0f};
    mScene.mForceBlur = true;
    // The order matters: light i has its record at 320 + 64 * i, so these six start at 320, 384,
    // 448, 512, 576 and 640.
    AddLight(QV_LIGHT_AMBIENT, 9, 9, 9, QVVector(0.1f, 0.2f, 0.3f), 5.0);
    QVLight* point = AddLight(QV_LIGHT_POINT, 1, 2, 3, QVVector(1.0f, 0.5f, 0.25f), 20.0);
    point->SetParameter(0.75f);
    AddLight(QV_LIGHT_STAR, 100, 0, 0, QVVector(2.0f, 2.0f, 2.0f), 1e9);
    AddLight(QV_LIGHT_DIRECTION, 0, 0, 0, QVVector(0.5f, 0.5f, 0.5f), 7.0);
    AddLight(QV_LIGHT_AMBIENT, 0, 0, 0, QVVector(0.2f, 0.2f, 0.2f), 0.0);
    // The same distance as the first star: the earlier one stays the star.
    AddLight(QV_LIGHT_STAR, 0, -100, 0, QVVector(1.0f, 1.0f, 1.0f), 1e9);

    QVPerFrameSettings settings;
    settings.mElapsedTime = 12.5f;
    settings.mBlurStep = 2;
    settings.mBloomRadius = 0.05f;
    settings.mBloomMult = 2.0f;
    settings.mRenderOptionFactors[1] = 0.5f;
    settings.mRenderOptions[0] = true;
    settings.mRenderOptions[3] = true;

    auto image = std::make_unique<QVPerFrameConstants>();
    // Fills the image with a non-zero pattern first, so a zero expected below has to be written by
    // the fill and cannot be left over from fresh memory.
    std::memset(static_cast<void*>(image.get()), 0xCD, sizeof(QVPerFrameConstants));
    QVFillPerFrameConstants(*image, mScene, settings, false, 640.0f, 480.0f, 0.0f);

    // The expected bytes start from the old contents: record slots past the list keep them.
    QVConstantImage expected(image.get(), sizeof(QVPerFrameConstants));
    // Worked out here again instead of read from the scene. After transposing, view[0][1] = 2 lies
    // at byte 16 and view[1][0] = 5 at byte 4.
    float view[4][4];
    float projection[4][4];
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
        {
            view[row][column] = 1.0f + static_cast<float>(row * 4 + column);
            projection[row][column] = 100.0f + static_cast<float>(row * 4 + column);
        }
    expected.Transposed(0, view);
    expected.Transposed(64, projection);
    expected.Floats(128, {1.5f, -2.5f, 3.5f, 1.0f});
    expected.Floats(144, {640.0f, 480.0f, 0.0f, 1.0f});
    expected.Floats(160, {12.5f, 24353454.0f, 2.0f});
    expected.Int(172, 1);
    // Step 2 takes the second radii.
    expected.Floats(176, {0.2f, 5.0f, 50.0f, 0.5f, 6.0f, 60.0f, 0.05f, 2.0f});
    // Sum of the two ambient colours: 0.1 + 0.2, 0.2 + 0.2 and 0.3 + 0.2.
    expected.Floats(208, {0.3f, 0.4f, 0.5f, 1.0f});
    const float w = 640.0f;
    const float h = 480.0f;
    // Written as a product with 1 / w, not as 50 / w: the two can round differently in the last
    // bit, and the comparison is byte for byte.
    expected.Floats(224, {-50.0f * (1 / w), -50.0f * (1 / h), 50.0f * (1 / w), 50.0f * (1 / h)});
    expected.Floats(240, {-2.0f * (1 / w), -2.0f * (1 / h), 2.0f * (1 / w), 2.0f * (1 / h)});
    expected.Floats(256, {8.0f * (1 / w), 8.0f * (1 / h), -4.0f * (1 / w), -4.0f * (1 / h)});
    expected.Floats(272, {1.0f, -1.0f, 0.25f, -0.25f});
    expected.Floats(288, {1 / w, 1 / h, 0.75f, 0.166f, 0.0f, 8.0f, 0.125f, 0.05f});
    // Ambient: zero record with 1.0 in the three fourth places.
    expected.Floats(320, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0});
    // Point light: position, forward (the identity's second row), colour, range, parameter, kind 0.
    expected.Floats(384, {1, 2, 3, 1, 0, 1, 0, 1, 1.0f, 0.5f, 0.25f, 1, 20.0f, 0.75f, 0.0f});
    // Star: range as a float, the unset parameter, kind 1.
    expected.Floats(448, {100, 0, 0, 1, 0, 1, 0, 1, 2, 2, 2, 1, 1e9f, -FLT_MAX, 1.0f});
    // Direction: infinite range, kind 2.
    expected.Floats(512, {0, 0, 0, 1, 0, 1, 0, 1, 0.5f, 0.5f, 0.5f, 1, FLT_MAX, -FLT_MAX, 2.0f});
    // An ambient light keeps its place in the list although its colour goes into the sum, so the
    // star after it stays at 640.
    expected.Floats(576, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0});
    expected.Floats(640, {0, -100, 0, 1, 0, 1, 0, 1, 1, 1, 1, 1, 1e9f, -FLT_MAX, 1.0f});
    // The first byte after 200 light records: 320 + 200 * 64 = 13120.
    expected.Floats(13120, {1.0f, 0.0f, 0.5f, 0.0f});
    // Each option flag takes four bytes; options 0 and 3 were switched on, giving 1, 0, 0, 1.
    expected.Int(13136, 1);
    expected.Int(13140, 0);
    expected.Int(13144, 0);
    expected.Int(13148, 1);
    expected.ExpectEqual(image.get(), sizeof(QVPerFrameConstants));
}

TEST_F(QVPerFrameConstantsTest, HUDFlagBlurStepsAndStarIndexRules)
{
    mScene.mView = Matrix(1.0f);
    mScene.mMenuView = Matrix(200.0f);
    mScene.mMenuProjection = Matrix(300.0f);
    auto image = std::make_unique<QVPerFrameConstants>();
    QVPerFrameSettings settings;
    // A value no light list here would give, so it shows whether the fill touched the index.
    image->mStarLightIndex = 7.0f;

    // The HUD flag takes the menu pair of the same camera; step 1 the first radii; a frame
    // without star lights leaves the star index as it was.
    mScene.mBlurIn = QVBlurValues{0.1f, 0.2f, 0.0f, 0.0f};
    mScene.mBlurOut = QVBlurValues{0.0f, 0.0f, 0.0f, 0.0f};
    QVFillPerFrameConstants(*image, mScene, settings, true, 64.0f, 32.0f, 0.0f);
    EXPECT_EQ(image->mView[0], 200.0f);
    // Element [1][0] of the menu view, 200 + 4, which also shows that the matrix is stored
    // transposed.
    EXPECT_EQ(image->mView[1], 204.0f);
    EXPECT_EQ(image->mProjection[0], 300.0f);
    EXPECT_EQ(image->mBlurIn[0], 0.1f);
    EXPECT_EQ(image->mBlurOutActive, 0);
    EXPECT_EQ(image->mStarLightIndex, 7.0f);
    EXPECT_EQ(image->mBloomRadius, 0.03f);
    EXPECT_EQ(image->mBloomMult, 1.0f);

    // A blur-out first radius of 0 and second of 0.5 still blurs out.
    mScene.mBlurOut = QVBlurValues{0.0f, 0.5f, 0.0f, 0.0f};
    AddLight(QV_LIGHT_STAR, 0, 0, 50, QVVector(), 0.0);
    AddLight(QV_LIGHT_STAR, 0, 0, 10, QVVector(), 0.0);
    QVFillPerFrameConstants(*image, mScene, settings, false, 64.0f, 32.0f, 0.0f);
    EXPECT_EQ(image->mBlurOutActive, 1);
    EXPECT_EQ(image->mView[0], 1.0f);
    // The star at distance 10 beats the one at 50, although it was added later; the index counts
    // from 0.
    EXPECT_EQ(image->mStarLightIndex, 1.0f);
}

// Each light's x and range equal its index, so record 199 can be recognised as the last one
// written.
TEST_F(QVPerFrameConstantsTest, AtMostTwoHundredLightsAreWritten)
{
    for (int i = 0; i < 250; ++i)
        AddLight(i < 200 ? QV_LIGHT_POINT : QV_LIGHT_AMBIENT, i, 0, 0, QVVector(1, 1, 1), static_cast<double>(i));
    // The 50 ambient lights past the 200th add nothing.
    auto image = std::make_unique<QVPerFrameConstants>();
    QVFillPerFrameConstants(*image, mScene, QVPerFrameSettings(), false, 8.0f, 8.0f, 0.0f);
    EXPECT_EQ(image->mLights[199].mPosition.x, 199.0f);
    EXPECT_EQ(image->mLights[199].mRange, 199.0f);
    // Would be 50 if the ambient lights past the limit were still summed.
    EXPECT_EQ(image->mAmbient.x, 0.0f);
    EXPECT_EQ(image->mForceBlur, 0.0f);
}

// Works on the shared image, not on one of its own, so the two values set here remain in it after
// the test.
TEST_F(QVPerFrameConstantsTest, NullSceneChangesNothing)
{
    QVPerFrameConstants& image = QVGetPerFrameConstants();
    image.mElapsedTime = 3.0f;
    image.mTargetSize.x = 11.0f;
    // The size passed differs from the 11 stored above, so a fill that went ahead would show.
    QVUpdatePerFrameConstants(nullptr, nullptr, false, 100.0f, 100.0f, 0.0f);
    EXPECT_EQ(image.mElapsedTime, 3.0f);
    EXPECT_EQ(image.mTargetSize.x, 11.0f);
}
