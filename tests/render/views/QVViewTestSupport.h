#pragma once

#include "render/context/QVRenderContext.h"
#include "runtime/context/QVContextBlock.h"
#include "runtime/context/QVMessage.h"

#include <string>
#include <utility>
#include <vector>

// A render context without a device, made the calling thread's render and current context for
// the test's life: views file themselves in its view table, messages sent to kind 1 reach its
// inbox, and Handle runs one message through its handler as a frame would.
class QVViewTestContext
{
public:
    QVViewTestContext() : mSaved(QVContextBlock::GetForThread())
    {
        QVContextBlock& block = QVContextBlock::GetForThread();
        block.mpRender = &mRender;
        block.mpCurrent = &mRender;
    }
    ~QVViewTestContext()
    {
        // Messages the handlers sent to themselves go back to the pool with the context.
        mRender.TakeIncomingMessages();
        QVContextBlock::GetForThread() = mSaved;
    }
    QVViewTestContext(const QVViewTestContext&) = delete;
    QVViewTestContext& operator=(const QVViewTestContext&) = delete;

    // A message of the type with the arguments in order, handled at once.
    template <typename... TArgs>
    bool Handle(QVEnum inType, TArgs&&... inArgs)
    {
        QVMessage* message = QVMessage::Acquire(inType);
        (message->AddArgument(std::forward<TArgs>(inArgs)), ...);
        const bool handled = mRender.HandleMessage(message);
        QVMessage::Release(message);
        return handled;
    }
    // The messages the context sent itself, handled as the next frame does.
    void RunNextFrameMessages()
    {
        mRender.TakeIncomingMessages();
        mRender.ProcessMessages();
    }

    QVRenderContext& Get() { return mRender; }

private:
    QVContextBlock mSaved;
    QVRenderContext mRender;
};

// A node with a fixed sphere around its position that records its name whenever it is
// collected, so tests see what a walk reached.
class QVRecordingNode : public QVObject
{
public:
    QVRecordingNode(const char* inName, std::vector<std::string>& ioLog) : mrLog(ioLog) { SetName(inName); }
    void UpdateBounds() override
    {
        mBounds = QVBoundingSphere(GetWorldTranslate(), 1.0);
        QVObject::UpdateBounds();
    }
    void Collect(QVRenderCollector* ioCollector, const QVFrustumPlanes& inFrustum) override
    {
        mrLog.push_back(GetName().GetStd());
        QVObject::Collect(ioCollector, inFrustum);
    }

private:
    std::vector<std::string>& mrLog;
};

// Answers the particle-geometry query, as particle systems do: the removal of an entity view
// leaves it attached.
class QVFakeParticleNode : public QVObject
{
public:
    bool IsParticleGeometry() const override { return true; }
};
