#include "runtime/context/QVContext.h"
#include "runtime/context/QVMessage.h"

void QVContext::TakeInboxMessagesOfType(QVEnum inType, QVArray<QVMessage*>& outMessages)
{
    // Everything posted so far moves to the processing list in post order (where the next
    // frame's processing finds it after anything taken before), and the messages of the type
    // leave that list; the others keep their order.
    QVMessage* newest = mpInboxNewest.exchange(nullptr, std::memory_order_acquire);
    QVScopedLock lock(mProcessingLock);
    AppendPostedChain(newest);
    int32_t kept = 0;
    for (int32_t i = 0; i < mProcessingList.GetCount(); ++i)
    {
        QVMessage* message = mProcessingList[i];
        if (message->GetType() == inType)
            outMessages.Add(message);
        else
            mProcessingList[kept++] = message;
    }
    mProcessingList.SetCount(kept);
}
