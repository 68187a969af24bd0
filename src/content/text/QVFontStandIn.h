#pragma once

#include "content/text/QVFontInterface.h"

// A font that only knows its definition's name and style: it stands in for the renderer's font
// until the render side installs its factory, and in tests.
class QVFontStandIn : public QVFontInterface
{
public:
    void Init(const QVScriptVar& inTable, bool inBold, bool inItalic) override;

    QVEnum GetName() const override { return mName; }
    bool IsBold() const override { return mBold; }
    bool IsItalic() const override { return mItalic; }
    bool IsDefaultStyle() const override { return mDefaultStyle; }

private:
    QVEnum mName;
    bool mBold = false;
    bool mItalic = false;
    bool mDefaultStyle = false;
};
