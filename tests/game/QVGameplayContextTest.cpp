/*
 * Checks a gameplay context's kind, name and frame pacing, its fallback for an unknown message
 * type, and the log line left when it is torn down.
 */
#include "common/QVLogCapture.h"
#include "common/QVTestSupport.h"
#include "game/QVGameplayContext.h"
#include "game/services/QVGameSubsystems.h"
#include "runtime/context/QVMessage.h"

#include <gtest/gtest.h>

TEST(QVGameplayContext, IsKindZeroNamedGameplayAndPaced)
{
    QVLogCapture log;
    {
        // The inner block destroys the context, then the subsystems it refers to, while the log
        // capture outside still listens for the stop line.
        QVGameSubsystems subsystems;
        QVGameplayContext context(subsystems);
        EXPECT_EQ(context.GetKind(), QVContext::QV_KIND_GAMEPLAY);
        EXPECT_STREQ(context.GetName(), "Gameplay");
        EXPECT_TRUE(context.GetLimitFrameRate()) << "only the gameplay context is paced";

        // A type the gameplay handler does not know reaches the base, which reports it.
        QVReportRecorder recorder;
        context.PostMessage(QVMessage::Acquire("QV_MSG_TEST_GAMEPLAY"));
        context.ProcessMessages();
        EXPECT_TRUE(recorder.Contains("Unrecognized message type for Gameplay: QV_MSG_TEST_GAMEPLAY"));
    }
    EXPECT_EQ(log.Count("GameplayContext Stop"), 1);
}
