/*
 * Turns the light, skybox and blur calls into messages posted to the render side. Light and skybox
 * values go out without a copy in the scene, while MakeBlurMessage writes the blur values into
 * mBlurIn or mBlurOut as it fills the message. ShowBlurControls reads those copies, lets the debug
 * widgets change them and sends the result through the same two setters.
 */
#include "game/scene/QVScene.h"

#include "debugui/QVDebugWidgets.h"

#include "runtime/context/QVMessage.h"

// The render settings a scene's script sets: lights, the skybox controls and the blur. Each is
// a message to the render context; the blur values also stay with the scene.

namespace
{
// A blur message of the type: the scene's identifier, then radius 1, radius 2, depth near and
// depth far, which the scene also keeps in outKept.
QVMessage* MakeBlurMessage(QVEnum inType, QVID inScene, float (&outKept)[4], float inRadius1, float inRadius2,
                           float inDepthNear, float inDepthFar)
{
    const float values[4] = {inRadius1, inRadius2, inDepthNear, inDepthFar};
    // Returned unposted, so that a caller can still append arguments. They carry no names, so
    // their order is what the receiver has to rely on.
    QVMessage* message = QVMessage::Acquire(inType);
    message->AddArgument(inScene);
    for (int32_t i = 0; i < 4; ++i)
    {
        outKept[i] = values[i];
        message->AddArgument(values[i]);
    }
    return message;
}
} // namespace

void QVScene::SetDirectionalLight(const QVString& inName, const QVVector& inFirst, const QVVector& inSecond) const
{
    QVMessage* message = QVMessage::Acquire(QVMSG_SET_SCENE_DIR_LIGHT);
    message->AddArgument(mID);
    message->AddArgument(QVEnum(inName));
    message->AddArgument(inFirst);
    message->AddArgument(inSecond);
    PostRenderMessage(message);
}

void QVScene::SetSkyboxControl(float inFirst, float inSecond) const
{
    // Unlike the light and blur messages, this one carries no scene identifier.
    QVMessage* message = QVMessage::Acquire(QV_MSG_SET_SKYBOX_CONTROL);
    message->AddArgument(inFirst);
    message->AddArgument(inSecond);
    PostRenderMessage(message);
}

void QVScene::SetBlurIn(float inRadius1, float inRadius2, float inDepthNear, float inDepthFar)
{
    PostRenderMessage(MakeBlurMessage(QV_MSG_SET_BLUR_IN, mID, mBlurIn, inRadius1, inRadius2, inDepthNear, inDepthFar));
}

void QVScene::SetBlurOut(float inRadius1, float inRadius2, float inDepthNear, float inDepthFar, bool inForce)
{
    QVMessage* message = MakeBlurMessage(QV_MSG_SET_BLUR_OUT, mID, mBlurOut, inRadius1, inRadius2, inDepthNear, inDepthFar);
    mbForceBlur = inForce;
    // Goes last, as the sixth argument after the identifier and the four values; the blur-in
    // message ends after five.
    message->AddArgument(inForce);
    PostRenderMessage(message);
}

void QVScene::ShowBlurControls()
{
    // The widgets edit local copies, and the members change when the setters run at the end.
    // Entries 0 and 1 are the radii, 2 and 3 the near and far depth.
    float blurOut[4] = {mBlurOut[0], mBlurOut[1], mBlurOut[2], mBlurOut[3]};
    float blurIn[4] = {mBlurIn[0], mBlurIn[1], mBlurIn[2], mBlurIn[3]};
    bool force = mbForceBlur;
    QVDebugWidgets::DragFloat("Blur Out 1 Radius", blurOut[0], 0.0002f, 0.0f, 0.1f, "%.3f");
    QVDebugWidgets::DragFloat("Blur Out 2 Radius", blurOut[1], 0.0002f, 0.0f, 0.1f, "%.3f");
    QVDebugWidgets::InputFloat("Blur Out Depth Near", blurOut[2], "%.3f");
    QVDebugWidgets::InputFloat("Blur Out Depth Far", blurOut[3], "%.3f");
    QVDebugWidgets::Separator();
    QVDebugWidgets::DragFloat("Blur In 1 Radius", blurIn[0], 0.0002f, 0.0f, 0.1f, "%.3f");
    QVDebugWidgets::DragFloat("Blur In 2 Radius", blurIn[1], 0.0002f, 0.0f, 0.1f, "%.3f");
    QVDebugWidgets::InputFloat("Blur In Depth Near", blurIn[2], "%.3f");
    QVDebugWidgets::InputFloat("Blur In Depth Far", blurIn[3], "%.3f");
    QVDebugWidgets::Checkbox("Force Blur", force);
    // Both messages go out on every call, whether or not a value was changed.
    SetBlurIn(blurIn[0], blurIn[1], blurIn[2], blurIn[3]);
    SetBlurOut(blurOut[0], blurOut[1], blurOut[2], blurOut[3], force);
}
