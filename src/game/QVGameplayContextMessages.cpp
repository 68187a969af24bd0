/*
 * Applies messages from the other contexts to the gameplay side, and lets the gameplay thread wait
 * for one particular answer. HandleMessage compares the type with one case after another, passing
 * physics, height and interior data to the subsystems and storing progress counts that
 * GetLoadingPercent later reads. The interior-agents answer bypasses that route:
 * WaitForInteriorAgents polls TakeInteriorAgentsComplete, which pulls the reply directly from the
 * inbox.
 */
#include "game/QVGameplayContext.h"
#include "game/QVGameplayMessages.h"
#include "game/scene/QVScene.h"
#include "entities/entity/QVEntityHost.h"
#include "game/services/QVGameSubsystems.h"
#include "game/services/QVInteriorsInterface.h"
#include "game/services/QVWorldBodiesInterface.h"
#include "runtime/containers/QVRefObject.h"
#include "runtime/context/QVMessage.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/core/QVTimer.h"

bool QVGameplayContext::HandleMessage(QVMessage* inMessage)
{
    const QVEnum type = inMessage->GetType();

    // Each handler holds its own references to the object arguments while it works.
    inMessage->SetHandled(type == MESSAGE_ATTACH_PHYSICS);
    if (type == MESSAGE_ATTACH_PHYSICS)
    {
        const QVSmartReference<QVRefObject> body = inMessage->GetObjectArgument<QVRefObject>(2);
        // An attach without a body is dropped here, whereas the detach below passes even a null
        // body on.
        if (body)
            mrSubsystems.GetWorldBodies().AttachPlanetPhysics(*mpEntityHost, inMessage->GetArgument<QVID>(0), inMessage->GetArgument<QVID>(1),
                                            body.Get(), inMessage->GetArgument<int32_t>(3),
                                            inMessage->GetArgument<QVPreciseVector>(4),
                                            inMessage->GetArgument<QVPreciseVector>(5),
                                            inMessage->GetArgument<int32_t>(6));
    }

    inMessage->SetHandled(type == MESSAGE_DETACH_PHYSICS);
    if (type == MESSAGE_DETACH_PHYSICS)
    {
        const QVSmartReference<QVRefObject> body = inMessage->GetObjectArgument<QVRefObject>(2);
        mrSubsystems.GetWorldBodies().DetachPlanetPhysics(*mpEntityHost, inMessage->GetArgument<QVID>(0), inMessage->GetArgument<QVID>(1), body.Get());
    }

    inMessage->SetHandled(type == QVMSG_SET_PLANET_HEIGHTS);
    if (type == QVMSG_SET_PLANET_HEIGHTS)
    {
        const QVSmartReference<QVRefObject> heights = inMessage->GetObjectArgument<QVRefObject>(2);
        const QVSmartReference<QVRefObject> extra = inMessage->GetObjectArgument<QVRefObject>(6);
        // This corner packs two things: (2, 3, 5) gives level 5 and the corner (2, 3, 0). The cast
        // drops any fraction, and z is zeroed so the level is not taken for a coordinate.
        const QVPreciseVector a = inMessage->GetArgument<QVPreciseVector>(4);
        const QVPreciseVector b = inMessage->GetArgument<QVPreciseVector>(5);
        // The first corner's z carries the node's level.
        mrSubsystems.GetWorldBodies().SetPlanetHeights(*mpEntityHost, inMessage->GetArgument<QVID>(0), inMessage->GetArgument<QVID>(1), heights.Get(),
                                     inMessage->GetArgument<int32_t>(3), static_cast<int32_t>(a.z), extra.Get(),
                                     QVPreciseVector(a.x, a.y, 0.0), b);
    }

    inMessage->SetHandled(type == QV_MSG_DEBUG_TEXTURE_GENERATED);
    if (type == QV_MSG_DEBUG_TEXTURE_GENERATED)
    {
        // The render side finds the texture by its name; the object argument is not used.
        if (const QVSmartReference<QVScene> scene = mCurrentScene)
            scene->AddDebugTextureEntity(inMessage->GetArgument<QVString>(0));
    }

    inMessage->SetHandled(type == MSG_RENDER_SCRIPTS_RELOADED);
    if (type == MSG_RENDER_SCRIPTS_RELOADED)
    {
        // The local reference keeps the scene alive during the call even if the current scene
        // changes; without a current scene nothing happens.
        if (const QVSmartReference<QVScene> scene = mCurrentScene)
            scene->RemoveDebugTextureEntities();
    }

    inMessage->SetHandled(type == QVMSG_SET_GENERATION_PROGRESS);
    if (type == QVMSG_SET_GENERATION_PROGRESS)
    {
        // A total of 10 with 4 pending, and no render work, makes GetLoadingPercent return 0.6.
        mGenerationTotal = inMessage->GetArgument<int32_t>(0);
        mGenerationPending = inMessage->GetArgument<int32_t>(1);
        mGenerationComplete = false;
    }

    inMessage->SetHandled(type == QVMSG_SET_GENERATION_COMPLETE);
    if (type == QVMSG_SET_GENERATION_COMPLETE)
    {
        // The total stays as it was, so finished work still counts as done in the loading
        // percentage.
        mGenerationPending = 0;
        mGenerationComplete = true;
    }

    inMessage->SetHandled(type == QVMSG_SET_GENERATION_RENDER_PROGRESS);
    if (type == QVMSG_SET_GENERATION_RENDER_PROGRESS)
    {
        // Only a total arrives, so all of it starts as pending: 8 means 8 of 8 left.
        mRenderTotal = inMessage->GetArgument<int32_t>(0);
        mRenderPending = mRenderTotal;
    }

    inMessage->SetHandled(type == QV_MSG_ATTACH_INTERIOR_MAP);
    if (type == QV_MSG_ATTACH_INTERIOR_MAP)
    {
        const QVSmartReference<QVRefObject> map = inMessage->GetObjectArgument<QVRefObject>(1);
        if (map)
            mrSubsystems.GetInteriors().AttachInteriorMap(inMessage->GetArgument<QVID>(0), map.Get());
    }

    // The base class sees every message, including those dealt with above, and its result is the
    // one returned.
    return QVContext::HandleMessage(inMessage);
}

bool QVGameplayContext::TakeInteriorAgentsComplete(QVSmartReference<QVRefObject>& ioGenerator)
{
    QVArray<QVMessage*> replies;
    TakeInboxMessagesOfType(QV_MSG_GENERATE_INTERIOR_AGENTS_COMPLETE, replies);
    for (QVMessage* reply : replies)
    {
        // With several replies the last one wins; with none, the caller's reference is left
        // untouched.
        ioGenerator = reply->GetObjectArgument<QVRefObject>(0);
        QVMessage::Release(reply);
    }
    // The pointers in the array are already released, so only its count may be used here.
    return !replies.IsEmpty();
}

bool QVGameplayContext::WaitForInteriorAgents(QVSmartReference<QVRefObject>& ioGenerator, double inTimeoutSeconds)
{
    const int64_t start = QVTimer::Now();
    // The fallback of 1 avoids dividing by zero. At 1000 ticks per second, 30000 elapsed ticks
    // make 30 seconds.
    const double frequency = static_cast<double>(GetTimer().GetFrequency() > 0 ? GetTimer().GetFrequency() : 1);
    const bool sleep = IsRelaxCPUUsageOn();
    // The inbox is checked before the clock, so a reply already there is taken even with a timeout
    // of 0.
    while (!TakeInteriorAgentsComplete(ioGenerator))
    {
        // A generation context that is stopped, busy for ever or lost the request never
        // answers: the wait ends and is reported instead of holding the game.
        if (static_cast<double>(QVTimer::Now() - start) / frequency >= inTimeoutSeconds)
        {
            QV_REPORT_ERROR("Timed out waiting for the generation context's interior agents");
            return false;
        }
        RelaxCPUStep(sleep);
    }
    return true;
}
