/*
 * Moves the inbox messages of one type into the caller's array, compacting the rest in order.
 */
#include "runtime/QVContext.h"
#include "runtime/QVMessage.h"

void QVContext::TakeInboxMessagesOfType(QVEnum inType, QVArray<QVMessage*>& outMessages)
{
    if (mInboxCount.load(std::memory_order_relaxed) == 0)
        return;
    LockInbox();
    // Taking A from A, B, A moves B to slot 0 and leaves kept at 1.
    int32_t kept = 0;
    for (int32_t i = 0; i < mInbox.GetCount(); ++i)
    {
        QVMessage* message = mInbox[i];
        if (message->GetType() == inType)
            outMessages.Add(message);
        else
            mInbox[kept++] = message;
    }
    mInbox.SetCount(kept);
    mInboxCount.store(kept, std::memory_order_relaxed);
    mInboxLock.Unlock();
}
