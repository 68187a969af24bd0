#include "runtime/context/QVContext.h"
#include "runtime/context/QVMessage.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

// Messages posted from one thread and handled on a context thread, against a plain batched
// hand-over of the same payloads between two threads, in the same run. The payload is what
// most messages of a frame carry: an entity identifier and its new transform. Each iteration
// sends a run of frames without waiting between them (the sender only waits when the receiver
// falls too far behind) and ends when the receiver has handled everything, so the figure is
// the throughput of the hand-over rather than the latency of waking the receiver.

namespace
{
QV_ENUM(QV_MSG_BENCH_SET_TRANSFORM);

constexpr int kMessagesPerFrame = 1000;
constexpr int kFramesPerIteration = 20;
// Frames the sender may run ahead of the receiver.
constexpr int64_t kMaxBacklog = 4 * kMessagesPerFrame;

QVTransform MakeTransform(int inIndex)
{
    QVTransform transform;
    transform.SetTranslate(QVPreciseVector(inIndex, 2.0 * inIndex, 0.5));
    transform.SetScale(1.0f + static_cast<float>(inIndex % 7));
    return transform;
}

// A context that runs freely on its own thread and reads every message's arguments.
class ReceiverContext : public QVContext
{
public:
    ReceiverContext() : QVContext(QV_KIND_GENERATION)
    {
        SetLimitFrameRate(false);
        SetFrameGo();
    }
    ~ReceiverContext() override { StopThread(); }

    const char* GetName() const override { return "Receiver"; }
    void Update() override
    {
        // Frames that handled messages: how finely the hand-over split the stream.
        const int64_t handled = mHandled.load(std::memory_order_relaxed);
        if (handled != mHandledBefore)
            mFrames.fetch_add(1, std::memory_order_relaxed);
        mHandledBefore = handled;
        SetFrameGo();
    }

    bool HandleMessage(QVMessage* inMessage) override
    {
        inMessage->SetHandled(inMessage->GetType() == QV_MSG_BENCH_SET_TRANSFORM);
        if (inMessage->IsHandled())
        {
            const QVID id = inMessage->GetArgument<QVID>(0);
            const QVTransform transform = inMessage->GetArgument<QVTransform>(1);
            mChecksum += id.GetValue() + transform.GetTranslate().x;
            mHandled.fetch_add(1, std::memory_order_release);
        }
        return QVContext::HandleMessage(inMessage);
    }

    int64_t GetHandled() const { return mHandled.load(std::memory_order_acquire); }
    int64_t GetFrames() const { return mFrames.load(std::memory_order_relaxed); }

private:
    std::atomic<int64_t> mHandled{0};
    std::atomic<int64_t> mFrames{0};
    int64_t mHandledBefore = 0;
    double mChecksum = 0.0;
};

void WaitForHandled(const ReceiverContext& inReceiver, int64_t inCount)
{
    while (inReceiver.GetHandled() < inCount)
        std::this_thread::yield();
}

// One message acquired, filled and posted per payload (the way almost every sender works).
void BM_MessagesPostedOneByOne(benchmark::State& state)
{
    const QVID id;
    std::vector<QVTransform> transforms;
    for (int i = 0; i < kMessagesPerFrame; ++i)
        transforms.push_back(MakeTransform(i));
    ReceiverContext receiver;
    receiver.StartThread();
    int64_t posted = 0;
    for (auto _ : state)
    {
        for (int frame = 0; frame < kFramesPerIteration; ++frame)
        {
            for (int i = 0; i < kMessagesPerFrame; ++i)
            {
                QVMessage* message = QVMessage::Acquire(QV_MSG_BENCH_SET_TRANSFORM);
                message->AddArgument(id);
                message->AddArgument(transforms[static_cast<size_t>(i)]);
                receiver.PostMessage(message);
            }
            posted += kMessagesPerFrame;
            WaitForHandled(receiver, posted - kMaxBacklog);
        }
        WaitForHandled(receiver, posted);
    }
    QVContext::StopContexts({&receiver});
    state.SetItemsProcessed(posted);
    // Messages per receiving frame on average: the hand-over's batching as it happened.
    state.counters["per_frame"] = static_cast<double>(posted) / static_cast<double>(std::max<int64_t>(1, receiver.GetFrames()));
}
BENCHMARK(BM_MessagesPostedOneByOne)->UseRealTime();

// The same messages queued and posted as one batch per frame.
void BM_MessagesPostedAsBatch(benchmark::State& state)
{
    const QVID id;
    std::vector<QVTransform> transforms;
    for (int i = 0; i < kMessagesPerFrame; ++i)
        transforms.push_back(MakeTransform(i));
    ReceiverContext receiver;
    receiver.StartThread();
    QVArray<QVMessage*> batch(kMessagesPerFrame);
    int64_t posted = 0;
    for (auto _ : state)
    {
        for (int frame = 0; frame < kFramesPerIteration; ++frame)
        {
            for (int i = 0; i < kMessagesPerFrame; ++i)
            {
                QVMessage* message = QVMessage::Acquire(QV_MSG_BENCH_SET_TRANSFORM);
                message->AddArgument(id);
                message->AddArgument(transforms[static_cast<size_t>(i)]);
                batch.Add(message);
            }
            receiver.PostMessages(batch);
            batch.Reset();
            posted += kMessagesPerFrame;
            WaitForHandled(receiver, posted - kMaxBacklog);
        }
        WaitForHandled(receiver, posted);
    }
    QVContext::StopContexts({&receiver});
    state.SetItemsProcessed(posted);
    // Messages per receiving frame on average: the hand-over's batching as it happened.
    state.counters["per_frame"] = static_cast<double>(posted) / static_cast<double>(std::max<int64_t>(1, receiver.GetFrames()));
}
BENCHMARK(BM_MessagesPostedAsBatch)->UseRealTime();

// Baseline: the plain payloads gathered in a vector and handed over once per frame under a
// mutex to a consumer thread that swaps them out and reads them.
void BM_PlainBatchedHandOver(benchmark::State& state)
{
    struct Payload
    {
        QVID id;
        QVTransform transform;
    };
    std::vector<QVTransform> transforms;
    for (int i = 0; i < kMessagesPerFrame; ++i)
        transforms.push_back(MakeTransform(i));
    const QVID id;

    std::mutex lock;
    std::vector<Payload> shared;
    std::atomic<int64_t> handled{0};
    std::atomic<bool> quit{false};
    // The consumer loops without pausing, as a free-running context thread does.
    std::thread consumer([&] {
        std::vector<Payload> taken;
        double checksum = 0.0;
        while (!quit.load(std::memory_order_acquire))
        {
            {
                std::lock_guard guard(lock);
                taken.swap(shared);
            }
            for (const Payload& payload : taken)
                checksum += payload.id.GetValue() + payload.transform.GetTranslate().x;
            handled.fetch_add(static_cast<int64_t>(taken.size()), std::memory_order_release);
            taken.clear();
        }
        benchmark::DoNotOptimize(checksum);
    });

    std::vector<Payload> outgoing;
    outgoing.reserve(kMessagesPerFrame);
    int64_t posted = 0;
    const auto waitForHandled = [&](int64_t inCount) {
        while (handled.load(std::memory_order_acquire) < inCount)
            std::this_thread::yield();
    };
    for (auto _ : state)
    {
        for (int frame = 0; frame < kFramesPerIteration; ++frame)
        {
            for (int i = 0; i < kMessagesPerFrame; ++i)
                outgoing.push_back(Payload{id, transforms[static_cast<size_t>(i)]});
            {
                std::lock_guard guard(lock);
                shared.insert(shared.end(), outgoing.begin(), outgoing.end());
            }
            outgoing.clear();
            posted += kMessagesPerFrame;
            waitForHandled(posted - kMaxBacklog);
        }
        waitForHandled(posted);
    }
    quit = true;
    consumer.join();
    state.SetItemsProcessed(posted);
}
BENCHMARK(BM_PlainBatchedHandOver)->UseRealTime();
} // namespace
