#pragma once

// A generation context in a temporary game folder (the default scripts copied in), with the
// gameplay and render sides as recording contexts in the thread's context block and recording
// fakes for the planet generators, the terrain manager, the host and the interior builder.
// Frames run on the test thread: messages, then Update.

#include "common/QVLogCapture.h"
#include "common/QVScopedCurrentPath.h"
#include "common/QVTestSupport.h"
#include "planets/QVGenerationContext.h"
#include "runtime/context/QVContextBlock.h"
#include "runtime/context/QVMessage.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

// What one recorded message carried.
struct QVRecordedMessage
{
    std::string mType;
    QVArray<int32_t> mInts;
    QVArray<QVID> mIDs;
    QVSmartReference<QVRefObject> mObject;
    int32_t mArgumentCount = 0;
};

// A context that keeps every message it handles; any thread may post, the test drains.
class QVRecordingContext : public QVContext
{
public:
    explicit QVRecordingContext(int32_t inKind) : QVContext(inKind) { SetLimitFrameRate(false); }
    ~QVRecordingContext() override { StopThread(); }
    const char* GetName() const override { return "Recorder"; }
    void Update() override {}
    bool HandleMessage(QVMessage* inMessage) override;

    // Handles what arrived in the inbox and returns every message recorded so far.
    std::vector<QVRecordedMessage> Drain();
    // The recorded messages of the type, after draining.
    std::vector<QVRecordedMessage> Take(const char* inType);

private:
    std::mutex mLock;
    std::vector<QVRecordedMessage> mMessages;
};

// Planet generators that write what they are asked into the shared event list.
class QVRecordingPlanetGen : public QVPlanetGen
{
public:
    explicit QVRecordingPlanetGen(std::vector<std::string>& ioEvents) : mrEvents(ioEvents) {}
    ~QVRecordingPlanetGen() override { mrEvents.push_back("Freed " + Name()); }
    void Setup() override { mrEvents.push_back("Setup " + Name()); }
    void UpdateAltitude() override { mrEvents.push_back("Altitude " + Name()); }
    void UpdateDiffuseMaps() override { mrEvents.push_back("Diffuse " + Name()); }
    std::string Name() const { return std::to_string(GetID().GetValue()); }

private:
    std::vector<std::string>& mrEvents;
};

// A terrain manager that takes a set number of Update calls per pass and keeps the planets it
// works on in a work list of plain pointers, read by every Update: a planet freed while still
// listed is a use after free that the address sanitizer reports.
class QVRecordingTerrainManager : public QVTerrainManager
{
public:
    explicit QVRecordingTerrainManager(std::vector<std::string>& ioEvents) : mrEvents(ioEvents) {}
    void Update() override;
    void Finish() override;
    void Reset() override;
    void ForgetPlanet(QVPlanetGen* inPlanet) override;
    // Puts the planet into the work list (as its nodes would be).
    void Work(QVPlanetGen* inPlanet) { mWorkList.push_back(inPlanet); }

    int32_t mUpdatesPerPass = 1;
    int32_t mUpdatesThisPass = 0;

private:
    std::vector<std::string>& mrEvents;
    std::vector<QVPlanetGen*> mWorkList;
};

class QVRecordingHost : public QVGenerationHost
{
public:
    void CopyPlayerPlanetPositions(std::map<QVID, QVPlayerPlanetPosition>& outPositions) override
    {
        outPositions = mPositions;
    }
    void GetPlanetWorkCounts(int32_t& outFirst, int32_t& outSecond, int32_t& outThird) override
    {
        outFirst = mCounts[0];
        outSecond = mCounts[1];
        outThird = mCounts[2];
    }
    bool IsShuttingDown() override { return mShuttingDown; }

    std::map<QVID, QVPlayerPlanetPosition> mPositions;
    int32_t mCounts[3] = {0, 0, 0};
    bool mShuttingDown = false;
};

// Makes a generator object for every task (unless told not to) and records the task: its
// seed, whether it was to complete, and the planet types the program had been told.
class QVRecordingInteriorBuilder : public QVInteriorBuilder
{
public:
    explicit QVRecordingInteriorBuilder(std::vector<std::string>& ioEvents) : mrEvents(ioEvents) {}
    QVSmartReference<QVRefObject> CreateGenerator(QVSL& ioProgram, QVSLConcept* inInterior,
                                                  QVSLConcept* inAirlockPath, int32_t inSeed, QVEnum inBoundsPath,
                                                  QVEnum inEntrancePath, bool inComplete,
                                                  const QVScriptVar& inScript) override;
    QVSmartReference<QVRefObject> CreateMap(QVRefObject* inGenerator) override;

    bool mMakeGenerators = true;

private:
    std::vector<std::string>& mrEvents;
};

class QVGenerationTest : public ::testing::Test
{
protected:
    QVGenerationTest();
    ~QVGenerationTest() override;

    // One generation frame on the test thread.
    void Frame();
    // Posts a message built by the caller to the generation context.
    void Post(QVMessage* inMessage) { mGeneration.PostMessage(inMessage); }
    // QV_MSG_ADD_PLANET for the planet QVID, with a definition of that generation fact type.
    void AddPlanet(uint32_t inPlanetID, const char* inFactType = "");
    // QV_MSG_ADD_PLANET for the planet QVID with a definition decoded from a Lua table
    // constructor ("{ Radius = 1000 }").
    void AddPlanetFromTable(uint32_t inPlanetID, const char* inTable);
    // The planets made from now on are the game's own planet generators.
    void UseRealPlanets();
    void RemovePlanet(uint32_t inPlanetID);
    // The player record of a planet, its predicted position at that distance on x.
    void SetPlayerDistance(uint32_t inPlanetID, double inDistance);
    // Starts generation with one planet current and runs the frames that reach stage 2.
    void StartWithCurrentPlanet(uint32_t inPlanetID);
    // The events recorded that begin with the prefix.
    std::vector<std::string> EventsStartingWith(const std::string& inPrefix) const;

    QVTempFolder mFolder;
    std::unique_ptr<QVScopedCurrentPath> mpWorkingFolder;
    QVLogCapture mLog;
    QVReportRecorder mReports;
    QVContextBlock mSavedBlock;
    std::vector<std::string> mEvents;
    QVRecordingContext mGameplay{QVContext::QV_KIND_GAMEPLAY};
    QVRecordingContext mRender{QVContext::QV_KIND_RENDER};
    QVGenerationContext mGeneration;
    QVRecordingTerrainManager* mpTerrain = nullptr;
    QVRecordingHost* mpHost = nullptr;
    QVRecordingInteriorBuilder* mpBuilder = nullptr;
};
