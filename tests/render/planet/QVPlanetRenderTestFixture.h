#pragma once

// The initialised render context (64 x 64, GL context on the test thread) with the engine's
// effect files, the process's shader compiler and the default content's planet "Tolvar"
// filed as a render planet definition, for the planet texture tests. Frames run on the test
// thread: messages are handed to the render context, then Update.

#include "render/QVRenderTestFixture.h"

#include "planets/QVHeightfieldRender.h"
#include "content/planets/QVPlanetDef.h"
#include "render/context/QVRenderMessages.h"
#include "render/passes/QVRenderPassState.h"
#include "runtime/context/QVMessage.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <memory>

class QVPlanetRenderTest : public QVRenderTest
{
protected:
    void SetUp() override
    {
        QVRenderTest::SetUp();
        if (IsSkipped())
            return;
        mRender->GetFrameState().Reset();
        CopyEngineShaders();
        StartShaderCompiler();
        mRender->Init();
        mRender->BeginFrame();
        ASSERT_TRUE(mRender->GetRenderer()->HasDevice());
        AddPlanet(QVID(7001), Decode("TolvarPlanet").Get());
    }

    void TearDown() override
    {
        if (mRender)
            mRender->GetFrameState().Reset();
        QVRenderTest::TearDown();
    }

    // The planet class table of the global (the default content's QVPlanets.lua is loaded into
    // the render context's script state for it), decoded.
    QVSmartReference<QVPlanetDef> Decode(const char* inGlobal, const char* inChange = "")
    {
        QVScript& script = *mRender->GetScript();
        const std::filesystem::path planets = std::filesystem::path(std::getenv("QV_SOURCE_DIR")) / "content" / "Scripts" /
                                              "DataGameplay" / "QVPlanets.lua";
        std::ifstream file(planets);
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        script.RunString(text.c_str());
        script.RunString((std::string("__planet = {} for k, v in pairs(") + inGlobal + ") do __planet[k] = v end " +
                          inChange)
                             .c_str());
        QVSmartReference<QVPlanetDef> def(new QVPlanetDef());
        def->Decode(script.GetGlobal("__planet"));
        return def;
    }

    // QV_MSG_ADD_PLANET for no scene: the definition is filed by its name.
    void AddPlanet(QVID inPlanet, QVPlanetDef* inDefinition)
    {
        QVMessage* message = QVMessage::Acquire(QV_MSG_ADD_PLANET);
        message->AddArgument(QVID::None());
        message->AddArgument(inPlanet);
        message->AddArgument(static_cast<QVRefObject*>(inDefinition));
        Handle(message);
    }

    void Handle(QVMessage* ioMessage)
    {
        mRender->HandleMessage(ioMessage);
        QVMessage::Release(ioMessage);
    }

    // QV_MSG_GENERATE_PLANET_HEIGHTMAP for the planet name and the face rectangle.
    void RequestHeightmap(QVEnum inName, QVHeightfieldRender* inField, double inU0, double inV0, double inU1,
                          double inV1, int32_t inFace)
    {
        QVMessage* message = QVMessage::Acquire(QV_MSG_GENERATE_PLANET_HEIGHTMAP);
        message->AddArgument(QVID(7001));
        message->AddArgument(inName);
        message->AddArgument(inField->GetSize());
        message->AddArgument(QVPreciseVector(inU0, inV0, 0.0));
        message->AddArgument(QVPreciseVector(inU1, inV1, 0.0));
        message->AddArgument(inFace);
        message->AddArgument(static_cast<QVRefObject*>(inField));
        Handle(message);
    }

    // Frames until the heightfield is ready, at most inFrames; the frames run.
    int32_t RunUntilReady(const QVHeightfieldRender& inField, int32_t inFrames = 50)
    {
        int32_t frames = 0;
        while (!inField.IsReady() && frames < inFrames)
        {
            mRender->Update();
            ++frames;
        }
        return frames;
    }
};
