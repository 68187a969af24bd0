#include "editor/QVEditorNameInput.h"

#include "editor/QVEditorWidgets.h"

#include <imgui.h>

bool QVEditorNameInput::Draw(const char* inLabel, QVEnum& ioName)
{
    if (!mFilled || (!mRefused && ioName != mShown))
    {
        mText = ioName.GetString().GetStd();
        mShown = ioName;
        mFilled = true;
    }
    bool changed = false;
    if (QVEditorWidgets::InputText(inLabel, mText))
    {
        mRefused = !FitsLength(mText.size());
        if (!mRefused && QVEnum(mText.c_str()) != ioName)
        {
            ioName = QVEnum(mText.c_str());
            mShown = ioName;
            changed = true;
        }
    }
    if (mRefused)
        ImGui::TextColored(ImVec4(1.0f, 0.4f, 0.3f, 1.0f), "Names are at most %d characters: not taken",
                           static_cast<int>(QV_MAX_NAME_LENGTH));
    return changed;
}
