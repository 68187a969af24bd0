#pragma once

#include "entities/QVCameraData.h"
#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVRefObject.h"
#include "runtime/core/QVEnum.h"
#include "runtime/core/QVID.h"
#include "runtime/math/QVTransform.h"
#include "runtime/text/QVString.h"

#include <cstdint>
#include <functional>

class QVContentManager;
class QVContext;
class QVGameplayContext;
class QVMessage;

// The base of every editor window that edits one content record. It gives each menu a unique
// window title, a small preview scene of its own on the render side (an anchor, a preview
// object and a camera, drawn into a 500 x 500 target that the menu shows as an image), a pan
// camera moved by the mouse over that image, the pointer over it for picking, and the shared
// name widgets. The editor calls, in this order: the constructor, LoadObject, CreatePreview, then
// every frame Draw and UpdatePreview; it releases the menu once its window was closed. Main
// thread; the preview exists only on the render side, driven by messages.
class QVEditorMenu : public QVRefObject
{
public:
    // The menu edits the content manager's records; the gameplay context gives the Lua state,
    // the render context the messages go to, and the frame's clock. Both outlive the menu (the
    // editor drops its menus before the contexts go).
    QVEditorMenu(QVContentManager& ioContent, QVGameplayContext& ioGameplay, bool inHasPreview);
    // Takes the preview down (the base's tear-down).
    ~QVEditorMenu() override;

    // mTitle = label + ": " + the name's text + "##" + the menus made so far.
    void SetTitle(const char* inLabel, QVEnum inName);
    // Reads the record of the name; the base only titles the window "~: <name>".
    virtual void LoadObject(QVEnum inName);
    // The menu's window, once per frame while the editor is open.
    virtual void Draw() = 0;
    // Builds the preview scene (menus made without a preview build nothing).
    virtual void CreatePreview();
    // The per-frame preview messages: the time step, the attachments, the camera.
    virtual void UpdatePreview();
    // Removes the preview scene (its object, then the scene with its anchor and camera).
    void DestroyPreview();

    // While the pointer is over the preview image (the last drawn item): the pointer position,
    // the pan by right-button drags and the wheel, and the click flag.
    void HandlePreviewInput();
    // The world direction through the pointer over the preview, for picking.
    QVVectorT<float> GetPreviewRayDirection() const;

    // The lifecycle level names 0 to 8 (0 the empty name); any other level gives the empty name.
    static QVEnum GetLODLevelName(int32_t inLevel);
    // The level 1 to 8 of a name; any other name gives 0.
    static int32_t GetLODLevelFromName(QVEnum inName);

    // A combo over the names, its preview the current name; a click on a line calls inOnSelect
    // with (index, name). Answers whether a line was chosen.
    static bool EditorNameCombo(const char* inLabel, QVEnum inCurrent, const QVArray<QVEnum>& inNames,
                                const std::function<void(int32_t, QVEnum)>& inOnSelect);

    const QVString& GetTitle() const { return mTitle; }
    bool IsOpen() const { return mOpen; }
    void Close() { mOpen = false; }
    QVID GetPreviewSceneID() const { return mPreviewSceneID; }
    QVID GetPreviewTargetID() const { return mPreviewTargetID; }
    const QVVectorT<float>& GetCameraOffset() const { return mCameraOffset; }
    const QVVectorT<float>& GetPreviewMouse() const { return mPreviewMouse; }
    bool WasPreviewClicked() const { return mPreviewClicked; }

    // The menus made in this process so far (the titles' numbers).
    static int32_t GetMenuCount();

protected:
    // The preview image (500 x 500) with its pointer handling.
    void DrawPreviewImage();
    void PostRender(QVMessage* inMessage) const;
    // Hands inObject to the render side as the part inPartID of the preview's entity: what the
    // preview shows.
    void AttachToPreview(QVID inPartID, QVRefObject* inObject) const;

    QVContentManager& mrContent;
    QVGameplayContext& mrGameplay;
    QVString mTitle;
    // The window's open flag: its close box clears it and the editor drops the menu.
    bool mOpen = true;
    QVID mPreviewSceneID = QVID::None();
    QVID mPreviewAnchorID = QVID::None();
    QVID mPreviewCameraID = QVID::None();
    QVID mPreviewObjectID = QVID::None();
    QVID mPreviewModelID = QVID::None();
    // The preview's render target; the same value is the image's texture identifier.
    QVID mPreviewTargetID = QVID::None();
    QVTransform mCameraTransform;
    QVCameraData mCamera;
    bool mPreviewClicked = false;
    // The pointer over the preview, -0.5 to 0.5 (x to the right, y upwards).
    QVVectorT<float> mPreviewMouse;
    // The camera's pan: x by horizontal right drags, y by the wheel, z by vertical right drags.
    QVVectorT<float> mCameraOffset;
    // The pointer at the previous frame of a right drag (x is -FLT_MAX while no drag runs).
    QVVectorT<float> mPreviousMouse;

private:
    const bool mHasPreview;
};
