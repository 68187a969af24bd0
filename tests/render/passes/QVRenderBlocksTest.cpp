// The small render-side blocks: texture pool, render texture, result text, selective node and
// menu view.
#include "entities/QVFrustumPlanes.h"
#include "platform/shader/QVShaderResult.h"
#include "render/QVRenderTexture.h"
#include "render/QVResultText.h"
#include "render/QVTexturePool.h"
#include "render/lights/QVLight.h"
#include "render/lights/QVLightSceneHooks.h"
#include "render/views/QVMenuView.h"
#include "render/views/QVSelectiveRenderNode.h"
#include "runtime/QVErrorReporter.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Counts its deletions, so the pool's ownership shows.
class QVCountedTexture : public QVTexture
{
public:
    // The counter is borrowed, so it has to outlive every texture, including those a pool deletes
    // in its destructor. The tests declare it outside the pool's scope for that reason.
    explicit QVCountedTexture(int* ioDeleted) : mpDeleted(ioDeleted) {}
    ~QVCountedTexture() override { ++*mpDeleted; }

private:
    int* mpDeleted;
};

// Init only stores the size and ignores the renderer, so the ready flag can be tested without a
// device.
class QVTestRenderTexture : public QVRenderTexture
{
public:
    void Init(QVRenderer&, const QVVector& inSize) override { SetSize(inSize); }
};

// Records the lights that reach it and the order of collection.
class QVRecordingNode : public QVObject
{
public:
    QVRecordingNode(std::vector<QVRecordingNode*>* ioOrder = nullptr) : mpOrder(ioOrder) {}
    // Every call is recorded, repeats and null included, so the length of mLights counts the
    // forwarded calls.
    void AddLight(QVLight* inLight, bool) override { mLights.push_back(inLight); }
    void Collect(QVRenderCollector*, const QVFrustumPlanes&) override
    {
        // Without an order list a node still accepts Collect but records nothing, which suits the
        // tests that look only at lights.
        if (mpOrder)
            mpOrder->push_back(this);
    }

    std::vector<QVLight*> mLights;
    // Shared by several nodes, so the sequence of their Collect calls can be read from one list.
    std::vector<QVRecordingNode*>* mpOrder;
};

// Gives every light the id of a room as its holder view, as a room view's light walk does.
class QVRoomHooks : public QVLightSceneHooks
{
public:
    // The same id is given for every light and the light itself is not read.
    QVID GetHolderViewID(QVLight*) override { return QVID(77); }
    void RegisterLight(QVSceneView*, QVLight*) override {}
    void UnregisterLight(QVSceneView*, QVLight*) override {}
};
} // namespace

TEST(QVTexturePool, KeepsTexturesBySizeUntilItDies)
{
    int deleted = 0;
    {
        QVTexturePool pool;
        QVTexture* small1 = new QVCountedTexture(&deleted);
        QVTexture* small2 = new QVCountedTexture(&deleted);
        QVTexture* large = new QVCountedTexture(&deleted);
        // From here the pool owns the texture; the raw pointers are kept only to compare
        // identities.
        pool.ReturnTexture(256, small1);
        pool.ReturnTexture(256, small2);
        pool.ReturnTexture(1024, large);
        // A null return is ignored: the count for 1024 stays at 1 below.
        pool.ReturnTexture(1024, nullptr);
        EXPECT_EQ(pool.GetCount(256), 2);
        EXPECT_EQ(pool.GetCount(1024), 1);
        EXPECT_EQ(pool.GetCount(512), 0);

        // Of two textures of one size the one returned first comes out first. A size with nothing
        // stored gives null, and no other size is used in its place.
        EXPECT_EQ(pool.TakeTexture(256), small1);
        EXPECT_EQ(pool.TakeTexture(512), nullptr);
        EXPECT_EQ(pool.GetCount(256), 1);
        // Taken means owned by the taker again.
        delete small1;
        EXPECT_EQ(deleted, 1);
    }
    // One texture was deleted by the test; the pool's destructor deletes the two it still holds,
    // small2 and large.
    EXPECT_EQ(deleted, 3);
}

TEST(QVRenderTexture, ReadyFlagFollowsDrawing)
{
    QVTestRenderTexture texture;
    EXPECT_FALSE(texture.IsReady());
    // The argument is not the flag's value: passing 0 still makes the texture ready.
    texture.SetReady(0);
    EXPECT_TRUE(texture.IsReady());
    texture.ClearReady();
    EXPECT_FALSE(texture.IsReady());
    EXPECT_FALSE(texture.IsSpecialTexture());
    EXPECT_EQ(texture.GetSpecialData(), nullptr);
}

TEST(QVResultText, DescribesKnownAndUnknownCodes)
{
    EXPECT_EQ(QVGetResultText(QV_E_INVALIDARG), QVString("An invalid parameter was passed to the returning function"));
    // An unknown code is reported with its number in hexadecimal, so the text can still be traced
    // to the code.
    EXPECT_EQ(QVGetResultText(static_cast<QVResult>(0x80001234u)), QVString("Unknown error 0x80001234"));
    // Long descriptions fit the 256-character report buffer.
    EXPECT_LE(QVGetResultText(static_cast<QVResult>(0x887A0002u)).Length(), 255);
}

// Every code the GPU, shader and tool-kit layers return reads as a text in both kinds of
// report, never as "Unknown error".
TEST(QVResultText, EveryCodeOfTheLayersHasBothTexts)
{
    struct Case
    {
        QVResult code;
        // Null means that no exact wording is checked, only that the text is neither empty nor an
        // "Unknown error".
        const char* systemText;
    };
    const Case cases[] = {
        {QV_S_FALSE, nullptr},
        {QV_E_FAIL, "Unspecified error"},
        {QV_E_INVALIDARG, "The parameter is incorrect."},
        {QV_E_OUTOFMEMORY, nullptr},
        {QV_E_NOINTERFACE, nullptr},
        {QV_E_FILE_NOT_FOUND, "The system cannot find the file specified."},
        {QV_E_PATH_NOT_FOUND, "The system cannot find the path specified."},
        {QV_E_ACCESS_DENIED, "Access is denied."},
        {QV_E_DISK_FULL, "There is not enough space on the disk."},
        {QV_DXGI_ERROR_NOT_FOUND, nullptr},
        {QV_DXGI_ERROR_UNSUPPORTED, nullptr},
        {QV_DXGI_ERROR_WAS_STILL_DRAWING, nullptr},
        {QV_SHADER_E_FAIL, nullptr},
        {QV_SHADER_E_INVALIDARG, nullptr},
        {QV_SHADER_E_OUTOFMEMORY, nullptr},
        {QV_SHADER_E_FILE_NOT_FOUND, nullptr},
        {QV_SHADER_E_PATH_NOT_FOUND, nullptr},
    };
    for (const Case& c : cases)
    {
        const std::string description = QVGetResultText(c.code).GetStd();
        const std::string system = QVGetHResultText(c.code).GetStd();
        // rfind with position 0 looks only at the start of the string, so this is a prefix test;
        // the words may appear later in a text without failing.
        EXPECT_FALSE(description.empty() || description.rfind("Unknown error", 0) == 0) << std::hex << c.code;
        EXPECT_FALSE(system.empty() || system.rfind("Unknown error", 0) == 0) << std::hex << c.code;
        if (c.systemText)
        {
            EXPECT_EQ(system, c.systemText) << std::hex << c.code;
        }
    }
}

TEST(QVSelectiveRenderNode, RoomLightsStopUnlessTheyCrossWorldspaces)
{
    QVSmartReference<QVSelectiveRenderNode> node(new QVSelectiveRenderNode());
    QVSmartReference<QVRecordingNode> child(new QVRecordingNode());
    child->SetParent(node.Get());

    QVLight outside;
    // The node has no list to inspect, so the child shows what passes through it.
    node->AddLight(&outside, false);
    ASSERT_EQ(child->mLights.size(), 1u);

    // A light held by a room view takes the room's id when it joins the scene.
    QVRoomHooks hooks;
    // The hooks are global and the object is local to this test, so they are set just for the call
    // that reads the room id and cleared right after. The light keeps the id, as IsInRoom shows.
    QVLight::SetSceneHooks(&hooks);
    QVSmartReference<QVLight> roomLight(new QVLight());
    // Only the address is used, as a non-null scene view; the hooks above never read through it.
    int sceneView = 0;
    roomLight->OnAddedToSceneView(reinterpret_cast<QVSceneView*>(&sceneView));
    QVLight::SetSceneHooks(nullptr);
    ASSERT_TRUE(roomLight->IsInRoom());
    node->AddLight(roomLight.Get(), true);
    EXPECT_EQ(child->mLights.size(), 1u);
    // Same light, same call, only this flag changed, so the second entry in the child comes from
    // the flag alone.
    roomLight->SetCrossWorldspace();
    node->AddLight(roomLight.Get(), true);
    ASSERT_EQ(child->mLights.size(), 2u);
    EXPECT_EQ(child->mLights[1], roomLight.Get());
    node->AddLight(nullptr, false);
    EXPECT_EQ(child->mLights.size(), 2u);
}

TEST(QVMenuView, ChildrenAreSortedByDepthAndAlwaysCollected)
{
    std::vector<QVRecordingNode*> order;
    QVSmartReference<QVMenuView> menu(new QVMenuView());
    std::vector<QVSmartReference<QVRecordingNode>> tiles;
    // Added in neither rising nor falling order, so insertion order cannot pass for sorted order.
    for (double z : {3.0, 1.0, 2.0})
    {
        tiles.emplace_back(new QVRecordingNode(&order));
        tiles.back()->SetTranslate(0.0, 0.0, z);
        tiles.back()->SetParent(menu.Get());
    }
    // World positions are read below, so the transforms have to be updated first.
    menu->UpdateTransformsAndBounds();
    ASSERT_EQ(menu->GetChildCount(), 3);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(menu->GetChild(i)->GetWorldTranslate().z, static_cast<double>(i + 1));

    // A frustum that holds nothing: the menu is collected all the same.
    QVFrustumPlanes nothing;
    for (QVFrustumPlane& plane : nothing.mPlanes)
    {
        plane.mNormal = QVVector(1.0f, 0.0f, 0.0f);
        plane.mDistance = 1e30f;
    }
    menu->Collect(nullptr, nothing);
    ASSERT_EQ(order.size(), 3u);
    // The tiles were made with depths 3, 1, 2, so rising depth means tiles 1, 2, 0.
    EXPECT_EQ(order[0], tiles[1].Get());
    EXPECT_EQ(order[1], tiles[2].Get());
    EXPECT_EQ(order[2], tiles[0].Get());
}

// Planet textures are released on any thread: returns and takes from several threads at once
// lose and duplicate nothing.
TEST(QVTexturePoolThreads, ReturnsAndTakesFromManyThreadsKeepEveryTexture)
{
    int deleted = 0;
    {
        QVTexturePool pool;
        constexpr int kThreads = 4;
        constexpr int kRounds = 500;
        // Sized before the threads start, so each thread appends to its own inner list and the
        // outer vector never reallocates.
        std::vector<std::vector<QVTexture*>> taken(kThreads);
        std::vector<QVTexture*> all;
        // Created here and deleted only after the join, because the deletion counter is a plain
        // int without synchronisation.
        for (int i = 0; i < kThreads * kRounds; ++i)
            all.push_back(new QVCountedTexture(&deleted));
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
        {
            // t is captured by value, since the loop changes it while earlier threads are running.
            threads.emplace_back([&, t]() {
                for (int i = 0; i < kRounds; ++i)
                {
                    // Each round returns to one size and takes from the next: round 0 returns to 0
                    // and takes from 1. That size may be empty, so a null take is normal.
                    pool.ReturnTexture(i % 3, all[static_cast<size_t>(t * kRounds + i)]);
                    if (auto* texture = static_cast<QVTexture*>(pool.TakeTexture((i + 1) % 3)))
                        taken[static_cast<size_t>(t)].push_back(texture);
                }
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        size_t takenCount = 0;
        std::set<QVTexture*> distinct;
        for (const auto& list : taken)
        {
            takenCount += list.size();
            distinct.insert(list.begin(), list.end());
        }
        // A texture handed out twice would shrink the set below the number of takes.
        EXPECT_EQ(distinct.size(), takenCount);
        // Taken plus still pooled must equal the 2000 created; a smaller sum means a texture was
        // lost.
        EXPECT_EQ(takenCount + static_cast<size_t>(pool.GetCount(0) + pool.GetCount(1) + pool.GetCount(2)), all.size());
        // Taken textures belong to the test, so it deletes them; the pool deletes the rest at the
        // end of the scope.
        for (QVTexture* texture : distinct)
            delete texture;
    }
    EXPECT_EQ(deleted, 4 * 500);
}
