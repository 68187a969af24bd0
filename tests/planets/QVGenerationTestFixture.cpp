#include "QVGenerationTestFixture.h"

#include "planets/QVGenerationMessages.h"
#include "content/planets/QVPlanetDef.h"
#include "rules/program/QVSL.h"
#include "rules/evaluation/stack/QVSLStack.h"
#include "runtime/context/QVScopedCurrentContext.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <cstdlib>
#include <filesystem>

// Integers and IDs go to separate lists, so an index counts within its kind: for (ID, int, ID) the
// third argument is mIDs[1]. Other kinds show only in mArgumentCount, and a later object argument
// replaces an earlier one.
bool QVRecordingContext::HandleMessage(QVMessage* inMessage)
{
    QVRecordedMessage record;
    record.mType = inMessage->GetType().GetString().GetStd();
    record.mArgumentCount = inMessage->GetArgumentCount();
    for (int32_t i = 0; i < inMessage->GetArgumentCount(); ++i)
    {
        switch (inMessage->GetArgumentKind(i))
        {
        case QVMessage::QV_KIND_INT: record.mInts.Add(inMessage->GetArgument<int32_t>(i)); break;
        case QVMessage::QV_KIND_ID: record.mIDs.Add(inMessage->GetArgument<QVID>(i)); break;
        case QVMessage::QV_KIND_OBJECT: record.mObject = inMessage->GetObjectArgument<QVRefObject>(i); break;
        default: break;
        }
    }
    std::lock_guard<std::mutex> lock(mLock);
    mMessages.push_back(std::move(record));
    return true;
}

// Handles the queued messages on the calling thread, then returns a copy of the whole history.
// Nothing is cleared, so counts grow over a test. The lock comes after ProcessMessages() because
// HandleMessage() takes the same non-recursive mutex.
std::vector<QVRecordedMessage> QVRecordingContext::Drain()
{
    ProcessMessages();
    std::lock_guard<std::mutex> lock(mLock);
    return mMessages;
}

// Filters a copy and removes nothing: a second call returns the earlier matches again, which is
// why a test polling for its third reply waits for a size of 3.
std::vector<QVRecordedMessage> QVRecordingContext::Take(const char* inType)
{
    std::vector<QVRecordedMessage> matching;
    for (QVRecordedMessage& message : Drain())
    {
        if (message.mType == inType)
            matching.push_back(message);
    }
    return matching;
}

void QVRecordingTerrainManager::Update()
{
    for (QVPlanetGen* planet : mWorkList)
        mrEvents.push_back("Terrain works on " + std::to_string(planet->GetID().GetValue()));
    mrEvents.push_back("Terrain Update");
    // With mUpdatesPerPass at 3, two calls leave the stage alone and the third ends the pass.
    if (++mUpdatesThisPass >= mUpdatesPerPass)
        mStage = QV_STAGE_DONE;
}

void QVRecordingTerrainManager::Finish()
{
    mrEvents.push_back("Terrain Finish");
    // Without this the next pass would start at the old count and end on its first update.
    mUpdatesThisPass = 0;
    QVTerrainManager::Finish();
}

void QVRecordingTerrainManager::Reset()
{
    mrEvents.push_back("Terrain Reset");
    // Update() dereferences these planet pointers, so none may stay behind.
    mWorkList.clear();
    QVTerrainManager::Reset();
}

void QVRecordingTerrainManager::ForgetPlanet(QVPlanetGen* inPlanet)
{
    mrEvents.push_back("Terrain forgets " + std::to_string(inPlanet->GetID().GetValue()));
    std::erase(mWorkList, inPlanet);
}

// Queries the program during the call, while the task's facts still hold, and logs what it finds,
// such as "Generator 3 complete Ice" and "Rooms 3".
QVSmartReference<QVRefObject> QVRecordingInteriorBuilder::CreateGenerator(QVSL& ioProgram, QVSLConcept*, QVSLConcept*,
                                                                         int32_t inSeed, QVEnum, QVEnum,
                                                                         bool inComplete, const QVScriptVar&)
{
    std::string types;
    QVArray<QVSLAtom> free;
    free.Add(QVSLAtom());
    // The leading space belongs to each match, so without a planet type the line ends cleanly, as
    // in "Generator 11 agents".
    auto collect = [&](const QVSLStack& inStack) { types += " " + inStack.Get(0).GetString().GetString().GetStd(); };
    ioProgram.Query("IsPlanetType", free, collect);
    int32_t rooms = 0;
    auto count = [&](const QVSLStack&) { ++rooms; };
    ioProgram.Query("IsRoom", free, count);
    mrEvents.push_back("Generator " + std::to_string(inSeed) + (inComplete ? " complete" : " agents") + types);
    mrEvents.push_back("Rooms " + std::to_string(rooms));
    // Checked after logging, so a refused generator still leaves its two lines.
    if (!mMakeGenerators)
        return {};
    return QVSmartReference<QVRefObject>(new QVRefObject());
}

QVSmartReference<QVRefObject> QVRecordingInteriorBuilder::CreateMap(QVRefObject* inGenerator)
{
    mrEvents.push_back(inGenerator ? "Map" : "Map without generator");
    return QVSmartReference<QVRefObject>(new QVRefObject());
}

QVGenerationTest::QVGenerationTest() : mSavedBlock(QVContextBlock::GetForThread())
{
    // Tests overwrite and delete rule files, so they work on a copy. QV_SOURCE_DIR must be set to
    // the source tree.
    std::filesystem::copy(std::filesystem::path(std::getenv("QV_SOURCE_DIR")) / "content" / "Scripts",
                          mFolder.GetPath() / "Scripts", std::filesystem::copy_options::recursive);
    mpWorkingFolder = std::make_unique<QVScopedCurrentPath>(mFolder.GetPath());
    for (QVContext* context : {static_cast<QVContext*>(&mGameplay), static_cast<QVContext*>(&mRender),
                               static_cast<QVContext*>(&mGeneration)})
        context->SetContexts(&mGameplay, &mRender, &mGeneration);
    // Makes the test's thread stand as the generation thread; stage 4 looks up the render context
    // here.
    QVContextBlock::GetForThread() = QVContextBlock{&mGeneration, &mGameplay, &mRender, &mGeneration};

    auto terrain = std::make_unique<QVRecordingTerrainManager>(mEvents);
    // The raw pointer is taken before the move; the context owns the object, and tests use the
    // pointer to steer it.
    mpTerrain = terrain.get();
    mGeneration.SetTerrainManager(std::move(terrain));
    auto host = std::make_unique<QVRecordingHost>();
    mpHost = host.get();
    mGeneration.SetHost(std::move(host));
    auto builder = std::make_unique<QVRecordingInteriorBuilder>(mEvents);
    mpBuilder = builder.get();
    mGeneration.SetInteriorBuilder(std::move(builder));
    mGeneration.SetPlanetGenFactory([this] { return new QVRecordingPlanetGen(mEvents); });
    mGeneration.InitScriptState();
}

QVGenerationTest::~QVGenerationTest()
{
    // The block belongs to the thread and outlives the fixture, whose contexts it would otherwise
    // still point to.
    QVContextBlock::GetForThread() = mSavedBlock;
}

// Messages go first, so a request posted before the call already affects this frame's stage.
void QVGenerationTest::Frame()
{
    mGeneration.ProcessMessages();
    mGeneration.Update();
}

// A null or empty fact type leaves the definition at its defaults. The type is pasted between
// single quotes, so it must not contain one.
void QVGenerationTest::AddPlanet(uint32_t inPlanetID, const char* inFactType)
{
    QVSmartReference<QVPlanetDef> def(new QVPlanetDef());
    if (inFactType && *inFactType)
    {
        mGeneration.GetScript()->RunString((std::string("__def = { GenerationFactType = '") + inFactType + "' }").c_str());
        def->Decode(mGeneration.GetScript()->GetGlobal("__def"));
    }
    QVMessage* message = QVMessage::Acquire(QV_MSG_ADD_PLANET);
    message->AddArgument(QVID(77u));
    message->AddArgument(QVID(inPlanetID));
    message->AddArgument(def.Get());
    Post(message);
}

// inTable is the whole table text with its braces, such as "{ GenerationFactType = 'Ice' }".
void QVGenerationTest::AddPlanetFromTable(uint32_t inPlanetID, const char* inTable)
{
    QVSmartReference<QVPlanetDef> def(new QVPlanetDef());
    mGeneration.GetScript()->RunString((std::string("__def = ") + inTable).c_str());
    def->Decode(mGeneration.GetScript()->GetGlobal("__def"));
    QVMessage* message = QVMessage::Acquire(QV_MSG_ADD_PLANET);
    message->AddArgument(QVID(77u));
    message->AddArgument(QVID(inPlanetID));
    message->AddArgument(def.Get());
    Post(message);
}

void QVGenerationTest::UseRealPlanets()
{
    mGeneration.SetPlanetGenFactory([this] { return new QVPlanetGen(&mGeneration); });
}

void QVGenerationTest::RemovePlanet(uint32_t inPlanetID)
{
    QVMessage* message = QVMessage::Acquire(QV_MSG_REMOVE_PLANET);
    message->AddArgument(QVID(77u));
    message->AddArgument(QVID(inPlanetID));
    Post(message);
}

// The first call creates the planet's record. Both positions lie on the x axis, so their distance
// from the origin is inDistance.
void QVGenerationTest::SetPlayerDistance(uint32_t inPlanetID, double inDistance)
{
    QVPlayerPlanetPosition& record = mpHost->mPositions[QVID(inPlanetID)];
    record.mPosition = QVPreciseVector(inDistance, 0.0, 0.0);
    record.mPredictedPosition = QVPreciseVector(inDistance, 0.0, 0.0);
}

// Expects the machine at stage 0 and leaves it at stage 2. A failed ASSERT returns from this
// helper only; the calling test goes on.
void QVGenerationTest::StartWithCurrentPlanet(uint32_t inPlanetID)
{
    AddPlanet(inPlanetID);
    SetPlayerDistance(inPlanetID, 1000.0);
    Post(QVMessage::Acquire(QV_MSG_START_GENERATION));
    Frame(); // stage 0
    Frame(); // stage 1: the planet is set up and current
    ASSERT_EQ(mGeneration.GetStage(), 2);
    ASSERT_NE(mGeneration.GetCurrentPlanet(), nullptr);
}

std::vector<std::string> QVGenerationTest::EventsStartingWith(const std::string& inPrefix) const
{
    std::vector<std::string> matching;
    for (const std::string& event : mEvents)
    {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        if (event.rfind(inPrefix, 0) == 0)
            matching.push_back(event);
    }
    return matching;
}
