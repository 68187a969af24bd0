#include "editor/QVEditorMenuFog.h"

#include "content/records/QVDataCategory.h"

#include <imgui.h>

QVEditorMenuFog::QVEditorMenuFog(QVContentManager& ioContent, QVGameplayContext& ioGameplay)
    : QVEditorRecordMenu(ioContent, ioGameplay, "Fog", QVDataCategory::QV_DATA_FOG, true, true)
    , mFields({QVEditorFields<QVDataFog>::Number("Slope", &QVDataFog::mSlope),
               QVEditorFields<QVDataFog>::Number("Density", &QVDataFog::mDensity)})
{
}

void QVEditorMenuFog::ReadRecord(const QVTable* inTable)
{
    mRecord.Load(inTable);
}

void QVEditorMenuFog::SaveRecord(QVTable& ioTable) const
{
    mRecord.Save(ioTable);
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

void QVEditorMenuFog::UpdatePreview()
{
    mCameraTransform.SetTranslate(QVPreciseVector(mCameraOffset.x, mCameraOffset.y, mCameraOffset.z));
    QVEditorRecordMenu::UpdatePreview();
}
