#include "content/manager/QVAssetMessages.h"
#include "content/records/QVTextureData.h"
#include "render/context/QVRenderMessages.h"
#include "render/passes/QVRenderPassState.h"
#include "render/textures/QVTexture.h"
#include "render/views/QVFrustum.h"
#include "render/views/QVPortalView.h"
#include "render/views/QVViewTestSupport.h"

#include <gtest/gtest.h>

namespace
{
QVSmartReference<QVTextureData> Pixels(int32_t inWidth, int32_t inHeight)
{
    QVSmartReference<QVTextureData> data(new QVTextureData());
    data->mGrid = QVColorGrid(inWidth, inHeight, QVColorGrid::Cell{1.0f, 0.5f, 0.25f, 1.0f});
    return data;
}
} // namespace

// The texture is filed by name with the pixels' size; a second one of the name replaces it,
// and an empty image still files a texture of no size.
TEST(QVCreateTextureMessageTest, FilesATextureOfThePixelsSizeByName)
{
    QVViewTestContext context;
    QVRenderPassState& state = context.Get().GetFrameState();
    const QVEnum name("3.2:OOOOOX.png");
    state.SetTexture(name, nullptr);

    EXPECT_TRUE(context.Handle(QV_MSG_CREATE_TEXTURE, name, Pixels(90, 60)));
    QVTexture* first = state.FindTexture(name);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetSize(), QVVector(90.0f, 60.0f, 0.0f));
    const QVSmartReference<QVTexture> keep(first);

    EXPECT_TRUE(context.Handle(QV_MSG_CREATE_TEXTURE, name, Pixels(30, 30)));
    QVTexture* second = state.FindTexture(name);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->GetSize(), QVVector(30.0f, 30.0f, 0.0f));

    const QVEnum empty("Empty.png");
    EXPECT_TRUE(context.Handle(QV_MSG_CREATE_TEXTURE, empty, QVSmartReference<QVTextureData>(new QVTextureData())));
    ASSERT_NE(state.FindTexture(empty), nullptr);
    EXPECT_EQ(state.FindTexture(empty)->GetSize(), QVVector(0.0f, 0.0f, 0.0f));
    state.SetTexture(name, nullptr);
    state.SetTexture(empty, nullptr);
}

// Textures by id follow the name only when they are assigned: an id given a name before its
// texture exists shows nothing until it is given it again; releasing the name by message takes
// it out of the textures by name, while the id keeps showing the texture it was given.
TEST(QVCreateTextureMessageTest, TextureIdsBeforeAndAfterCreationAndReleaseByName)
{
    QVViewTestContext context;
    QVRenderContext& render = context.Get();
    QVRenderPassState& state = render.GetFrameState();
    const QVEnum name("Tile Picture");
    const QVID tile;

    EXPECT_TRUE(context.Handle(QV_MSG_SET_TEXTURE_ID, tile, name));
    EXPECT_EQ(render.FindTextureByID(tile), nullptr) << "no texture of the name yet";
    EXPECT_TRUE(context.Handle(QV_MSG_CREATE_TEXTURE, name, Pixels(8, 4)));
    EXPECT_EQ(render.FindTextureByID(tile), nullptr) << "the id is not a subscription";
    EXPECT_TRUE(context.Handle(QV_MSG_SET_TEXTURE_ID, tile, name));
    QVTexture* created = state.FindTexture(name);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(render.FindTextureByID(tile), created);

    EXPECT_TRUE(context.Handle(QV_MSG_RELEASE_TEXTURE, name));
    EXPECT_EQ(state.FindTexture(name), nullptr);
    EXPECT_EQ(render.FindTextureByID(tile), created) << "the id holds its own reference";
    EXPECT_EQ(render.FindTextureByID(tile)->GetSize(), QVVector(8.0f, 4.0f, 0.0f));
}
