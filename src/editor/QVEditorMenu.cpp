/*
 * Gives editor windows their titles, a preview scene driven by messages, and the pointer handling
 * over its image. CreatePreview picks the identifiers that later messages refer to, UpdatePreview
 * repeats the attachments and camera each frame, and DestroyPreview takes the scene down. The
 * scene identifier doubles as the state flag: while it is none, updating and destroying do
 * nothing. Messages leave through PostRender.
 */
#include "editor/QVEditorMenu.h"

#include "content/registries/QVLODNames.h"
#include "entities/entity/QVAnchorObject.h"
#include "entities/entity/QVCameraEntity.h"
#include "entities/entity/QVEntity.h"
#include "game/QVGameplayContext.h"
#include "render/context/QVRenderMessages.h"
#include "runtime/context/QVMessage.h"

#include <imgui.h>

#include <cfloat>
#include <cmath>

namespace
{
// Counted by every constructor, never counted down: two menus on one record get two titles.
int32_t sEditorMenuCount = 0;

constexpr int32_t kPreviewSize = 500;
constexpr float kPreviewFieldOfView = 60.0f;
// Camera pan per full width or height of the image dragged, and per wheel step.
constexpr float kDragPan = 20.0f;
constexpr float kWheelPan = 3.0f;

// Marks that no drag is running. Pointer positions over the image lie between -0.5 and 0.5, so
// none can equal it.
const QVVectorT<float> kNoDrag(-FLT_MAX, -FLT_MAX, -FLT_MAX);
} // namespace

QVEditorMenu::QVEditorMenu(QVContentManager& ioContent, QVGameplayContext& ioGameplay, bool inHasPreview)
    : mrContent(ioContent), mrGameplay(ioGameplay), mPreviousMouse(kNoDrag), mHasPreview(inHasPreview)
{
    ++sEditorMenuCount;
}

QVEditorMenu::~QVEditorMenu()
{
    DestroyPreview();
}

int32_t QVEditorMenu::GetMenuCount()
{
    return sEditorMenuCount;
}

void QVEditorMenu::SetTitle(const char* inLabel, QVEnum inName)
{
    // ImGui hides the text from "##" on but keeps it in the window's identity: "~: Door##3"
    // displays as "~: Door". The number is the count at the time of this call, so set the title
    // before another menu is constructed.
    mTitle = QVString(inLabel) + ": " + inName.GetString() + "##" + QVString(sEditorMenuCount);
}

void QVEditorMenu::LoadObject(QVEnum inName)
{
    SetTitle("~", inName);
}

void QVEditorMenu::PostRender(QVMessage* inMessage) const
{
    // The caller gives the message up either way, posted or released, and must not touch it
    // afterwards.
    QVContext* render = mrGameplay.GetRenderContext();
    if (render)
        render->PostMessage(inMessage);
    else
        QVMessage::Release(inMessage);
}

void QVEditorMenu::AttachToPreview(QVID inPartID, QVRefObject* inObject) const
{
    // Needs a scene made by CreatePreview, since the message names the preview's scene and object
    // by their identifiers.
    QVMessage* attach = QVMessage::Acquire(MESSAGE_ATTACH_ENTITY_OBJECT);
    attach->AddArgument(mPreviewSceneID);
    attach->AddArgument(mPreviewObjectID);
    attach->AddArgument(inPartID);
    attach->AddArgument(inObject);
    PostRender(attach);
}

void QVEditorMenu::CreatePreview()
{
    if (!mHasPreview)
        return;
    // The identifiers are chosen here, before the render side has built anything, so the messages
    // below can refer to them without waiting for an answer. Call DestroyPreview before building a
    // second time: overwriting these loses the only handle on the earlier scene.
    mPreviewSceneID = QVID();
    mPreviewCameraID = QVID();
    mPreviewAnchorID = QVID();
    mPreviewObjectID = QVID();
    mPreviewModelID = QVID();
    mPreviewTargetID = QVID();
    mCameraTransform = QVTransform();
    // The options are read first so that the fixed field of view set next is the one that remains.
    mCamera.ReadOptions();
    // The preview has its own fixed view whatever the player's field of view.
    mCamera.SetFieldOfViewDegrees(kPreviewFieldOfView);
    mCamera.SetViewSize(static_cast<float>(kPreviewSize), static_cast<float>(kPreviewSize));

    // The scene goes first because every message after it names that scene.
    QVMessage* scene = QVMessage::Acquire(QV_MSG_ADD_SCENE);
    scene->AddArgument(mPreviewSceneID);
    scene->AddArgument(true);
    PostRender(scene);
    QVMessage* additional = QVMessage::Acquire(QV_MSG_SET_ADDITIONAL_SCENE);
    additional->AddArgument(mPreviewSceneID);
    additional->AddArgument(QVEnum("Preview Window"));
    additional->AddArgument(mPreviewTargetID);
    additional->AddArgument(kPreviewSize);
    additional->AddArgument(kPreviewSize);
    additional->AddArgument(QVEnum());
    additional->AddArgument(false);
    PostRender(additional);
    const auto add = [this](QVEnum inType, QVID inID, const char* inName) {
        QVMessage* message = QVMessage::Acquire(inType);
        message->AddArgument(mPreviewSceneID);
        message->AddArgument(inID);
        message->AddArgument(QVEnum(inName));
        PostRender(message);
    };
    add(QV_MSG_ADD_ANCHOR, mPreviewAnchorID, "Preview Anchor");
    add(QV_MSG_ADD_ENTITY, mPreviewObjectID, "Preview Object");
    add(QV_MSG_ADD_ENTITY, mPreviewCameraID, "Preview Camera");
}

void QVEditorMenu::UpdatePreview()
{
    if (!mPreviewSceneID.IsValid())
        return;
    mCamera.Update(mCameraTransform);
    const QVTimer& timer = mrGameplay.GetTimer();
    // Ticks divided by ticks per second give seconds: 160000 ticks at 10000000 per second are
    // 0.016. The division is done in double to keep precision with large counts, and a frequency
    // of 0 gives a step of 0 instead of a division by zero.
    const float delta = timer.GetFrequency() > 0
                            ? static_cast<float>(static_cast<double>(timer.GetDelta()) / static_cast<double>(timer.GetFrequency()))
                            : 0.0f;
    QVMessage* time = QVMessage::Acquire(QV_MSG_SET_TIME_DELTA);
    time->AddArgument(mPreviewSceneID);
    time->AddArgument(delta);
    time->AddArgument(mrGameplay.GetFrameNumber());
    PostRender(time);
    const auto attach = [this](QVID inParent, QVID inChild) {
        QVMessage* message = QVMessage::Acquire(MESSAGE_ATTACH_ENTITY);
        message->AddArgument(mPreviewSceneID);
        message->AddArgument(inParent);
        message->AddArgument(inChild);
        message->AddArgument(QVTransform());
        message->AddArgument(false);
        PostRender(message);
    };
    // The attachments form a chain: the object hangs under the anchor, and below the camera hangs
    // under the object.
    attach(mPreviewAnchorID, mPreviewObjectID);
    QVMessage* player = QVMessage::Acquire(MESSAGE_SET_CURRENT_PLAYER);
    player->AddArgument(mPreviewSceneID);
    player->AddArgument(mPreviewObjectID);
    PostRender(player);
    attach(mPreviewObjectID, mPreviewCameraID);
    QVMessage* camera = QVMessage::Acquire(MESSAGE_ATTACH_CAMERA);
    camera->AddArgument(mPreviewSceneID);
    camera->AddArgument(mPreviewCameraID);
    PostRender(camera);
    QVMessage* transform = QVMessage::Acquire(MESSAGE_SET_CAMERA_TRANSFORM);
    transform->AddArgument(mPreviewSceneID);
    transform->AddArgument(mPreviewCameraID);
    transform->AddArgument(mCameraTransform);
    // The same constant was set on mCamera, which keeps picking rays in line with the picture
    // drawn.
    transform->AddArgument(kPreviewFieldOfView);
    transform->AddArgument(QVID::None());
    PostRender(transform);
}

void QVEditorMenu::DestroyPreview()
{
    // A menu that never built a preview has nothing on the render side to take down.
    if (!mPreviewSceneID.IsValid())
        return;
    QVMessage* entity = QVMessage::Acquire(MESSAGE_REMOVE_ENTITY);
    entity->AddArgument(mPreviewSceneID);
    entity->AddArgument(mPreviewObjectID);
    PostRender(entity);
    QVMessage* scene = QVMessage::Acquire(QV_MESSAGE_REMOVE_SCENE);
    scene->AddArgument(mPreviewSceneID);
    PostRender(scene);
    // Makes a repeated call harmless, such as the destructor's after an explicit tear-down. The
    // other identifiers keep their old values, so only this one tells whether a preview exists.
    mPreviewSceneID = QVID::None();
}

void QVEditorMenu::DrawPreviewImage()
{
    const ImVec4 border = ImGui::GetStyleColorVec4(ImGuiCol_Border);
    ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<uintptr_t>(mPreviewTargetID.GetValue())),
                 ImVec2(static_cast<float>(kPreviewSize), static_cast<float>(kPreviewSize)), ImVec2(0, 0), ImVec2(1, 1),
                 ImVec4(1, 1, 1, 1), border);
    // Cleared every frame before the input is read, so a click is reported for one frame only.
    mPreviewClicked = false;
    // The hover test and the rectangle read in HandlePreviewInput both refer to the last item
    // drawn, so nothing may be drawn between the image and this line. Leaving the image ends the
    // drag, and coming back with the button still held starts a new one without a jump.
    if (ImGui::IsItemHovered())
        HandlePreviewInput();
    else
        mPreviousMouse = kNoDrag;
}

void QVEditorMenu::HandlePreviewInput()
{
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    const ImGuiIO& io = ImGui::GetIO();
    const float width = max.x - min.x;
    const float height = max.y - min.y;
    // ImGui's y grows downwards, so it is measured from the bottom edge. For a 500 x 500 image at
    // (100, 100), the mouse at (350, 225) gives x = 0 and y = 375 / 500 - 0.5 = 0.25. An image
    // without area keeps the last position.
    if (width > 0.0f && height > 0.0f)
        mPreviewMouse = QVVectorT<float>((io.MousePos.x - min.x) / width - 0.5f, (max.y - io.MousePos.y) / height - 0.5f, 0.0f);
    // The pan reads the debug interface's own view of the mouse: the same window messages that
    // reach it, so the drag works while the interface holds the mouse.
    if (ImGui::IsMouseDown(ImGuiMouseButton_Right))
    {
        // The first frame of a drag takes the current position as the previous one, so its step is
        // zero.
        if (mPreviousMouse.x == -FLT_MAX)
            mPreviousMouse = mPreviewMouse;
        const QVVectorT<float> step = mPreviewMouse - mPreviousMouse;
        mPreviousMouse = mPreviewMouse;
        // Dragging 50 pixels to the right across a 500-pixel image is a step of 0.1 and adds 2 to
        // x.
        mCameraOffset.x += kDragPan * step.x;
        mCameraOffset.z += kDragPan * step.y;
    }
    else
    {
        mPreviousMouse = kNoDrag;
    }
    mCameraOffset.y += kWheelPan * io.MouseWheel;
    mPreviewClicked = ImGui::IsMouseClicked(ImGuiMouseButton_Left);
}

QVVectorT<float> QVEditorMenu::GetPreviewRayDirection() const
{
    // Uses the last position recorded over the image. The direction is found in the camera's own
    // space, brought to unit length, then turned by the camera's rotation; its position plays no
    // part.
    QVVectorT<float> direction(mCamera.GetFrustumDirection(QVFloat3{mPreviewMouse.x, mPreviewMouse.y, 0.0f}));
    direction.Unitize();
    return direction.TransformNormal(mCameraTransform.GetRotation());
}

QVEnum QVEditorMenu::GetLODLevelName(int32_t inLevel)
{
    return QVGetLODName(inLevel);
}

int32_t QVEditorMenu::GetLODLevelFromName(QVEnum inName)
{
    return QVGetLODByName(inName);
}

bool QVEditorMenu::EditorNameCombo(const char* inLabel, QVEnum inCurrent, const QVArray<QVEnum>& inNames,
                                   const std::function<void(int32_t, QVEnum)>& inOnSelect)
{
    bool chosen = false;
    // EndCombo may be called only when BeginCombo returned true, so a closed combo leaves here.
    if (!ImGui::BeginCombo(inLabel, inCurrent.c_str()))
        return false;
    for (int32_t i = 0; i < inNames.GetCount(); ++i)
    {
        const bool selected = inNames[i] == inCurrent;
        // The index keeps lines with the same text apart, since ImGui would otherwise derive the
        // same identity for both.
        ImGui::PushID(i);
        if (ImGui::Selectable(inNames[i].c_str(), selected))
        {
            chosen = true;
            // Runs while inNames is still being walked, so the callback must not change that list.
            inOnSelect(i, inNames[i]);
        }
        if (selected)
            ImGui::SetItemDefaultFocus();
        ImGui::PopID();
    }
    ImGui::EndCombo();
    return chosen;
}
