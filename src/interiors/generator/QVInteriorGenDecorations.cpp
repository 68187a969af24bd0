// The interior generator's decoration step: every room with cells gets its clutter, listed
// decorations and characters placed by its room decoration generator, and every placed one
// becomes a creation info of a new creation buffer.

#include "interiors/generator/QVInteriorGen.h"

#include "interiors/generator/QVRoomDecorationGen.h"
#include "runtime/context/QVContext.h"
#include "runtime/core/QVTimer.h"

#include <algorithm>
#include <vector>

namespace
{
const std::string QV_DUPLICATE_SEEDS = "Duplicate Seeds";
const QVEnum QV_UNPLACED_DECORATION("QV_GEN_ERROR_UNPLACED_DECORATION");

template <typename T>
const T* FindIn(const std::map<int32_t, T>& inMap, int32_t inKey)
{
    const auto found = inMap.find(inKey);
    return found == inMap.end() ? nullptr : &found->second;
}
} // namespace

QVScriptVar QVInteriorGen::GetDecorationClass(QVEnum inName) const
{
    if (!mpClassState || inName.IsEmpty())
        return QVScriptVar();
    const QVScriptVar classes = QVScriptVar::GetGlobals(mpClassState).GetTableValue("QVClasses");
    return classes.IsTable() ? classes.GetTableValue(inName.c_str()) : QVScriptVar();
}

QVRoomDecorationGen* QVInteriorGen::FindDecorationGen(int32_t inRoomID) const
{
    const auto found = mDecorationGens.find(inRoomID);
    return found == mDecorationGens.end() ? nullptr : found->second.Get();
}

void QVInteriorGen::GenerateDecorations()
{
    const int64_t start = QVTimer::Now();
    mpCreationBuffer = QVSmartReference<QVCreationBuffer>(QVCreationBuffer::TakeFromPool());
    // A second run replaces the first one's report.
    mStatistics.erase(QV_UNPLACED_DECORATION.GetString().GetStd());
    std::erase_if(mMarkers, [](const QVGenMarker& inMarker) { return inMarker.mName == QV_UNPLACED_DECORATION; });
    const std::vector<QVEnum> none;
    for (const QVSmartReference<QVRoomGenResult>& result : mResults)
    {
        if (result->mCells.empty())
            continue;
        QVSmartReference<QVRoomDecorationGen>& generator = mDecorationGens[result->mID];
        if (!generator)
            generator = new QVRoomDecorationGen();
        // A hallway takes what the rules gave its first corridor.
        const int32_t key = result->mHallway && !result->mNames.empty() ? result->mNames.front() : result->mID;
        const QVEnum* light = FindIn(mLightById, key);
        const std::vector<QVEnum>* decorations = FindIn(mDecorationsById, key);
        const std::vector<QVEnum>* characters = FindIn(mCharactersById, key);

        generator->SetupRoom(*this, *result);
        generator->AddRandomDecorations(light ? *light : mDefaultLight);
        generator->AddListedDecorations(decorations ? *decorations : none);
        generator->AddCharacters(characters ? *characters : none);
        generator->BuildWallDistances();
        generator->AssignInitialPositions();
        generator->PlaceAll();
        generator->WriteCreationInfos(*mpCreationBuffer);
    }

    // Objects made from the same seed would come out alike: the statistic shows how many pairs.
    std::vector<uint32_t> seeds;
    for (const QVCreationInfo& info : mpCreationBuffer->mInfos)
        seeds.push_back(info.mSeed);
    std::sort(seeds.begin(), seeds.end());
    float pairs = 0.0f;
    for (size_t i = 0; i < seeds.size();)
    {
        size_t j = i;
        while (j < seeds.size() && seeds[j] == seeds[i])
            ++j;
        const float run = static_cast<float>(j - i);
        pairs += run * (run - 1.0f) / 2.0f;
        i = j;
    }
    mStatistics[QV_DUPLICATE_SEEDS] = pairs;

    if (QVContext* context = QVContext::GetCurrentContext())
    {
        const double frequency = static_cast<double>(context->GetTimer().GetFrequency());
        if (context->IsDebugInfoOn() && frequency > 0.0)
            context->SetDebugInfo("InteriorGen: Decoration",
                                  static_cast<double>(QVTimer::Now() - start) * 1000.0 / frequency);
    }
}
