// The terrain stub: which quarter of the coarser node it stands for, how it maps points into
// that node, and how it goes away.

#include "QVTerrainTestPlanet.h"

#include "planets/terrain/QVTerrainStub.h"

#include <gtest/gtest.h>

namespace
{
// A coarser node that records the point it is asked about.
class QVRecordingTerrainNode : public QVTerrainNode
{
public:
    float GetHeightAt(float inA, float inB) override
    {
        mA = inA;
        mB = inB;
        return 7.0f;
    }
    QVTerrainSample GetSurfaceSample(float inA, float inB) override
    {
        mA = inA;
        mB = inB;
        QVTerrainSample sample;
        sample.mOffset = QVPreciseVector(1.0, 2.0, 3.0);
        return sample;
    }
    QVTerrainSample GetGridSample(int32_t inX, int32_t inY) override
    {
        mA = static_cast<float>(inX);
        mB = static_cast<float>(inY);
        return {};
    }
    int32_t GetPriority() override
    {
        ++mPriorityCalls;
        return 5;
    }

    float mA = -1.0f;
    float mB = -1.0f;
    int32_t mPriorityCalls = 0;
};

class QVTerrainStubTest : public ::testing::Test
{
protected:
    QVTerrainStubTest()
    {
        mrNode = new QVRecordingTerrainNode();
        mrNode->SetPlanet(mPlanet.GetDef(), mPlanet.GetPlanet());
        mrNode->SetFace(3);
        mrNode->SetDepth(2);
        mrNode->SetOwnLODLevel(8);
        mrOwner = new QVTerrainNode();
        mrOwner->SetPlanet(mPlanet.GetDef(), mPlanet.GetPlanet());
        mrOwner->SetFace(0);
        mrOwner->SetDepth(3);
    }

    // A stub beside the owner on its left side, as the end of a detail update makes it.
    QVTerrainStub* MakeStub(int32_t inAligned, int32_t inRotation)
    {
        QVTerrainStub* stub = new QVTerrainStub(inAligned, mrOwner.Get(), mrNode.Get(), inRotation);
        mrOwner->SetNeighbor(NEIGHBOR_LEFT, stub, inRotation);
        return stub;
    }

    QVTerrainTestPlanet mPlanet{2000.0};
    QVSmartReference<QVRecordingTerrainNode> mrNode;
    QVSmartReference<QVTerrainNode> mrOwner;
};
} // namespace

// Every aligned quadrant under every rotation: the quarter the stub stands for, and where the
// corners (0, 0) and (1, 1) of the stub land in the coarser node.
TEST_F(QVTerrainStubTest, StandsForTheRotatedQuadrant)
{
    // Rotation 1 maps 0, 1, 2, 3 to 2, 0, 3, 1; rotation 2 to 3, 2, 1, 0; rotation 3 to 1, 3, 0, 2.
    const int32_t expected[4][4] = {{0, 1, 2, 3}, {2, 0, 3, 1}, {3, 2, 1, 0}, {1, 3, 0, 2}};
    for (int32_t rotation = 0; rotation < 4; ++rotation)
    {
        for (int32_t aligned = 0; aligned < 4; ++aligned)
        {
            SCOPED_TRACE("aligned " + std::to_string(aligned) + " rotation " + std::to_string(rotation));
            QVTerrainStub* stub = MakeStub(aligned, rotation);
            const int32_t quadrant = expected[rotation][aligned];
            EXPECT_EQ(stub->GetQuadrant(), quadrant);
            EXPECT_EQ(stub->GetParent(), mrNode.Get());
            EXPECT_EQ(stub->GetDepth(), 3);
            EXPECT_EQ(stub->GetFace(), 3);
            EXPECT_EQ(stub->GetStoodInNode(), mrNode.Get());
            EXPECT_EQ(stub->GetOwner(), mrOwner.Get());

            const float a0 = (quadrant & 1) ? 0.5f : 0.0f;
            const float b0 = (quadrant & 2) ? 0.5f : 0.0f;
            EXPECT_EQ(stub->GetHeightAt(0.0f, 0.0f), 7.0f);
            EXPECT_EQ(mrNode->mA, a0);
            EXPECT_EQ(mrNode->mB, b0);
            stub->GetHeightAt(1.0f, 1.0f);
            EXPECT_EQ(mrNode->mA, a0 + 0.5f);
            EXPECT_EQ(mrNode->mB, b0 + 0.5f);
            stub->GetHeightAt(0.5f, 0.25f);
            EXPECT_EQ(mrNode->mA, a0 + 0.25f);
            EXPECT_EQ(mrNode->mB, b0 + 0.125f);

            // The sample comes rebased from the coarser node's origin onto the stub's.
            const QVTerrainSample sample = stub->GetSurfaceSample(0.0f, 1.0f);
            EXPECT_EQ(mrNode->mA, a0);
            EXPECT_EQ(mrNode->mB, b0 + 0.5f);
            const QVPreciseVector offset =
                QVPreciseVector(1.0, 2.0, 3.0).Plus(mrNode->GetOrigin()).Minus(stub->GetOrigin());
            EXPECT_EQ(sample.mOffset.x, offset.x);
            EXPECT_EQ(sample.mOffset.y, offset.y);
            EXPECT_EQ(sample.mOffset.z, offset.z);

            // Queries of its own that a stub answers without the node's heightfield.
            EXPECT_EQ(stub->GetPriority(), 0);
            EXPECT_FALSE(stub->NeedsPhysics());
            EXPECT_FALSE(stub->UpdateLOD(0));
            EXPECT_EQ(stub->GetLODLevel(), 8);
            stub->RemoveStubs();
        }
    }
    EXPECT_EQ(mrNode->mPriorityCalls, 16);
    EXPECT_EQ(mrNode->GetChildCount(), 0);
    EXPECT_EQ(mPlanet.mReports.GetTexts(), std::vector<std::string>());
}

// However a stub ends, it leaves the coarser node's children and its owner's links, and the
// one left behind never reaches a freed object (the address sanitizer watches).
TEST_F(QVTerrainStubTest, GoesAwayFromBothSides)
{
    enum class End
    {
        RemoveStubs,
        Replaced,
        OwnerMarked,
        OwnerFreed,
        NodeFreed,
    };
    for (End end : {End::RemoveStubs, End::Replaced, End::OwnerMarked, End::OwnerFreed, End::NodeFreed})
    {
        SCOPED_TRACE(static_cast<int>(end));
        QVSmartReference<QVTerrainNode> other(new QVTerrainNode());
        QVSmartReference<QVRecordingTerrainNode> node(new QVRecordingTerrainNode());
        node->SetPlanet(mPlanet.GetDef(), mPlanet.GetPlanet());
        node->SetFace(1);
        QVSmartReference<QVTerrainNode> owner(new QVTerrainNode());
        owner->SetPlanet(mPlanet.GetDef(), mPlanet.GetPlanet());
        QVTerrainStub* stub = new QVTerrainStub(1, owner.Get(), node.Get(), 2);
        owner->SetNeighbor(NEIGHBOR_TOP, stub, 2);
        ASSERT_EQ(node->GetChildCount(), 1);

        switch (end)
        {
        case End::RemoveStubs: node->RemoveStubs(); break;
        case End::Replaced:
            owner->SetNeighbor(NEIGHBOR_TOP, other.Get(), 0);
            other->SetNeighbor(NEIGHBOR_BOTTOM, owner.Get(), 0);
            break;
        case End::OwnerMarked: owner->MarkForRemoval(true); break;
        case End::OwnerFreed: owner = nullptr; break;
        case End::NodeFreed: node = nullptr; break;
        }
        if (node)
        {
            EXPECT_EQ(node->GetChildCount(), 0);
        }
        if (owner)
        {
            EXPECT_EQ(owner->GetNeighbor(NEIGHBOR_TOP).node, end == End::Replaced ? other.Get() : nullptr);
        }
    }
    EXPECT_EQ(mPlanet.mReports.GetTexts(), std::vector<std::string>());
}

// A stub told to forget a node that is not its owner reports it and stays linked; the grid
// queries, which only real nodes answer, report as well.
TEST_F(QVTerrainStubTest, ReportsWrongUse)
{
    QVTerrainStub* stub = MakeStub(0, 0);
    QVSmartReference<QVTerrainNode> stranger(new QVTerrainNode());
    stub->RemoveNeighbor(stranger.Get());
    EXPECT_TRUE(mPlanet.mReports.Contains("Assertion failed: apNeighbor == mpOwner"));
    EXPECT_EQ(stub->GetOwner(), mrOwner.Get());
    EXPECT_EQ(mrOwner->GetNeighbor(NEIGHBOR_LEFT).node, stub);
    EXPECT_EQ(mrNode->GetChildCount(), 1);

    mPlanet.mReports.Clear();
    EXPECT_EQ(stub->GetGridHeight(1, 1), 0.0f);
    stub->GetGridSample(1, 1);
    EXPECT_EQ(mrNode->mA, 0.0f);
    EXPECT_EQ(mrNode->mB, 0.0f);
    EXPECT_EQ(mPlanet.mReports.GetCount(), 2u);
    EXPECT_TRUE(mPlanet.mReports.Contains("Assertion failed: 0"));
}
