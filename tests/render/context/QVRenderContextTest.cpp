#include "common/QVLogCapture.h"
#include "common/QVTestSupport.h"
#include "game/QVGameplayContext.h"
#include "game/services/QVGameSubsystems.h"
#include "planets/QVGenerationContext.h"
#include "render/context/QVRenderContext.h"
#include "runtime/context/QVContextBlock.h"
#include "runtime/context/QVMessage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>

namespace
{
// The names of the process's threads as the system lists them.
std::set<std::string> GetThreadNames()
{
    std::set<std::string> names;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
    {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (std::getline(comm, name))
            names.insert(name);
    }
    return names;
}

constexpr const char* kToRender = "Unrecognized message type for Render: QV_MSG_TEST_TO_RENDER";

// How many reports of the recorder have the text.
int CountReports(const QVReportRecorder& inRecorder, const std::string& inText)
{
    int count = 0;
    for (const QVReportRecorder::Report& report : inRecorder.GetReports())
        count += report.text == inText ? 1 : 0;
    return count;
}
} // namespace

TEST(QVRenderContext, IsKindOneNamedRenderAndNotPaced)
{
    QVRenderContext context;
    EXPECT_EQ(context.GetKind(), QVContext::QV_KIND_RENDER);
    EXPECT_STREQ(context.GetName(), "Render");
    EXPECT_FALSE(context.GetLimitFrameRate());
}

// The owner's life of the three contexts: create, link, fill the main block, start the render
// and generation threads, exchange messages, stop and destroy.
TEST(QVRenderContext, ThreeContextsStartExchangeAndStopCleanly)
{
    QVLogCapture log;
    QVReportRecorder recorder;
    const QVContextBlock saved = QVContextBlock::GetForThread();
    {
        QVGameSubsystems subsystems;
        QVGameplayContext gameplay(subsystems);
        QVRenderContext render;
        QVGenerationContext generation;
        for (QVContext* context : {static_cast<QVContext*>(&gameplay), static_cast<QVContext*>(&render),
                                   static_cast<QVContext*>(&generation)})
            context->SetContexts(&gameplay, &render, &generation);
        QVContextBlock& block = QVContextBlock::GetForThread();
        block = QVContextBlock{&gameplay, &gameplay, &render, &generation};
        EXPECT_EQ(QVContext::GetCurrentContext(), &gameplay);

        render.StartThread();
        generation.StartThread();

        // Main-thread frames in lock-step with the render thread.
        for (int frame = 0; frame < 3; ++frame)
        {
            QVMessage::Acquire("QV_MSG_TEST_TO_RENDER")->Send(QVContext::QV_KIND_RENDER);
            QVMessage::Acquire("QV_MSG_TEST_TO_GENERATION")->Send(QVContext::QV_KIND_GENERATION);
            gameplay.BeginFrame();
            gameplay.RunFrame(false);
            ASSERT_TRUE(QVWaitUntil([&] { return render.IsFrameDone(); }));
            gameplay.EndFrame();
            render.TakeIncomingMessages();
            render.SetFrameGo();
        }

        // Each thread names itself once it runs: the generation thread, which no frame waits for,
        // may not have run yet.
        std::set<std::string> names;
        EXPECT_TRUE(QVWaitUntil(
            [&]
            {
                names = GetThreadNames();
                return names.count("Render") && names.count("Generation");
            }));
        EXPECT_TRUE(names.count("Render")) << "the render thread is named after its context";
        EXPECT_TRUE(names.count("Generation"));
        // The first two frames' messages reach the render thread in the frames that follow them,
        // which a frame-done flag left from the frame before may not have waited for.
        EXPECT_TRUE(QVWaitUntil([&] { return CountReports(recorder, kToRender) >= 2; }));

        QVContext::StopContexts({&gameplay, &render, &generation});
        EXPECT_FALSE(render.HasThread());
        EXPECT_FALSE(generation.HasThread());
        block.mpCurrent = &render; // the owner destroys each context as the current one
    }
    QVContextBlock::GetForThread() = saved;

    EXPECT_EQ(log.Count("RenderContext Thread Start"), 1);
    EXPECT_EQ(log.Count("GenerationContext Thread Start"), 1);
    EXPECT_EQ(log.Count("GameplayContext Stop"), 1);
    EXPECT_EQ(log.Count("RenderContext Stop"), 1);
    EXPECT_EQ(log.Count("GenerationContext Stop"), 1);
    // Neither handler knows the test types yet; each message that reached its context's thread
    // was reported there, and none was lost in between.
    const int toRender = CountReports(recorder, kToRender);
    const int toGeneration = CountReports(recorder, "Unrecognized message type for Generation: QV_MSG_TEST_TO_GENERATION");
    EXPECT_GE(toRender, 2) << "the last frame's messages may still wait in the inbox at the stop";
    EXPECT_LE(toRender, 3);
    EXPECT_LE(toGeneration, 3);
}
