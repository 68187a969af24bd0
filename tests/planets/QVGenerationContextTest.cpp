#include "common/QVLogCapture.h"
#include "common/QVTestSupport.h"
#include "planets/QVGenerationContext.h"
#include "runtime/QVMessage.h"

#include <gtest/gtest.h>

#include <thread>

TEST(QVGenerationContext, RunsFreelyOnItsOwnNamedThread)
{
    QVLogCapture log;
    QVReportRecorder recorder;
    {
        QVGenerationContext context;
        EXPECT_EQ(context.GetKind(), QVContext::QV_KIND_GENERATION);
        EXPECT_STREQ(context.GetName(), "Generation");
        EXPECT_FALSE(context.GetLimitFrameRate());

        context.StartThread();
        // Nobody hands frames over: each message posted is handled by a later frame that the
        // context released itself.
        for (size_t posted = 1; posted <= 3; ++posted)
        {
            context.PostMessage(QVMessage::Acquire("QV_MSG_TEST_GENERATION"));
            while (recorder.GetCount() < posted)
                std::this_thread::yield();
        }
        QVContext::StopContexts({&context});
        EXPECT_FALSE(context.HasThread());
    }
    EXPECT_TRUE(recorder.Contains("Unrecognized message type for Generation: QV_MSG_TEST_GENERATION"));
    EXPECT_EQ(log.Count("GenerationContext Thread Start"), 1);
    EXPECT_EQ(log.Count("GenerationContext Stop"), 1);
}
