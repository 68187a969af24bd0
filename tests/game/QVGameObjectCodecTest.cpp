#include "common/QVTestSupport.h"
#include "entities/entity/QVEntity.h"
#include "game/QVGameObjectCodec.h"
#include "render/geometry/QVGeometry.h"

#include <gtest/gtest.h>

namespace
{
TEST(QVGameObjectCodec, MakesEntitiesAndHandsOtherTagsToTheRenderCodec)
{
    QVGameObjectCodec& codec = QVGameObjectCodec::Get();
    const QVSmartReference<QVObject> entity = codec.CreateObject(QV_SAVE_TAG_ENTITY);
    ASSERT_TRUE(entity);
    EXPECT_TRUE(entity->IsEntity());
    EXPECT_EQ(entity->GetSaveTag(), QV_SAVE_TAG_ENTITY);
    EXPECT_TRUE(entity->IsSaved());
    EXPECT_TRUE(codec.CreateObject(QV_SAVE_TAG_GEOMETRY)->IsGeometry());
    EXPECT_FALSE(codec.CreateObject(QV_SAVE_TAG_3DOBJECT)->IsEntity());

    QVObjectCodec::Install(nullptr);
    QVGameObjectCodec::Install();
    EXPECT_EQ(&QVObjectCodec::Get(), &codec);
    QVObjectCodec::Install(nullptr);
}
} // namespace
