#include "QVTerrainLeafSet.h"

#include "common/QVTestSupport.h"
#include "planets/QVTerrainUtil.h"
#include "render/context/QVRenderMessages.h"

#include <thread>

namespace
{
class QVTerrainNodeThreads : public QVTerrainLeafSet
{
};
} // namespace

// The render thread fills the heightfield while the generation side retries stage 1: the node
// waits until the cells are complete and then builds from all of them (the heightfield's lock
// orders the two sides).
TEST_F(QVTerrainNodeThreads, StageOneWaitsForTheRenderThreadsFillAndSeesItWhole)
{
    BuildUniformCube(1, 5);
    QVTerrainNode* leaf = CubeLeaf(4, 1, 1);
    leaf->ResetGeneration(0);
    leaf->StepGeneration(0);
    std::vector<QVMessage*> requests = TakeMessages(mRender, QV_MSG_GENERATE_PLANET_HEIGHTMAP);
    ASSERT_EQ(requests.size(), 1u);

    std::thread render([&requests] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        FillRequest(*requests[0]);
    });
    const bool built = QVWaitUntil([leaf] {
        leaf->StepGeneration(1);
        return leaf->GetGenerationStage() == 2;
    });
    render.join();
    ReleaseAll(requests);
    ASSERT_TRUE(built);

    const int32_t m = leaf->GetRowWidth() - 1;
    ASSERT_EQ(m, 16);
    for (const auto& [c, r] : {std::pair{0, 0}, std::pair{m, m}, std::pair{3, 5}})
    {
        const double u = leaf->GetU0() + (leaf->GetU1() - leaf->GetU0()) * (static_cast<float>(c) / m);
        const double v = leaf->GetV0() + (leaf->GetV1() - leaf->GetV0()) * (static_cast<float>(r) / m);
        QVPreciseVector direction;
        QVTerrainUtil::TransformFaceToUnitSpherePoint(u, v, leaf->GetFace(), direction);
        EXPECT_FLOAT_EQ(leaf->GetGridHeight(c, r), static_cast<float>(Height(direction)));
        const QVPreciseVector& world = leaf->GetPositions()->At(c, r);
        EXPECT_NEAR(world.Length(), mrDef->GetRadius() + static_cast<float>(Height(direction)), 1e-6);
    }
}
