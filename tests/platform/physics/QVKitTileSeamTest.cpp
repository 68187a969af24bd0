#include "QVKitCharacterRig.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// A floor laid from separate 2 x 2 m tiles, each its own welded mesh (with the kit's triangle
// margin) on its own fixed body, as an interior lays its floor pieces: two tiles across
// (x from -2 to 2) and eight along (y from -8 to 8), each a top face (two triangles) at z = 0.
// (Closed 0.1 m slabs, the floors' shape before, stop the character dead at the first edge.)
class QVKitTileSeamRig : public QVKitCharacterRig
{
protected:
    void LayTiles()
    {
        mpWorld->RemoveBody(mpGround);
        for (int row = 0; row < 8; ++row)
            for (int column = 0; column < 2; ++column)
            {
                QVKitShape* shape = MakeTop();
                shape->WeldSelf();
                mShapes.push_back(shape);
                const QVKitVec3 centre{static_cast<float>(column) * 2.0f - 1.0f, static_cast<float>(row) * 2.0f - 7.0f, 0.0f};
                mpWorld->AddBody(MakeBody(shape, centre, QVKitMotion::Fixed, 1));
            }
    }

    // The tile's top face, anticlockwise seen from above.
    static QVKitShape* MakeTop()
    {
        const float vertices[] = {-1.0f, -1.0f, 0.0f, 1.0f, -1.0f, 0.0f, 1.0f, 1.0f, 0.0f, -1.0f, 1.0f, 0.0f};
        const int32_t indices[] = {0, 1, 2, 0, 2, 3};
        return QVKitShape::CreateMesh(vertices, 4, 12, indices, 2, 12);
    }

    // The character walks forward (+y) for a second from its feet's start, along the seam
    // between the two columns of tiles (x = 0, over the corners where four tiles meet) or
    // along the middle of one column (x = 1, over the edges between its tiles): how far it got,
    // and the slowest it went once up to speed.
    void Walk(float inX, float& outTravelled, float& outSlowest)
    {
        MakeCharacter({inX, -7.0f, 0.2f});
        ASSERT_TRUE(Settle());
        const float startY = mpCharacter->GetBody()->GetPosition().y;
        outSlowest = 1e9f;
        for (int step = 0; step < 60; ++step)
        {
            Drive(0.0f, 1.0f);
            if (step >= 20)
                outSlowest = std::min(outSlowest, mpCharacter->GetLinearVelocity().y);
        }
        outTravelled = mpCharacter->GetBody()->GetPosition().y - startY;
    }
};
} // namespace

// A character walks over the seams of welded floor tiles as over one floor: up to its speed and
// never held back where tiles meet, whether it crosses their edges or walks along a seam over
// the corners where four meet.
TEST_F(QVKitTileSeamRig, ACharacterWalksOverTheSeamsOfWeldedFloorTiles)
{
    LayTiles();
    const float speed = mpContext->GetParams().mOnGround.mSpeed;
    for (const float x : {1.0f, 0.0f})
    {
        SCOPED_TRACE(x);
        float travelled = 0.0f, slowest = 0.0f;
        Walk(x, travelled, slowest);
        EXPECT_GT(slowest, 0.95f * speed) << "held back at a seam";
        EXPECT_GT(travelled, 0.75f * speed);
        mpWorld->RemoveBody(mpCharacter->GetBody());
        mpCharacter->Destroy();
        mpCharacter = nullptr;
    }
}
