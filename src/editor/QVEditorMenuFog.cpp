#include "editor/QVEditorMenuFog.h"

#include "content/records/QVDataCategory.h"
#include "editor/QVEditorPreviewBox.h"
#include "entities/QVObject.h"
#include "entities/entity/QVEntity.h"
#include "render/context/QVRenderMessages.h"
#include "runtime/context/QVMessage.h"

#include <imgui.h>

QVEditorMenuFog::QVEditorMenuFog(QVContentManager& ioContent, QVGameplayContext& ioGameplay)
    : QVEditorTypedRecordMenu(ioContent, ioGameplay, "Fog", QVDataCategory::QV_DATA_FOG, true, true)
    , mFields({QVEditorFields<QVDataFog>::Number("Slope", &QVDataFog::mSlope),
               QVEditorFields<QVDataFog>::Number("Density", &QVDataFog::mDensity)})
{
}

bool QVEditorMenuFog::DrawFields()
{
    float colour[3] = {mRecord.mRed, mRecord.mGreen, mRecord.mBlue};
    const bool colourChanged = QVEditorWidgets::ColorEdit3("Color", colour);
    mRecord.mRed = colour[0];
    mRecord.mGreen = colour[1];
    mRecord.mBlue = colour[2];
    ImGui::PushItemWidth(150.0f);
    const bool fieldsChanged = mFields.Draw(mRecord);
    ImGui::PopItemWidth();
    return colourChanged || fieldsChanged;
}

namespace
{
constexpr float kBoxSize = 100.0f;
// The camera's first place: one and a half box sizes in front of the box's centre, so the box
// fills most of the image (at the origin the camera would stand inside it and see nothing).
constexpr float kCameraStartDistance = 150.0f;
} // namespace

void QVEditorMenuFog::CreatePreview()
{
    QVEditorRecordMenu::CreatePreview();
    if (!mPreviewSceneID.IsValid())
        return;
    mPreviewPartID = QVID();
    mCameraOffset = QVVectorT<float>(0.0f, -kCameraStartDistance, 0.0f);
    QVSmartReference<QVObject> root(new QVObject());
    QVMakeEditorPreviewBox(kBoxSize)->SetParent(root.Get());
    AttachToPreview(mPreviewPartID, root.Get());
}

void QVEditorMenuFog::UpdatePreview()
{
    mCameraTransform.SetTranslate(QVPreciseVector(mCameraOffset.x, mCameraOffset.y, mCameraOffset.z));
    QVEditorRecordMenu::UpdatePreview();
    if (!mPreviewSceneID.IsValid())
        return;
    // The preview scene is drawn in the fog record the menu edits, by its name as the record
    // is written back (an edit shows at once; a renamed record is followed).
    QVMessage* fog = QVMessage::Acquire(QVMSG_SET_SCENE_FOG);
    fog->AddArgument(mPreviewSceneID);
    fog->AddArgument(mRecord.mName);
    PostRender(fog);
}
