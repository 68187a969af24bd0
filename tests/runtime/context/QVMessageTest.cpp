/*
 * Checks how a QVMessage carries typed arguments from a sender to a context's handler and then
 * goes back to a shared pool. The tests take a message with Acquire, fill its seven slots with
 * AddArgument, read them back by type, and end with Release, or hand the message over with Send or
 * PostMessage. A QVReportRecorder catches the reports that wrong reads, surplus arguments and
 * failed sends produce. Reference counts and deletion counters show that object arguments are let
 * go once. The pool is shared between tests, so those that check its size empty it first.
 */
#include "common/QVTestSupport.h"
#include "runtime/context/QVContext.h"
#include "runtime/context/QVContextBlock.h"
#include "runtime/context/QVMessage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cfloat>
#include <functional>
#include <set>
#include <thread>
#include <vector>

namespace
{
// The enum's name matters as well as its value: the reports checked below quote it as text.
QV_ENUM(QV_MSG_TEST_MESSAGE);

// Adds one to a counter owned by the test when it is destroyed, so the counter must outlive the
// object. The counter is a plain int, which suits the tests that stay on one thread; the threaded
// test has its own type with an atomic counter.
struct MessageCounted : QVRefObject
{
    explicit MessageCounted(int& ioDeleted) : mrDeleted(ioDeleted) {}
    ~MessageCounted() override { ++mrDeleted; }
    int& mrDeleted;
};

QVTransform MakeTransform()
{
    QVTransform transform;
    transform.SetYawPitchRoll(0.5f, 0.25f, -1.0f);
    transform.SetTranslate(QVPreciseVector(123456.5, -7.25, 3.0));
    transform.SetScale(2.0f);
    return transform;
}

// Compares with exact equality and no tolerance, which holds because the message should return the
// stored values, not recomputed ones.
bool SameTransform(const QVTransform& a, const QVTransform& b)
{
    return a.GetRotation() == b.GetRotation() && a.GetTranslate() == b.GetTranslate() && a.GetScale() == b.GetScale();
}

} // namespace

// Arguments are added in the order of their kind numbers, so a slot's index gives its expected
// kind: slot i holds kind i in the first message and kind 7 + i in the second.
TEST(QVMessage, EveryKindReadsBackAsItWasAdded)
{
    int deleted = 0;
    QVSmartReference<MessageCounted> object(new MessageCounted(deleted));
    QVArray<QVScriptFreeVar> freeVars;
    freeVars.Add(QVScriptFreeVar());
    freeVars.Add(QVScriptFreeVar());

    // Seven slots: two messages cover the fourteen kinds.
    QVMessage* first = QVMessage::Acquire(QV_MSG_TEST_MESSAGE);
    first->AddArgument(object);
    first->AddArgument(-17);
    first->AddArgument(2.5f);
    first->AddArgument(true);
    // A string literal converts to bool more readily than to a string class, so this line also
    // guards the overload choice: the text must land as kind 4, not as the bool kind 3.
    first->AddArgument("text");
    first->AddArgument(QVVector(1.0f, 2.0f, 3.0f));
    first->AddArgument(QVPreciseVector(1e12, -2.0, 0.5));
    EXPECT_EQ(first->GetArgumentCount(), 7);
    for (int32_t kind = 0; kind < 7; ++kind)
        EXPECT_EQ(first->GetArgumentKind(kind), kind);
    EXPECT_EQ(first->GetObjectArgument<MessageCounted>(0).Get(), object.Get());
    EXPECT_EQ(first->GetArgument<int32_t>(1), -17);
    EXPECT_EQ(first->GetArgument<float>(2), 2.5f);
    EXPECT_TRUE(first->GetArgument<bool>(3));
    EXPECT_EQ(first->GetArgument<QVString>(4), "text");
    EXPECT_EQ(first->GetArgument<QVVector>(5), QVVector(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(first->GetArgument<QVPreciseVector>(6), QVPreciseVector(1e12, -2.0, 0.5));

    const QVID id;
    QVMessage* second = QVMessage::Acquire(QV_MSG_TEST_MESSAGE);
    second->AddArgument(id);
    second->AddArgument(MakeTransform());
    second->AddArgument(QVEnum("QV_MSG_TEST_ARGUMENT"));
    second->AddArgument(QVFloat4{0.1f, 0.2f, 0.3f, 0.4f});
    second->AddArgument(QVScriptFreeVar());
    second->AddArgument(freeVars);
    second->AddArgument(QVWString(u"wide \u00e9"));
    // For example, slot 3 holds the QVFloat4 and must answer kind 10, and slot 6 holds the wide
    // string as kind 13.
    for (int32_t i = 0; i < 7; ++i)
        EXPECT_EQ(second->GetArgumentKind(i), 7 + i);
    EXPECT_EQ(second->GetArgument<QVID>(0), id);
    EXPECT_TRUE(SameTransform(second->GetArgument<QVTransform>(1), MakeTransform()));
    EXPECT_EQ(second->GetArgument<QVEnum>(2), QVEnum("QV_MSG_TEST_ARGUMENT"));
    const QVFloat4 colour = second->GetArgument<QVFloat4>(3);
    EXPECT_EQ(colour.z, 0.3f);
    EXPECT_EQ(colour.w, 0.4f);
    EXPECT_EQ(second->GetArgument<QVScriptFreeVar>(4).GetKind(), QVScriptFreeVar::QV_KIND_NUMBER);
    EXPECT_EQ(second->GetArgument<QVArray<QVScriptFreeVar>>(5).GetCount(), 2);
    EXPECT_EQ(second->GetArgument<QVWString>(6), QVWString(u"wide \u00e9"));

    QVMessage::Release(first);
    QVMessage::Release(second);
    // Only the test's own reference is left: neither the message's slot nor the temporary from
    // GetObjectArgument may still hold one.
    EXPECT_EQ(object->GetRefCount(), 1);
}

// Slot 0 holds a QVID and is read as each of the other thirteen kinds. Every read must give that
// kind's fixed answer and add exactly one report.
TEST(QVMessage, KindMismatchIsReportedPerReadAndAnsweredWithTheFixedValue)
{
    QVMessage* message = QVMessage::Acquire(QV_MSG_TEST_MESSAGE);
    message->AddArgument(QVID(42u));
    message->AddArgument(7);

    QVReportRecorder recorder;
    // The 7 here is the kind number of the QVID in slot 0, not the integer 7 stored in slot 1.
    // That slot has kind 1, which is why the reverse read further down reports "cast 1 to QVID".
    const std::string prefix = "Message QV_MSG_TEST_MESSAGE: trying to cast 7 to ";
    struct Case
    {
        const char* target;
        std::function<bool()> returnsMismatchValue;
    };
    // The reads sit in lambdas so that each one runs inside the loop, between the two report
    // counts, and not while the table is built.
    const Case cases[] = {
        {"QVRefObject*", [&] { return message->GetArgument<QVRefObject*>(0) == nullptr; }},
        {"int", [&] { return message->GetArgument<int32_t>(0) == 2147483647; }},
        {"float", [&] { return message->GetArgument<float>(0) == FLT_MAX; }},
        {"bool", [&] { return message->GetArgument<bool>(0) == false; }},
        {"QVString", [&] { return message->GetArgument<QVString>(0).IsEmpty(); }},
        {"QVVector", [&] { return message->GetArgument<QVVector>(0).IsZero(); }},
        {"QVPreciseVector", [&] { return message->GetArgument<QVPreciseVector>(0).IsZero(); }},
        {"QVTransform", [&] { return SameTransform(message->GetArgument<QVTransform>(0), QVTransform()); }},
        {"QVEnum", [&] { return message->GetArgument<QVEnum>(0).GetIndex() == 0; }},
        {"XMFLOAT4",
         [&] {
             const QVFloat4 v = message->GetArgument<QVFloat4>(0);
             return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f && v.w == 0.0f;
         }},
        {"QVScriptFreeVar",
         [&] {
             const QVScriptFreeVar v = message->GetArgument<QVScriptFreeVar>(0);
             return v.GetName().IsEmpty() && v.ToString() == "0.000000";
         }},
        {"QVArray<QVScriptFreeVar>", [&] { return message->GetArgument<QVArray<QVScriptFreeVar>>(0).IsEmpty(); }},
        {"QVWString", [&] { return message->GetArgument<QVWString>(0).IsEmpty(); }},
    };
    std::set<std::string> sites;
    for (const Case& c : cases)
    {
        const size_t before = recorder.GetCount();
        EXPECT_TRUE(c.returnsMismatchValue()) << c.target;
        // This has to stop the test on failure, because the next line takes the last report and
        // needs one to exist.
        ASSERT_EQ(recorder.GetCount(), before + 1) << c.target;
        const QVReportRecorder::Report report = recorder.GetReports().back();
        EXPECT_EQ(report.text.GetStd(), prefix + c.target);
        // rfind with position 0 can match only at the start, so this tests that the key begins
        // with the prefix.
        EXPECT_EQ(report.siteKey.GetStd().rfind("QVMessage_", 0), 0u) << report.siteKey.GetStd();
        // The set merges equal keys, so it reaches the size of the table only if no two kinds
        // share a report site.
        sites.insert(report.siteKey.GetStd());
    }
    EXPECT_EQ(sites.size(), std::size(cases)) << "each kind's read is a report site of its own";

    // A QVID read as QVID, and an int slot read as a QVID, the other way round.
    EXPECT_EQ(message->GetArgument<QVID>(0).GetValue(), 42u);
    EXPECT_EQ(message->GetArgument<QVID>(1), QVID::None());
    EXPECT_TRUE(recorder.Contains("Message QV_MSG_TEST_MESSAGE: trying to cast 1 to QVID"));
    QVMessage::Release(message);
}

// One argument is added, so slots 1 to 6 are unused. They answer as kind 0, the object kind, with
// a null pointer: an object read is a valid match and stays silent, while a float read is a
// mismatch reported as "cast 0 to float".
TEST(QVMessage, SlotsPastTheCountHoldNullObjects)
{
    QVMessage* message = QVMessage::Acquire(QV_MSG_TEST_MESSAGE);
    message->AddArgument(1);
    QVReportRecorder recorder;
    EXPECT_EQ(message->GetObjectArgument<QVRefObject>(3).Get(), nullptr);
    EXPECT_EQ(message->GetArgument<QVRefObject*>(6), nullptr);
    EXPECT_EQ(recorder.GetCount(), 0u) << "the object getter does not report an unused slot";
    EXPECT_EQ(message->GetArgument<float>(3), FLT_MAX);
    EXPECT_TRUE(recorder.Contains("Message QV_MSG_TEST_MESSAGE: trying to cast 0 to float"));

    // Outside the seven slots: reported, never read.
    EXPECT_EQ(message->GetArgument<int32_t>(7), 2147483647);
    EXPECT_EQ(message->GetArgument<int32_t>(-1), 2147483647);
    EXPECT_EQ(recorder.GetCount(), 3u);
    QVMessage::Release(message);
}

TEST(QVMessage, AnEighthArgumentIsReportedAndDropped)
{
    int deleted = 0;
    QVSmartReference<MessageCounted> object(new MessageCounted(deleted));
    QVMessage* message = QVMessage::Acquire(QV_MSG_TEST_MESSAGE);
    for (int i = 0; i < 7; ++i)
        message->AddArgument(i);
    // Created after the seven slots are full, so the single report counted below can only come
    // from the eighth argument.
    QVReportRecorder recorder;
    message->AddArgument(object);
    EXPECT_EQ(recorder.GetCount(), 1u);
    EXPECT_EQ(message->GetArgumentCount(), 7);
    EXPECT_EQ(object->GetRefCount(), 1) << "a dropped object argument gains no reference";
    QVMessage::Release(message);
}

TEST(QVMessage, PoolHandsBackTheLastReleasedMessageReset)
{
    // Messages released by earlier tests may still be in the pool, and the exact counts below need
    // it to start empty.
    QVMessage::ClearPool();
    EXPECT_EQ(QVMessage::GetPoolCount(), 0);
    QVMessage* message = QVMessage::Acquire(QV_MSG_TEST_MESSAGE);
    message->AddArgument(QVString("gone"));
    message->AddArgument(QVWString(u"gone"));
    message->SetHandled(true);
    // Passing false after true must not clear the flag, so one handler that does not know a
    // message cannot undo another's answer.
    message->SetHandled(false);
    EXPECT_TRUE(message->IsHandled()) << "handled is ORed";
    QVMessage::Release(message);
    EXPECT_EQ(QVMessage::GetPoolCount(), 1);

    QVMessage* again = QVMessage::Acquire();
    EXPECT_EQ(again, message) << "the pool is a stack";
    EXPECT_EQ(QVMessage::GetPoolCount(), 0);
    EXPECT_EQ(again->GetType().GetIndex(), 0);
    EXPECT_FALSE(again->IsHandled());
    EXPECT_EQ(again->GetArgumentCount(), 0);
    // Looks at every slot rather than only the two that were used: slots 0 and 1 held strings and
    // must be back to the object kind, or a later user would find stale kinds.
    for (int32_t i = 0; i < QVMessage::QV_MAX_ARGUMENTS; ++i)
        EXPECT_EQ(again->GetArgumentKind(i), QVMessage::QV_KIND_OBJECT) << "slot " << i;
    QVMessage::Release(again);
    // Releasing null is accepted and adds nothing, so the pool still holds just the one message.
    QVMessage::Release(nullptr);
    EXPECT_EQ(QVMessage::GetPoolCount(), 1);
    QVMessage::ClearPool();
    EXPECT_EQ(QVMessage::GetPoolCount(), 0);
}

// The count goes from 1 to 2 when the message takes the object. It must be back at 1 once the
// handler's reference has left its scope and the message has been released.
TEST(QVMessage, ObjectReadOnceByTheHandlerEndsWithItsFormerCount)
{
    int deleted = 0;
    QVSmartReference<MessageCounted> object(new MessageCounted(deleted));
    QVMessage* message = QVMessage::Acquire(QV_MSG_TEST_MESSAGE);
    message->AddArgument(object);
    EXPECT_EQ(object->GetRefCount(), 2);
    {
        QVSmartReference<MessageCounted> taken = message->GetObjectArgument<MessageCounted>(0);
        EXPECT_EQ(taken.Get(), object.Get());
    }
    QVMessage::Release(message);
    EXPECT_EQ(object->GetRefCount(), 1);
    EXPECT_EQ(deleted, 0);
}

TEST(QVMessage, ObjectThatNoHandlerReadIsReleasedWithTheMessage)
{
    // The only owner is the message: an unrecognised message must not keep it alive.
    int deleted = 0;
    QVMessage* message = QVMessage::Acquire(QV_MSG_TEST_MESSAGE);
    // A raw pointer goes straight in with no smart reference beside it, so the message's reference
    // is the only one.
    message->AddArgument(new MessageCounted(deleted));
    message->AddArgument(new MessageCounted(deleted));
    EXPECT_EQ(deleted, 0);
    // Reset drops the arguments but keeps the message with the caller, which is why it can be
    // filled again below. Release must then drop the third object as well.
    message->Reset();
    EXPECT_EQ(deleted, 2);

    message->AddArgument(new MessageCounted(deleted));
    QVMessage::Release(message);
    EXPECT_EQ(deleted, 3);
}

TEST(QVMessage, SendPostsToTheContextOfTheKindInTheThreadsBlock)
{
    struct Inbox : QVContext
    {
        Inbox() : QVContext(QV_KIND_RENDER) {}
        void Update() override {}
        bool HandleMessage(QVMessage* inMessage) override
        {
            // The handled flag has to be set before the base HandleMessage is called, as the
            // test's handler answers first and the base body finishes the work.
            inMessage->SetHandled(inMessage->GetType() == QV_MSG_TEST_MESSAGE);
            handled += inMessage->IsHandled() ? 1 : 0;
            return QVContext::HandleMessage(inMessage);
        }
        int handled = 0;
    };
    Inbox render;
    // A copy of this thread's block is put back at the end. Without that, the block would keep
    // pointing at the local render context after the test has returned.
    const QVContextBlock saved = QVContextBlock::GetForThread();
    QVContextBlock::GetForThread().mpRender = &render;

    QVMessage::Acquire(QV_MSG_TEST_MESSAGE)->Send(1);
    render.ProcessMessages();
    EXPECT_EQ(render.handled, 1);

    QVReportRecorder recorder;
    QVMessage::ClearPool();
    // Both messages are taken before either is sent. If the first were sent and returned to the
    // pool before the second Acquire, that call would reuse it and the pool would end with one
    // message instead of two.
    QVMessage* toNobody = QVMessage::Acquire(QV_MSG_TEST_MESSAGE);
    QVMessage* toMissing = QVMessage::Acquire(QV_MSG_TEST_MESSAGE);
    toNobody->Send(5);
    toMissing->Send(2);
    EXPECT_EQ(recorder.GetCount(), 2u) << "no context of kind 5, none of kind 2 in the block";
    EXPECT_TRUE(recorder.Contains("QV_MSG_TEST_MESSAGE"));
    EXPECT_EQ(QVMessage::GetPoolCount(), 2) << "unsent messages go back to the pool";
    QVContextBlock::GetForThread() = saved;
}

TEST(QVMessage, PoolAndInboxHoldUpUnderManyThreads)
{
    // Several senders acquire, fill and post while the receiver handles and releases: every
    // message arrives once and every object argument is released once.
    struct Receiver : QVContext
    {
        Receiver() : QVContext(QV_KIND_GENERATION) {}
        void Update() override {}
        bool HandleMessage(QVMessage* inMessage) override
        {
            inMessage->SetHandled(inMessage->GetType() == QV_MSG_TEST_MESSAGE);
            // Slot 1 carries the message's number; slot 0 carries the object whose release is
            // counted.
            sum += inMessage->GetArgument<int32_t>(1);
            ++count;
            return QVContext::HandleMessage(inMessage);
        }
        long long sum = 0;
        int count = 0;
    };
    constexpr int kSenders = 4;
    constexpr int kPerSender = 2000;
    Receiver receiver;
    // Atomic, so the count holds whichever thread drops the last reference to an object.
    std::atomic<int> deleted{0};
    struct Shared : QVRefObject
    {
        explicit Shared(std::atomic<int>& ioDeleted) : mrDeleted(ioDeleted) {}
        ~Shared() override { ++mrDeleted; }
        std::atomic<int>& mrDeleted;
    };
    std::vector<std::thread> senders;
    for (int s = 0; s < kSenders; ++s)
    {
        // The sender's index is captured by value because the loop changes s while the threads are
        // running.
        senders.emplace_back([&, s] {
            for (int i = 0; i < kPerSender; ++i)
            {
                QVMessage* message = QVMessage::Acquire(QV_MSG_TEST_MESSAGE);
                message->AddArgument(new Shared(deleted));
                // Gives each message its own number: sender 0 uses 0 to 1999 and sender 3 uses
                // 6000 to 7999. After PostMessage the sender must leave the message alone, since
                // the receiver may already have released it.
                message->AddArgument(s * kPerSender + i);
                receiver.PostMessage(message);
            }
        });
    }
    // Draining starts while the senders are still posting, so Acquire, PostMessage and the release
    // of handled messages overlap.
    while (receiver.count < kSenders * kPerSender)
        receiver.ProcessMessages();
    for (std::thread& sender : senders)
        sender.join();
    const long long n = kSenders * kPerSender;
    EXPECT_EQ(receiver.count, n);
    // The numbers 0 to 7999 add up to 8000 * 7999 / 2 = 31996000. One message lost and another
    // delivered twice would leave the count right but change this sum.
    EXPECT_EQ(receiver.sum, n * (n - 1) / 2);
    EXPECT_EQ(deleted.load(), n);
}
