// The menu material's own fields: its pass, what a copy carries and what stays behind.

#include "render/documents/QVDocumentNode.h"
#include "render/materials/QVMaterialMenu.h"
#include "render/materials/QVRenderPassIndex.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace
{
TEST(QVMaterialMenu, DrawsWithAlphaInTheMenuOrWorldPass)
{
    QVSmartReference<QVMaterialMenu> material(new QVMaterialMenu());
    EXPECT_TRUE(material->IsTransparent());
    EXPECT_TRUE(material->IsMaterialMenu());
    EXPECT_EQ(material->AsMaterialMenu(), material.Get());
    ASSERT_EQ(material->GetPasses().GetCount(), 1);
    EXPECT_EQ(material->GetPasses()[0], QV_PASS_MENU);
    // No SetPassUpdate follows: changing the world flag must by itself replace the cached pass
    // list, not add a second pass to it.
    material->SetInWorld(true);
    ASSERT_EQ(material->GetPasses().GetCount(), 1);
    EXPECT_EQ(material->GetPasses()[0], QV_PASS_MENU_WORLD);
}

// Every field is first given a value other than its default, so the checks on the copy can tell a
// carried field from one that was left behind.
TEST(QVMaterialMenu, CloneCarriesTheElementButNotItsClipDisplayOrIndicator)
{
    QVSmartReference<QVMaterialMenu> material(new QVMaterialMenu());
    QVSmartReference<QVDocumentNode> document(new QVDocumentNode());
    material->SetDocument(document.Get());
    // Setting the same document again must not take a second reference: the local pointer and the
    // material make 2.
    material->SetDocument(document.Get());
    EXPECT_EQ(document->GetRefCount(), 2);
    material->SetClipRectangle(1, 2, 3, 4);
    material->SetElementSize(QVVector(10, 20, 0));
    material->SetTextAnchor(QVVector(0.5f, 0.5f, 0));
    material->SetDocumentOffset(QVVector(0, 7, 0));
    material->SetDisplay(QVVector(1, 0, 0));
    material->SetFont("Body");
    material->SetText(QVWString(u"hello"));
    material->SetBlendMode(1);
    material->SetProceduralTextureName("Gen.1x1");
    const float indicator[4] = {1, 2, 3, 4};
    material->SetIndicator(indicator, true, true);
    material->SetInWorld(true);

    QVSmartReference<QVMaterial> copy = material->Clone();
    QVMaterialMenu* menu = copy->AsMaterialMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetDocument(), document.Get());
    // The copy holds its own reference: local pointer, original and copy make 3.
    EXPECT_EQ(document->GetRefCount(), 3);
    EXPECT_EQ(menu->GetElementSize().y, 20.0f);
    EXPECT_EQ(menu->GetTextAnchor().x, 0.5f);
    EXPECT_EQ(menu->GetDocumentOffset().y, 7.0f);
    EXPECT_EQ(menu->GetFont().GetString().GetStd(), "Body");
    EXPECT_EQ(menu->GetText().GetStd(), u"hello");
    EXPECT_TRUE(menu->IsInWorld());
    EXPECT_TRUE(menu->IsTransparent());
    EXPECT_FALSE(menu->HasClipRectangle());
    // From here on the copy shows defaults, not the values set above: display (0, 1) where the
    // original has (1, 0), blend mode 0 for 1, and FLT_MAX as the indicator's unset colour.
    EXPECT_EQ(menu->GetDisplay().x, 0.0f);
    EXPECT_EQ(menu->GetDisplay().y, 1.0f);
    EXPECT_EQ(menu->GetBlendMode(), 0);
    EXPECT_TRUE(menu->GetProceduralTextureName().IsEmpty());
    EXPECT_EQ(menu->GetIndicatorColor()[0], FLT_MAX);
    EXPECT_FALSE(menu->GetIndicatorFlag(0));

    // Copying onto itself must not release the document before taking it again, nor count it
    // twice; the final count of 1 would show a surplus reference.
    menu->CopyFrom(*menu);
    EXPECT_EQ(menu->GetDocument(), document.Get());
    material->SetDocument(nullptr);
    // Destroys the clone, so menu dangles from here on. With the original's reference given up
    // above, only the local pointer is left.
    copy = nullptr;
    EXPECT_EQ(document->GetRefCount(), 1);
}
} // namespace
