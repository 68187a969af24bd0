// The render context's own System functions as its scripts call them: System.CreateFont
// declares a font in its four styles into the font registry the renderer was made with.
#include "common/QVScopedCurrentPath.h"
#include "common/QVTestSupport.h"
#include "content/registries/QVFontRegistry.h"
#include "content/text/QVFontInterface.h"
#include "game/QVGameplayContext.h"
#include "game/services/QVGameSubsystems.h"
#include "planets/QVGenerationContext.h"
#include "render/context/QVRenderContext.h"
#include "runtime/context/QVContextBlock.h"
#include "runtime/script/QVScript.h"

#include <gtest/gtest.h>

TEST(QVRenderScriptAPI, CreateFontDeclaresTheFourStylesOfADefinition)
{
    QVReportRecorder reports;
    QVTempFolder folder;
    folder.WriteFile("Scripts/QVCore.lua", "");
    folder.WriteFile("Scripts/QVUtility.lua", "");
    folder.WriteFile("Scripts/QVConstants.lua", "");
    QVScopedCurrentPath working(folder.GetPath());
    const QVContextBlock saved = QVContextBlock::GetForThread();
    {
        // Stand-in fonts (no factory): the registry's part is what is checked here.
        QVFontRegistry fonts;
        QVRendererParts parts;
        parts.mpFonts = &fonts;
        QVGameSubsystems subsystems;
        QVGameplayContext gameplay(subsystems);
        QVRenderContext render(parts);
        QVGenerationContext generation;
        for (QVContext* context : {static_cast<QVContext*>(&gameplay), static_cast<QVContext*>(&render),
                                   static_cast<QVContext*>(&generation)})
            context->SetContexts(&gameplay, &render, &generation);
        QVContextBlock::GetForThread() = QVContextBlock{&render, &gameplay, &render, &generation};
        render.InitScriptState();
        QVScript& script = *render.GetScript();

        ASSERT_TRUE(script.RunString("System.CreateFont({FontName = 'Title', FontFace = 'DejaVu Sans', "
                                     "Size = 20, Bold = true})"));
        EXPECT_EQ(fonts.GetCount(), 4);
        // By name alone: the style the definition declares.
        const QVFontInterface* declared = fonts.GetFont(QVEnum("Title"));
        ASSERT_NE(declared, nullptr);
        EXPECT_TRUE(declared->IsBold());
        EXPECT_FALSE(declared->IsItalic());
        const QVFontInterface* italic = fonts.GetFontStyle(QVEnum("Title"), false, true);
        ASSERT_NE(italic, nullptr);
        EXPECT_TRUE(italic->IsItalic());
        EXPECT_FALSE(italic->IsDefaultStyle());

        // Declaring it again replaces its styles; anything but a table is refused with a report.
        ASSERT_TRUE(script.RunString("System.CreateFont({FontName = 'Title', FontFace = 'DejaVu Sans', Size = 9})"));
        EXPECT_EQ(fonts.GetCount(), 4);
        EXPECT_FALSE(fonts.GetFont(QVEnum("Title"))->IsBold());
        ASSERT_TRUE(script.RunString("System.CreateFont('Title')"));
        EXPECT_EQ(fonts.GetCount(), 4);
        EXPECT_TRUE(reports.Contains("CreateFont expects a font definition table"));
        QVContextBlock::GetForThread() = saved;
    }
    QVContextBlock::GetForThread() = saved;
}
