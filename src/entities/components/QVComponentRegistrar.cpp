/*
 * Maps component names to a stage threshold and to the functions that create, destroy, discard,
 * encode and decode that component. A stage change calls create or destroy only when it crosses
 * the threshold, while the other operations ignore stages and go straight to their function.
 */
#include "entities/components/QVComponentRegistrar.h"

#include "runtime/core/QVErrorReporter.h"
#include "runtime/text/QVString.h"

void QVComponentRegistrar::ChangeComponentStage(QVEnum inName, QVEntity& ioEntity, int32_t inOldStage,
                                                int32_t inNewStage)
{
    // A name seen for the first time is entered with threshold 0: present at every stage, so
    // never created nor destroyed.
    const int32_t threshold = mStages.try_emplace(inName, 0).first->second;
    // With threshold 2, going from stage 1 to 3 creates, 3 to 1 destroys, and 2 to 3 does nothing
    // because both stages reach it.
    const bool reachedBefore = threshold <= inOldStage;
    const bool reachedNow = threshold <= inNewStage;
    if (reachedBefore == reachedNow)
        return;
    if (reachedNow)
    {
        // A missing or empty function is reported and the entity carries on without the component.
        const auto found = mCreateFunctions.find(inName);
        if (found == mCreateFunctions.end() || !found->second)
            QV_REPORT_ERROR(QVString("Cannot create component of type: ") + inName.GetString());
        else
            found->second(ioEntity);
        return;
    }
    const auto found = mDestroyFunctions.find(inName);
    if (found == mDestroyFunctions.end() || !found->second)
        QV_REPORT_ERROR(QVString("Cannot destroy component of type: ") + inName.GetString());
    else
        found->second(ioEntity);
}

void QVComponentRegistrar::DiscardComponent(QVEnum inName, QVEntity& ioEntity) const
{
    // Unlike a stage change, a name with no function here is skipped silently.
    const auto found = mDiscardFunctions.find(inName);
    if (found != mDiscardFunctions.end() && found->second)
        found->second(ioEntity);
}

void QVComponentRegistrar::EncodeComponent(QVEnum inName, QVEntity& ioEntity, QVTable& ioComponents,
                                           const QVEncodeContext& inContext) const
{
    const auto found = mEncodeFunctions.find(inName);
    if (found != mEncodeFunctions.end() && found->second)
        found->second(ioEntity, ioComponents, inContext);
}

void QVComponentRegistrar::DecodeComponent(QVEnum inName, QVEntity& ioEntity, const QVTable& inComponents) const
{
    const auto found = mDecodeFunctions.find(inName);
    if (found != mDecodeFunctions.end() && found->second)
        found->second(ioEntity, inComponents);
}

int32_t QVComponentRegistrar::GetStage(QVEnum inName) const
{
    // Looks up without entering the name, so the table stays unchanged; an unknown name gives 0,
    // the same threshold a stage change would enter.
    const auto found = mStages.find(inName);
    return found == mStages.end() ? 0 : found->second;
}
