#include "game/scene/QVScene.h"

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
    message->AddArgument(inForce);
    PostRenderMessage(message);
}
