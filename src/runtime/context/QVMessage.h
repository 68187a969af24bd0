#pragma once

#include "platform/math/QVPlatformMath.h"
#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVRefObject.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVEnum.h"
#include "runtime/core/QVID.h"
#include "runtime/math/QVTransform.h"
#include "runtime/script/QVScriptFreeVar.h"
#include "runtime/text/QVString.h"
#include "runtime/text/QVWString.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <variant>

// What one execution context asks of another: a type and up to seven typed arguments. Messages
// come from one process-wide pool and go back to it after they were handled, so a message
// with plain arguments costs no allocation once the pool has warmed up. One thread touches a
// message at a time: the sender fills it, posting hands it to the receiving context's thread.
//
// Object arguments: the message holds one counted reference to each object it carries and
// releases it when it is reset, whether or not a handler read the argument, so an unhandled
// message never keeps its objects alive. A handler that keeps an object takes a reference of
// its own through GetObjectArgument.
class QVMessage
{
public:
    static constexpr int32_t QV_MAX_ARGUMENTS = 7;
    // The bytes a prefetch covers: the header and the first arguments.
    static constexpr size_t QV_PREFETCH_BYTES = 256;

    // The argument kinds; the alternative's index is the kind's number in reports.
    enum Kind : int32_t
    {
        QV_KIND_OBJECT = 0,
        QV_KIND_INT = 1,
        QV_KIND_FLOAT = 2,
        QV_KIND_BOOL = 3,
        QV_KIND_STRING = 4,
        QV_KIND_VECTOR = 5,
        QV_KIND_PRECISE_VECTOR = 6,
        QV_KIND_ID = 7,
        QV_KIND_TRANSFORM = 8,
        QV_KIND_ENUM = 9,
        QV_KIND_FLOAT4 = 10,
        QV_KIND_FREE_VAR = 11,
        QV_KIND_FREE_VAR_ARRAY = 12,
        QV_KIND_WIDE_STRING = 13,
    };

    using Argument = std::variant<QVRefObject*, int32_t, float, bool, QVString, QVVector, QVPreciseVector, QVID,
                                  QVTransform, QVEnum, QVFloat4, QVScriptFreeVar, QVArray<QVScriptFreeVar>, QVWString>;

    // A reset message from the pool, or a new one when the pool is empty. Any thread. Each
    // thread keeps a few idle messages of its own in front of the shared, locked stack and
    // moves them in batches, so a steady stream from one thread to another seldom takes the
    // pool lock.
    static QVMessage* Acquire();
    static QVMessage* Acquire(QVEnum inType);
    // Resets the message (releasing its objects) and returns it to the pool. Any thread; a null
    // message is ignored.
    static void Release(QVMessage* inMessage);
    // Deletes every pooled message: the shared stack and the calling thread's own idle
    // messages (shut-down, after all contexts and their threads are gone; an ending thread
    // gives its idle messages back to the shared stack).
    static void ClearPool();
    // Idle messages in the shared stack and in the calling thread's own cache.
    static int32_t GetPoolCount();

    QVMessage() = default;
    ~QVMessage() { Reset(); }
    QVMessage(const QVMessage&) = delete;
    QVMessage& operator=(const QVMessage&) = delete;

    // Type 0, not handled, no arguments; object arguments are released, class values destroyed.
    void Reset();
    // Asks for the memory of the message's header and first arguments ahead of use (a hint).
    static void Prefetch(const QVMessage* inMessage)
    {
        const char* bytes = reinterpret_cast<const char*>(inMessage);
        for (size_t offset = 0; offset < QV_PREFETCH_BYTES; offset += 64)
            __builtin_prefetch(bytes + offset);
    }

    QVEnum GetType() const { return mType; }
    void SetType(QVEnum inType) { mType = inType; }
    // Handlers OR each comparison of the type with their constants into the flag.
    void SetHandled(bool inHandled) { mHandled = mHandled || inHandled; }
    bool IsHandled() const { return mHandled; }
    int32_t GetArgumentCount() const { return mArgumentCount; }
    // The kind held by slot inIndex (kind 0 for unused slots); -1 for an index outside 0..6.
    int32_t GetArgumentKind(int32_t inIndex) const;

    // Appends one argument, in the order the receiver reads them. An object argument gains a
    // reference that the message holds. An eighth argument is reported and dropped.
    void AddArgument(QVRefObject* inObject);
    void AddArgument(std::nullptr_t) { AddArgument(static_cast<QVRefObject*>(nullptr)); }
    template <typename T>
    void AddArgument(const QVSmartReference<T>& inObject) { AddArgument(static_cast<QVRefObject*>(inObject.Get())); }
    void AddArgument(int32_t inValue) { Store<QV_KIND_INT>(inValue); }
    void AddArgument(float inValue) { Store<QV_KIND_FLOAT>(inValue); }
    void AddArgument(bool inValue) { Store<QV_KIND_BOOL>(inValue); }
    void AddArgument(const char* inValue) { Store<QV_KIND_STRING>(QVString(inValue)); }
    void AddArgument(const QVString& inValue) { Store<QV_KIND_STRING>(inValue); }
    void AddArgument(const QVVector& inValue) { Store<QV_KIND_VECTOR>(inValue); }
    void AddArgument(const QVPreciseVector& inValue) { Store<QV_KIND_PRECISE_VECTOR>(inValue); }
    void AddArgument(QVID inValue) { Store<QV_KIND_ID>(inValue); }
    void AddArgument(const QVTransform& inValue) { Store<QV_KIND_TRANSFORM>(inValue); }
    void AddArgument(QVEnum inValue) { Store<QV_KIND_ENUM>(inValue); }
    void AddArgument(const QVFloat4& inValue) { Store<QV_KIND_FLOAT4>(inValue); }
    void AddArgument(const QVScriptFreeVar& inValue) { Store<QV_KIND_FREE_VAR>(inValue); }
    void AddArgument(const QVArray<QVScriptFreeVar>& inValue) { Store<QV_KIND_FREE_VAR_ARRAY>(inValue); }
    void AddArgument(const QVWString& inValue) { Store<QV_KIND_WIDE_STRING>(inValue); }

    // Slot inIndex read as kind T. On another kind the mismatch is reported ("Message " + type +
    // ": trying to cast " + held kind + " to " + T's name) and T's mismatch value comes back:
    // null, 2147483647, the largest float, false, "", zero vectors, ID 0, the identity
    // transform, name 0, four zeros, a default free value, an empty array, "".
    template <typename T>
    T GetArgument(int32_t inIndex) const;

    // Slot inIndex read as an object, as T. The reference is the caller's own; the message
    // keeps and later releases its reference. An unused slot gives null without a report.
    template <typename T>
    QVSmartReference<T> GetObjectArgument(int32_t inIndex) const
    {
        return QVSmartReference<T>(static_cast<T*>(GetArgument<QVRefObject*>(inIndex)));
    }

    // Posts the message to the context of kind 0 (gameplay), 1 (render) or 2 (generation) of
    // the calling thread's context block. The message is handed over: without a target (another
    // kind, or a block without that context) it is reported and returned to the pool.
    void Send(int32_t inKind);

private:
    // Stores a value of kind K into the next slot; an eighth argument is reported and dropped.
    template <int32_t K, typename T>
    void Store(T&& inValue)
    {
        if (HasFreeSlot())
            mArguments[mArgumentCount++].template emplace<K>(std::forward<T>(inValue));
    }
    bool HasFreeSlot();
    // The value of slot inIndex when the slot exists and holds kind K, else null.
    template <int32_t K>
    const std::variant_alternative_t<K, Argument>* Read(int32_t inIndex) const
    {
        if (inIndex < 0 || inIndex >= QV_MAX_ARGUMENTS)
            return nullptr;
        return std::get_if<K>(&mArguments[inIndex]);
    }
    // The report text of a read of slot inIndex as the kind named inTargetName.
    QVString DescribeMismatch(int32_t inIndex, const char* inTargetName) const;

    QVEnum mType;
    bool mHandled = false;
    int32_t mArgumentCount = 0;
    Argument mArguments[QV_MAX_ARGUMENTS];
    // The message posted before this one to the same context, while both wait in its inbox
    // (the inbox is a chain through the messages, newest first).
    QVMessage* mpPostedBefore = nullptr;

    friend class QVContext;
};

template <> QVRefObject* QVMessage::GetArgument<QVRefObject*>(int32_t inIndex) const;
template <> int32_t QVMessage::GetArgument<int32_t>(int32_t inIndex) const;
template <> float QVMessage::GetArgument<float>(int32_t inIndex) const;
template <> bool QVMessage::GetArgument<bool>(int32_t inIndex) const;
template <> QVString QVMessage::GetArgument<QVString>(int32_t inIndex) const;
template <> QVVector QVMessage::GetArgument<QVVector>(int32_t inIndex) const;
template <> QVPreciseVector QVMessage::GetArgument<QVPreciseVector>(int32_t inIndex) const;
template <> QVID QVMessage::GetArgument<QVID>(int32_t inIndex) const;
template <> QVTransform QVMessage::GetArgument<QVTransform>(int32_t inIndex) const;
template <> QVEnum QVMessage::GetArgument<QVEnum>(int32_t inIndex) const;
template <> QVFloat4 QVMessage::GetArgument<QVFloat4>(int32_t inIndex) const;
template <> QVScriptFreeVar QVMessage::GetArgument<QVScriptFreeVar>(int32_t inIndex) const;
template <> QVArray<QVScriptFreeVar> QVMessage::GetArgument<QVArray<QVScriptFreeVar>>(int32_t inIndex) const;
template <> QVWString QVMessage::GetArgument<QVWString>(int32_t inIndex) const;
