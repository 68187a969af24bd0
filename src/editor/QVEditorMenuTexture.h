#pragma once

#include "content/records/QVDataTexture.h"
#include "editor/QVEditorMenu.h"

// What the content manager knows of a texture, read-only: whether its image was read, its
// file, its average colour and size, and the texture itself, which the render context serves
// under an identifier of the menu's own. No preview scene. Main thread.
class QVEditorMenuTexture : public QVEditorMenu
{
public:
    QVEditorMenuTexture(QVContentManager& ioContent, QVGameplayContext& ioGameplay);

    // Reads the record and asks the render context to serve its texture under mTextureID.
    void LoadObject(QVEnum inName) override;
    void Draw() override;

    const QVDataTexture& GetRecord() const { return mRecord; }
    QVID GetTextureID() const { return mTextureID; }
    // "<width> x <height>", each cut to a whole number.
    static QVString FormatDimensions(const QVVector& inDimensions);

private:
    QVDataTexture mRecord;
    QVID mTextureID = QVID::None();
};
