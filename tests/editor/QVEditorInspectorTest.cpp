// The editor's inspector windows: an entity's window lists what the entity encodes (one row per
// plain value, a collapsed header per sub-table), whether the editor is open or not; an
// identifier that names no entity gives an empty window; closing one window keeps the others.

#include "editor/QVEditorTestFixture.h"

#include "common/QVTestSupport.h"
#include "entities/QVEncodeContext.h"
#include "entities/entity/QVEntity.h"
#include "rules/values/QVSLAtom.h"
#include "rules/values/QVSLTable.h"
#include "runtime/script/QVScript.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <gtest/gtest.h>

#include <string>

namespace
{
// The rows the inspector draws for the table with its sub-tables collapsed.
int32_t CountRows(const QVSLTable& inTable)
{
    int32_t rows = 0;
    inTable.ForEach([&](const QVSLAtom&, const QVSLAtom&) { ++rows; });
    return rows;
}

// The height of what the window of the title drew last frame; -1 when there is no such window.
float ContentHeight(QVID inID)
{
    ImGuiWindow* window = ImGui::FindWindowByName(std::to_string(inID.GetValue()).c_str());
    return window ? window->ContentSize.y : -1.0f;
}
} // namespace

class QVEditorInspectorTest : public ::testing::Test, public QVEditorTestFixture
{
protected:
    QVReportRecorder mReports;

    QVSmartReference<QVEntity> MakeEntity(const char* inName)
    {
        mGame.mGameplay.GetScript()->RunString((std::string(inName) + " = { Name = '" + inName + "' }").c_str());
        QVSmartReference<QVEntity> entity(new QVEntity());
        entity->SetHost(mGame.mGameplay.GetEntityHost());
        entity->SetScript(mGame.mGameplay.GetScript()->GetGlobal(inName));
        entity->InitFromScript();
        return entity;
    }
};

TEST_F(QVEditorInspectorTest, AnEntitysWindowListsItsEncodedEntriesWhetherTheEditorIsOpenOrNot)
{
    const QVSmartReference<QVEntity> entity = MakeEntity("Inspected");
    ASSERT_TRUE(entity->GetID().IsValid());
    // It encodes flags ("DefaultChildrenCreated") beside numbers, vectors and names: each is
    // read by its own kind (a read as another kind is reported).
    const QVSmartReference<QVSLTable> encoded(QVSLTable::TakeFromPool());
    entity->Encode(*encoded, QVEncodeContext{false});
    const int32_t rows = CountRows(*encoded);
    ASSERT_GE(rows, 4) << "an entity encodes its script class, identifier, seed and transform at least";

    mEditor.AddInspector(entity->GetID());
    mEditor.AddInspector(entity->GetID());
    EXPECT_EQ(mEditor.GetInspectorIDs().GetCount(), 1) << "an identifier listed once";
    Frame(2);
    EXPECT_FALSE(mEditor.IsOpen());
    const float height = ContentHeight(entity->GetID());
    ASSERT_GE(height, 0.0f) << "the window is drawn with the editor closed";
    EXPECT_GE(height, static_cast<float>(rows) * ImGui::GetFrameHeight()) << "a row per encoded entry";
    EXPECT_EQ(mReports.GetCount(), 0u) << "every value read by its kind";
}

TEST_F(QVEditorInspectorTest, AnIdentifierOfNoEntityGivesAnEmptyWindowAndClosingOneKeepsTheOthers)
{
    const QVSmartReference<QVEntity> entity = MakeEntity("Kept");
    const QVID unknown;
    mEditor.AddInspector(unknown);
    mEditor.AddInspector(entity->GetID());
    Frame(2);
    EXPECT_FLOAT_EQ(ContentHeight(unknown), 0.0f);
    EXPECT_GT(ContentHeight(entity->GetID()), 0.0f);

    // The close box of the unknown identifier's window: a click on it.
    ImGuiWindow* window = ImGui::FindWindowByName(std::to_string(unknown.GetValue()).c_str());
    ASSERT_NE(window, nullptr);
    const ImRect title = window->TitleBarRect();
    Click(title.Max.x - ImGui::GetFrameHeight() * 0.5f, title.GetCenter().y);
    ASSERT_EQ(mEditor.GetInspectorIDs().GetCount(), 1);
    EXPECT_EQ(mEditor.GetInspectorIDs()[0], entity->GetID());
}
