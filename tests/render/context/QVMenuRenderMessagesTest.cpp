// The tile messages as the gameplay side posts them, delivered to a render context without a
// device: elements made on first use under the menu's view, their transform and menu material
// written, removed and made afresh; documents and render styles handed to the material.

#include "common/QVTestSupport.h"
#include "content/manager/QVContentManager.h"
#include "render/context/QVRenderMessages.h"
#include "render/documents/QVDocumentNode.h"
#include "render/documents/QVDocumentParser.h"
#include "render/geometry/QVGeometry.h"
#include "render/materials/QVMaterialMenu.h"
#include "render/materials/QVRenderPassIndex.h"
#include "render/views/QVView.h"
#include "render/views/QVViewTestSupport.h"
#include "runtime/script/QVScriptFreeVar.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace
{
// SetUp makes a scene under the first id and a menu in that scene under the second. Most tile
// messages name both, but the display and render style messages below name only the menu.
const QVID kMenuRenderMessagesScene(9201);
const QVID kMenu(9202);
const QVEnum kLabel("Label");

// googletest builds a new fixture for each test, so every test starts with its own context and a
// menu without the elements another test made.
class QVMenuRenderMessagesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The scene goes first because the menu message names it. A failed ASSERT here keeps the
        // test body from running, which lets the helpers below use the menu view without checking
        // it.
        ASSERT_TRUE(mContext.Handle(QV_MSG_ADD_SCENE, kMenuRenderMessagesScene, false));
        ASSERT_TRUE(mContext.Handle(QV_MESG_ADD_MENU, kMenuRenderMessagesScene, kMenu));
        ASSERT_NE(mContext.Get().FindViewByID(kMenu), nullptr);
        // A scene view without a device reports the buffers it cannot make; the tile
        // messages' own reports are what these tests look at.
        mReports.Clear();
    }

    // Looks the element up afresh on each call, so it follows removal and re-creation; null means
    // the menu has no such child. The menu view itself must exist.
    QVGeometry* Element(QVEnum inName = kLabel)
    {
        QVObject* child = mContext.Get().FindViewByID(kMenu)->FindChild(inName);
        return child ? child->AsGeometry() : nullptr;
    }
    // Null when the element is absent or carries no material, so tests assert the result once
    // before reading through it.
    QVMaterialMenu* Material(QVEnum inName = kLabel)
    {
        QVGeometry* element = Element(inName);
        return element && element->GetMaterial() ? element->GetMaterial()->AsMaterialMenu() : nullptr;
    }

    // Declared before the context, so it is constructed first and destroyed last and is there for
    // the context's whole life.
    QVReportRecorder mReports;
    QVViewTestContext mContext;
};

TEST_F(QVMenuRenderMessagesTest, FirstMessageMakesTheElementAndLaterOnesWriteIt)
{
    ASSERT_TRUE(mContext.Handle(MSG_SET_TILE_TEXT, kMenuRenderMessagesScene, kMenu, kLabel, QVEnum("Default"), QVWString(u"Hello")));
    // This raw pointer is compared and read through the rest of the test, which holds only while
    // no message removes the element or replaces its material.
    QVMaterialMenu* material = Material();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetFont().GetString().GetStd(), "Default");
    EXPECT_EQ(material->GetText().GetStd(), u"Hello");
    EXPECT_EQ(mContext.Get().FindViewByID(kMenu)->GetChildCount(), 1);

    QVTransform transform;
    transform.SetTranslate(QVVector(100, 50, 0));
    // The clip rectangle's entries are numbered from zero, so index 3 reads back the 4 of {1, 2,
    // 3, 4}.
    ASSERT_TRUE(mContext.Handle(MSG_UPDATE_TILE_ELEMENT, kMenuRenderMessagesScene, kMenu, kLabel, transform, QVVector(200, 40, 0),
                                QVFloat4{1, 2, 3, 4}));
    EXPECT_EQ(Material(), material);
    EXPECT_EQ(Element()->GetLocalTransform().GetTranslate().x, 100.0);
    EXPECT_EQ(material->GetElementSize().x, 200.0f);
    ASSERT_TRUE(material->HasClipRectangle());
    EXPECT_EQ(material->GetClipRectangle()[3], 4.0f);
    EXPECT_FALSE(material->IsInWorld());
    EXPECT_EQ(material->GetPasses()[0], QV_PASS_MENU);

    // The last argument lands in the element's scale, while the colour and the two booleans land
    // in the material: true becomes flag 0 and false flag 1.
    ASSERT_TRUE(mContext.Handle(MSG_UPDATE_TILE_INDICATOR, kMenuRenderMessagesScene, kMenu, kLabel, QVFloat4{0.5f, 0.25f, 1, 1}, true,
                                false, 2.0f));
    EXPECT_EQ(Element()->GetLocalTransform().GetScale(), 2.0f);
    EXPECT_EQ(material->GetIndicatorColor()[1], 0.25f);
    EXPECT_TRUE(material->GetIndicatorFlag(0));
    EXPECT_FALSE(material->GetIndicatorFlag(1));

    // Both passes send the same colours and alpha and differ only in the blend name, so the checks
    // after the loop hold for either pass.
    for (const char* blend : {"Blend", "Add"})
    {
        ASSERT_TRUE(mContext.Handle(MSG_UPDATE_TILE_DISPLAY, kMenu, kLabel, QVVector(1, 0, 1), QVEnum(blend),
                                    QVVector(0.2f, 0.4f, 0.6f), 0.75f));
        // The std::string makes this a comparison of characters; two bare char pointers would
        // compare addresses. "Blend" gives mode 1 and "Add" gives 0.
        EXPECT_EQ(material->GetBlendMode(), std::string(blend) == "Blend" ? 1 : 0);
    }
    // The alpha of 0.75 is kept by the element, while the two colours are kept by the material.
    EXPECT_EQ(Element()->GetAlpha(), 0.75f);
    EXPECT_EQ(material->GetDisplay().y, 0.0f);
    EXPECT_EQ(material->GetEntry(0).mDiffuse.y, 0.4f);

    QVArray<QVScriptFreeVar> none(1);
    ASSERT_TRUE(mContext.Handle(QVMSG_SET_TILE_RENDER_STYLE, kMenu, kLabel, QVEnum("SOLID"), none));
    EXPECT_EQ(material->GetTexture().GetString().GetStd(), "white.png");
    // The streamed text is evaluated only when the check fails, that is when there is a report, so
    // index 0 is not read from an empty list.
    EXPECT_EQ(mReports.GetCount(), 0u) << mReports.GetTexts()[0];
}

TEST_F(QVMenuRenderMessagesTest, RemovedElementComesBackFresh)
{
    ASSERT_TRUE(mContext.Handle(MSG_SET_TILE_TEXT, kMenuRenderMessagesScene, kMenu, kLabel, QVEnum("Default"), QVWString(u"Old")));
    // Held, so that the fresh material cannot take the old one's address.
    QVSmartReference<QVMaterial> old(Material());
    ASSERT_TRUE(mContext.Handle(MSG_REMOVE_TILE_ELEMENT, kMenuRenderMessagesScene, kMenu, kLabel));
    EXPECT_EQ(Element(), nullptr);
    // The indicator message carries no text, so "Old" could show up below only if the removed
    // material's state had survived.
    ASSERT_TRUE(mContext.Handle(MSG_UPDATE_TILE_INDICATOR, kMenuRenderMessagesScene, kMenu, kLabel, QVFloat4{1, 1, 1, 1}, false, false, 1.0f));
    ASSERT_NE(Material(), nullptr);
    EXPECT_NE(Material(), old.Get());
    EXPECT_TRUE(Material()->GetText().IsEmpty());
}

TEST_F(QVMenuRenderMessagesTest, DocumentsReachTheMaterial)
{
    const QVContentManager content;
    QVSmartReference<QVDocumentNode> document =
        QVDocumentParse(content, QV_DOCUMENT_FONT, "TileTextDoc", QVWString(u"<b>Bold</b> text"));
    // A second counted reference to the same document, in the base type the message is given; it
    // counts in the total checked at the end.
    QVSmartReference<QVRefObject> object(document.Get());
    ASSERT_TRUE(mContext.Handle(QVMSG_SET_MENU_DOCUMENT, kMenuRenderMessagesScene, kMenu, QVEnum("Doc"), object, QVVector(0, 12, 0)));
    ASSERT_NE(Material("Doc"), nullptr);
    EXPECT_EQ(Material("Doc")->GetDocument(), document.Get());
    EXPECT_EQ(Material("Doc")->GetDocumentOffset().y, 12.0f);
    // A null document clears the material's document but leaves the element in place, as the next
    // line still reads its material.
    ASSERT_TRUE(mContext.Handle(QVMSG_SET_MENU_DOCUMENT, kMenuRenderMessagesScene, kMenu, QVEnum("Doc"), nullptr, QVVector(0, 0, 0)));
    EXPECT_EQ(Material("Doc")->GetDocument(), nullptr);
    // The two left are the local references, document and object, so the material has let go of
    // its own.
    EXPECT_EQ(document->GetRefCount(), 2);
}

TEST_F(QVMenuRenderMessagesTest, MissingMenuIsReportedOnlyForElementUpdates)
{
    // SetUp adds no menu under this id. Each message below still returns true from Handle, so a
    // missing menu does not make a message count as unhandled.
    const QVID missing(9299);
    ASSERT_TRUE(mContext.Handle(MSG_SET_TILE_TEXT, kMenuRenderMessagesScene, missing, kLabel, QVEnum("Default"), QVWString(u"x")));
    ASSERT_TRUE(mContext.Handle(MSG_REMOVE_TILE_ELEMENT, kMenuRenderMessagesScene, missing, kLabel));
    ASSERT_TRUE(mContext.Handle(QV_GENERATE_TEXTURE, QVString("Nothing")));
    // Checked before the element update is sent, because that update adds a report and the count
    // would no longer be zero.
    EXPECT_EQ(mReports.GetCount(), 0u);
    ASSERT_TRUE(mContext.Handle(MSG_UPDATE_TILE_ELEMENT, kMenuRenderMessagesScene, missing, kLabel, QVTransform(), QVVector(1, 1, 0),
                                QVFloat4{FLT_MAX, 0, 0, 0}));
    // The report names the element's label and the menu's id, with no space between 9299 and the
    // hyphen; the expected text has to keep that spelling.
    EXPECT_TRUE(mReports.Contains("Trying to update element Label for menu 9299- menu not found. This could be a "
                                  "temporary error if you are fiddling with scripts."));
    EXPECT_FALSE(mReports.Contains("not built yet"));
}
} // namespace
