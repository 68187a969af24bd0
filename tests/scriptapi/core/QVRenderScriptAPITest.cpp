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
#include "render/context/QVRenderMessages.h"
#include "runtime/context/QVMessage.h"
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

// Every name of the render and generation contexts' own interfaces called from their scripts:
// the script pass class and functions (without a device: the pass is built, its target has no
// views, so drawing it is refused with a report), temporary names, the skybox setters and a
// particle material posted to the render context itself. A pass destroyed by a script stays
// usable until the frame ends; afterwards its handle is refused with a report.
TEST(QVRenderScriptAPI, EveryRenderAndGenerationNameIsCalledFromLua)
{
    QVReportRecorder reports;
    QVTempFolder folder;
    folder.WriteFile("Scripts/QVCore.lua", "");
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
            context->SetContexts(&gameplay, &render, &generation);
        QVContextBlock::GetForThread() = QVContextBlock{&render, &gameplay, &render, &generation};
        render.InitScriptState();
        generation.InitScriptState();
        QVScript& script = *render.GetScript();

        ASSERT_TRUE(script.RunString(R"(
            Pass = System.CreateRenderPass()
            Other = System.CreateRenderPass()
            Pass:SetShaderFiles('TolvarScriptNoise.fx', 'TolvarScriptNoise.fx')
            Constants = Pass:GetNumConstants()
            Pass:SetRandomSeed(5)
            Pass:RandomizeShaderConstant(0, 0, 1)
            Pass:SetShaderConstant(1, 1, 2, 3, 4)
            Perlin = Pass:SetDefaultShaderConstant('Perlin')
            Pass:CreateRenderTarget(QVVector(8, 8, 0), 'LuaTarget')
            Other:CreateRenderTarget(QVVector(4, 4, 0), 'OtherTarget')
            Pass:SetInputTexture(0, Other)
            Pass:Initialize({ Name = 'LuaPass' })
            Pass:Reset()
            System.SetTexture('LuaTexture', Other)
            System.RenderSinglePass(Other)
            System.DestroyRenderPass(Other)
            StillThere = Other:GetNumConstants()
            SamePass = (Pass == Pass) and not (Pass == Other)
            FontIsFunction = type(System.CreateFont) == 'function'
            TempA = System.GetTempFilename()
            TempB = System.GetTempFilename()
            System.SetSkybox('LuaSky', true)
            System.SetSkyboxGenerator('LuaSkyGenerator', false)
            System.CreateParticleMaterial({ Name = 'LuaSparks' })
        )"));
        EXPECT_EQ(script.GetGlobal("Constants").AsInt(0), 1024);
        EXPECT_EQ(script.GetGlobal("Perlin").AsInt(0), 272);
        EXPECT_EQ(script.GetGlobal("StillThere").AsInt(0), 1024) << "destroyed passes live until the frame ends";
        EXPECT_TRUE(script.GetGlobal("SamePass").AsBool(false));
        EXPECT_TRUE(script.GetGlobal("FontIsFunction").AsBool(false));
        EXPECT_NE(script.GetGlobal("TempA").AsString(""), script.GetGlobal("TempB").AsString(""));
        EXPECT_EQ(render.GetSkyboxName().GetStd(), "LuaSky");
        EXPECT_EQ(render.GetSkyboxGeneratorName().GetStd(), "LuaSkyGenerator");
        EXPECT_EQ(render.GetScriptPasses().GetCount(), 1);
        EXPECT_EQ(render.GetScriptPasses().GetReleaseCount(), 1);
        EXPECT_NE(render.GetFrameState().FindTexture(QVEnum("LuaTexture")), nullptr);
        EXPECT_TRUE(reports.Contains("Script pass  is rendered without a render target: call CreateRenderTarget first"))
            << "no device: the target has no views";
        QVArray<QVMessage*> materials;
        render.TakeInboxMessagesOfType(QV_MSG_SET_PARTICLE_MATERIALS, materials);
        ASSERT_EQ(materials.GetCount(), 1);
        EXPECT_EQ(materials[0]->GetArgument<QVEnum>(0).GetString().GetStd(), "LuaSparks");
        for (QVMessage* message : materials)
            QVMessage::Release(message);

        // The frame ends (no device: nothing drawn): the destroyed pass is released, and its
        // handle now refuses every call.
        render.Update();
        reports.Clear();
        ASSERT_TRUE(script.RunString("Gone = Other:GetNumConstants() System.RenderSinglePass(Other) "
                                     "System.DestroyRenderPass(Other)"));
        EXPECT_EQ(script.GetGlobal("Gone").AsInt(-1), 0);
        EXPECT_TRUE(reports.Contains("SystemRenderPass:GetNumConstants: the pass was destroyed (DestroyRenderPass) "
                                     "and has been released"));
        EXPECT_TRUE(reports.Contains("DestroyRenderPass: the pass was destroyed already"));
        EXPECT_EQ(render.GetFrameState().FindTexture(QVEnum("OtherTarget")), nullptr);

        QVContextBlock::GetForThread() = QVContextBlock{&generation, &gameplay, &render, &generation};
        QVScript& generationScript = *generation.GetScript();
        ASSERT_TRUE(generationScript.RunString("System.SetCamera() GenA = System.GetTempFilename() "
                                               "GenB = System.GetTempFilename()"));
        EXPECT_NE(generationScript.GetGlobal("GenA").AsString(""), generationScript.GetGlobal("GenB").AsString(""));
        EXPECT_NE(generationScript.GetGlobal("GenA").AsString("").GetStd().find("Generation"), std::string::npos);
        QVContextBlock::GetForThread() = saved;
    }
    QVContextBlock::GetForThread() = saved;
}
