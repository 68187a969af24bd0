// Each context registers the common interface and its own into its state before its core
// scripts run.
#include "common/QVScopedCurrentPath.h"
#include "common/QVTestSupport.h"
#include "game/QVGameplayContext.h"
#include "game/services/QVGameSubsystems.h"
#include "planets/QVGenerationContext.h"
#include "render/context/QVRenderContext.h"
#include "runtime/context/QVContextBlock.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <gtest/gtest.h>

namespace
{
// The core script records which interface names existed when it ran.
const char* const kCore = R"(
Seen = {}
for _, name in ipairs({'QVError', 'DebugTextString', 'QVStringToHash', 'QVApplyWorldImpulse',
                       'QVApplyWorldAngularImpulse', 'Editor', 'QVEnum', 'QVVector',
                       'QVPreciseVector', 'QVRandom', 'QVTable', 'QVSLTable'}) do
    if _G[name] ~= nil then Seen[#Seen + 1] = name end
end
SeenCount = #Seen
)";
} // namespace

TEST(QVContextScriptAPI, EveryContextHasTheCommonInterfaceBeforeItsCoreScripts)
{
    QVReportRecorder reports;
    QVTempFolder folder;
    folder.WriteFile("Scripts/QVCore.lua", kCore);
    folder.WriteFile("Scripts/QVUtility.lua", "");
    folder.WriteFile("Scripts/QVConstants.lua", "");
    QVScopedCurrentPath working(folder.GetPath());
    const QVContextBlock saved = QVContextBlock::GetForThread();
    {
        QVGameSubsystems subsystems;
        QVGameplayContext gameplay(subsystems);
        QVRenderContext render;
        QVGenerationContext generation;
        for (QVContext* context : {static_cast<QVContext*>(&gameplay), static_cast<QVContext*>(&render),
                                   static_cast<QVContext*>(&generation)})
        {
            context->SetContexts(&gameplay, &render, &generation);
            QVContextBlock::GetForThread() = QVContextBlock{context, &gameplay, &render, &generation};
            context->InitScriptState();
            ASSERT_NE(context->GetScript(), nullptr) << context->GetName();
            EXPECT_EQ(context->GetScript()->GetGlobal("SeenCount").AsInt(0), 12) << context->GetName();
        }

        // A render script does not see the gameplay part: no System.AddScene, and no object of
        // the gameplay class QVObject can be passed to the impulse functions.
        QVContextBlock::GetForThread().mpCurrent = &render;
        QVScript& renderScript = *render.GetScript();
        EXPECT_FALSE(renderScript.RunString("System.AddScene('x')"));
        EXPECT_FALSE(renderScript.RunString("QVApplyWorldImpulse(QVVector(), QVVector(1, 0, 0))"));
        EXPECT_TRUE(renderScript.RunString("assert(QVVector(1, 2, 3) == QVVector(1, 2, 3))"));
        QVContextBlock::GetForThread() = saved;
    }
    QVContextBlock::GetForThread() = saved;
    EXPECT_FALSE(reports.Contains("Registering the common script interface failed"));
}
