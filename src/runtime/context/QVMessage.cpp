#include "runtime/context/QVMessage.h"

#include "runtime/context/QVContext.h"
#include "runtime/context/QVContextBlock.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/core/QVMutex.h"

#include <cfloat>

namespace
{
// The process-wide pool: a stack of idle messages under its own lock. Never destroyed, since
// contexts and statics may still return messages at exit.
struct MessagePool
{
    QVMutex lock;
    QVArray<QVMessage*> idle{1};
};

MessagePool& GetPool()
{
    static auto* pool = new MessagePool();
    return *pool;
}

// Messages travel one way in bulk (the gameplay thread acquires, the render thread releases),
// so taking the pool lock once per message makes the two threads fight over it on every
// message. Each thread therefore keeps a few idle messages of its own and moves them to and
// from the shared stack a batch at a time. The cache goes back to the shared stack when its
// thread ends.
struct ThreadMessageCache
{
    static constexpr int32_t QV_CAPACITY = 256;
    static constexpr int32_t QV_BATCH = 128;

    QVMessage* items[QV_CAPACITY] = {};
    int32_t count = 0;

    ~ThreadMessageCache() { ReturnToPool(count); }

    // Moves the inCount oldest cached messages to the shared stack under one lock; the ones
    // released last stay, being the likeliest to be in the processor's cache.
    void ReturnToPool(int32_t inCount)
    {
        if (inCount <= 0)
            return;
        {
            MessagePool& pool = GetPool();
            QVScopedLock lock(pool.lock);
            pool.idle.AddRange(items, inCount);
        }
        for (int32_t i = inCount; i < count; ++i)
            items[i - inCount] = items[i];
        count -= inCount;
    }

    // Takes up to a batch from the shared stack under one lock; the last one pushed is taken
    // first, as the shared stack would hand it out.
    void RefillFromPool()
    {
        MessagePool& pool = GetPool();
        QVScopedLock lock(pool.lock);
        const int32_t take = pool.idle.GetCount() < QV_BATCH ? pool.idle.GetCount() : QV_BATCH;
        const int32_t first = pool.idle.GetCount() - take;
        for (int32_t i = first; i < first + take; ++i)
            items[count++] = pool.idle[i];
        pool.idle.SetCount(first);
    }
};

thread_local ThreadMessageCache tMessageCache;
} // namespace

QVMessage* QVMessage::Acquire()
{
    ThreadMessageCache& cache = tMessageCache;
    if (cache.count == 0)
        cache.RefillFromPool();
    if (cache.count > 0)
    {
        QVMessage* message = cache.items[--cache.count];
        // The next message was last written on the processor that released it; asking for it
        // now lets it arrive while this one is filled.
        if (cache.count > 0)
            Prefetch(cache.items[cache.count - 1]);
        return message;
    }
    return new QVMessage();
}

QVMessage* QVMessage::Acquire(QVEnum inType)
{
    QVMessage* message = Acquire();
    message->mType = inType;
    return message;
}

void QVMessage::Release(QVMessage* inMessage)
{
    if (!inMessage)
        return;
    // Outside any lock: releasing an object argument may run any object's last release.
    inMessage->Reset();
    ThreadMessageCache& cache = tMessageCache;
    if (cache.count == ThreadMessageCache::QV_CAPACITY)
        cache.ReturnToPool(ThreadMessageCache::QV_BATCH);
    cache.items[cache.count++] = inMessage;
}

void QVMessage::ClearPool()
{
    ThreadMessageCache& cache = tMessageCache;
    cache.ReturnToPool(cache.count);
    QVArray<QVMessage*> idle;
    {
        MessagePool& pool = GetPool();
        QVScopedLock lock(pool.lock);
        idle = std::move(pool.idle);
        pool.idle = QVArray<QVMessage*>(1);
    }
    // Deleted outside the lock; pooled messages are reset and hold no objects.
    for (QVMessage* message : idle)
        delete message;
}

int32_t QVMessage::GetPoolCount()
{
    MessagePool& pool = GetPool();
    QVScopedLock lock(pool.lock);
    return pool.idle.GetCount() + tMessageCache.count;
}

void QVMessage::Reset()
{
    mType = QVEnum();
    mHandled = false;
    // Slots at or past the count always hold a null object, so only the used ones are cleared.
    const int32_t used = mArgumentCount;
    mArgumentCount = 0;
    for (int32_t i = 0; i < used; ++i)
    {
        Argument& slot = mArguments[i];
        QVRefObject* object = nullptr;
        if (QVRefObject** held = std::get_if<QV_KIND_OBJECT>(&slot))
            object = *held;
        slot.emplace<QV_KIND_OBJECT>(nullptr);
        // The message's own reference, whether or not a handler read the argument.
        if (object)
            object->Release();
    }
}

int32_t QVMessage::GetArgumentKind(int32_t inIndex) const
{
    if (inIndex < 0 || inIndex >= QV_MAX_ARGUMENTS)
        return -1;
    return static_cast<int32_t>(mArguments[inIndex].index());
}

void QVMessage::AddArgument(QVRefObject* inObject)
{
    if (!HasFreeSlot())
        return;
    if (inObject)
        inObject->AddRef();
    mArguments[mArgumentCount++].emplace<QV_KIND_OBJECT>(inObject);
}

bool QVMessage::HasFreeSlot()
{
    if (mArgumentCount < QV_MAX_ARGUMENTS)
        return true;
    QV_REPORT_ERROR(QVString("Message ") + mType.GetString() + ": more than " + QV_MAX_ARGUMENTS +
                    " arguments, the last one is dropped");
    return false;
}

QVString QVMessage::DescribeMismatch(int32_t inIndex, const char* inTargetName) const
{
    if (inIndex < 0 || inIndex >= QV_MAX_ARGUMENTS)
        return QVString("Message ") + mType.GetString() + ": argument " + inIndex + " read as " + inTargetName +
               " does not exist";
    return QVString("Message ") + mType.GetString() + ": trying to cast " +
           static_cast<int>(mArguments[inIndex].index()) + " to " + inTargetName;
}

void QVMessage::Send(int32_t inKind)
{
    QVContext* target = QVContextBlock::GetForThread().GetContext(inKind);
    if (!target)
    {
        QV_REPORT_ERROR(QVString("Message ") + mType.GetString() + ": no context of kind " + inKind +
                        " to send it to");
        Release(this);
        return;
    }
    target->PostMessage(this);
}

// Each kind's read is a report site of its own.

template <>
QVRefObject* QVMessage::GetArgument<QVRefObject*>(int32_t inIndex) const
{
    if (const auto* value = Read<QV_KIND_OBJECT>(inIndex))
        return *value;
    QV_REPORT_ERROR(DescribeMismatch(inIndex, "QVRefObject*"));
    return nullptr;
}

template <>
int32_t QVMessage::GetArgument<int32_t>(int32_t inIndex) const
{
    if (const auto* value = Read<QV_KIND_INT>(inIndex))
        return *value;
    QV_REPORT_ERROR(DescribeMismatch(inIndex, "int"));
    return 2147483647;
}

template <>
float QVMessage::GetArgument<float>(int32_t inIndex) const
{
    if (const auto* value = Read<QV_KIND_FLOAT>(inIndex))
        return *value;
    QV_REPORT_ERROR(DescribeMismatch(inIndex, "float"));
    return FLT_MAX;
}

template <>
bool QVMessage::GetArgument<bool>(int32_t inIndex) const
{
    if (const auto* value = Read<QV_KIND_BOOL>(inIndex))
        return *value;
    QV_REPORT_ERROR(DescribeMismatch(inIndex, "bool"));
    return false;
}

template <>
QVString QVMessage::GetArgument<QVString>(int32_t inIndex) const
{
    if (const auto* value = Read<QV_KIND_STRING>(inIndex))
        return *value;
    QV_REPORT_ERROR(DescribeMismatch(inIndex, "QVString"));
    return QVString();
}

template <>
QVVector QVMessage::GetArgument<QVVector>(int32_t inIndex) const
{
    if (const auto* value = Read<QV_KIND_VECTOR>(inIndex))
        return *value;
    QV_REPORT_ERROR(DescribeMismatch(inIndex, "QVVector"));
    return QVVector();
}

template <>
QVPreciseVector QVMessage::GetArgument<QVPreciseVector>(int32_t inIndex) const
{
    if (const auto* value = Read<QV_KIND_PRECISE_VECTOR>(inIndex))
        return *value;
    QV_REPORT_ERROR(DescribeMismatch(inIndex, "QVPreciseVector"));
    return QVPreciseVector();
}

template <>
QVID QVMessage::GetArgument<QVID>(int32_t inIndex) const
{
    if (const auto* value = Read<QV_KIND_ID>(inIndex))
        return *value;
    QV_REPORT_ERROR(DescribeMismatch(inIndex, "QVID"));
    return QVID::None();
}

template <>
QVTransform QVMessage::GetArgument<QVTransform>(int32_t inIndex) const
{
    if (const auto* value = Read<QV_KIND_TRANSFORM>(inIndex))
        return *value;
    QV_REPORT_ERROR(DescribeMismatch(inIndex, "QVTransform"));
    return QVTransform();
}

template <>
QVEnum QVMessage::GetArgument<QVEnum>(int32_t inIndex) const
{
    if (const auto* value = Read<QV_KIND_ENUM>(inIndex))
        return *value;
    QV_REPORT_ERROR(DescribeMismatch(inIndex, "QVEnum"));
    return QVEnum();
}

template <>
QVFloat4 QVMessage::GetArgument<QVFloat4>(int32_t inIndex) const
{
    if (const auto* value = Read<QV_KIND_FLOAT4>(inIndex))
        return *value;
    QV_REPORT_ERROR(DescribeMismatch(inIndex, "XMFLOAT4"));
    return QVFloat4();
}

template <>
QVScriptFreeVar QVMessage::GetArgument<QVScriptFreeVar>(int32_t inIndex) const
{
    if (const auto* value = Read<QV_KIND_FREE_VAR>(inIndex))
        return *value;
    QV_REPORT_ERROR(DescribeMismatch(inIndex, "QVScriptFreeVar"));
    return QVScriptFreeVar();
}

template <>
QVArray<QVScriptFreeVar> QVMessage::GetArgument<QVArray<QVScriptFreeVar>>(int32_t inIndex) const
{
    if (const auto* value = Read<QV_KIND_FREE_VAR_ARRAY>(inIndex))
        return *value;
    QV_REPORT_ERROR(DescribeMismatch(inIndex, "QVArray<QVScriptFreeVar>"));
    return QVArray<QVScriptFreeVar>();
}

template <>
QVWString QVMessage::GetArgument<QVWString>(int32_t inIndex) const
{
    if (const auto* value = Read<QV_KIND_WIDE_STRING>(inIndex))
        return *value;
    QV_REPORT_ERROR(DescribeMismatch(inIndex, "QVWString"));
    return QVWString();
}
