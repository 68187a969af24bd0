#include "game/services/QVInteriors.h"

#include "content/manager/QVContentManager.h"
#include "interiors/map/QVInteriorMap.h"
#include "interiors/map/QVInteriorMapFiles.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/io/QVSafePath.h"

QVInteriors::QVInteriors(QVContentManager& ioContent) : mrContent(ioContent), mBoundsMaker(ioContent)
{
    mrContent.SetInteriorBoundsFactory(&mBoundsMaker);
}

QVInteriors::~QVInteriors()
{
    // Another maker installed since (a later game's) stays.
    if (mrContent.GetInteriorBoundsFactory() == &mBoundsMaker)
        mrContent.SetInteriorBoundsFactory(nullptr);
}

void QVInteriors::MakeBounds(const QVString& inName, int32_t inWidth, int32_t inHeight, const QVVector& inA,
                             const QVVector& inB)
{
    mrContent.MakeBounds(QVEnum(inName), inWidth, inHeight, inA, inB);
}

void QVInteriors::MakeEntranceBounds(const QVString& inName)
{
    // The name is the entrance map's file, looked up in the game's folders.
    if (!inName.IsEmpty() && !QVIsSafeRelativePath(inName))
    {
        QV_REPORT_ERROR("Entrance map path leaves the game's folders, no bounds made: " + inName);
        return;
    }
    mrContent.MakeEntranceBounds(QVEnum(inName));
}

QVSmartReference<QVRefObject> QVInteriors::LoadInteriorMap(const QVString& inPath)
{
    if (!QVIsSafeRelativePath(inPath))
    {
        QV_REPORT_ERROR("Interior map path leaves the game's folders, not loaded: " + inPath);
        return {};
    }
    const QVSmartReference<QVInteriorMap> map = QVLoadInteriorMap(mrContent, inPath);
    return QVSmartReference<QVRefObject>(map.Get());
}

void QVInteriors::SaveInteriorMap(const QVString& inPath, QVRefObject* inMap)
{
    auto* map = dynamic_cast<QVInteriorMap*>(inMap);
    if (!map)
    {
        QV_REPORT_ERROR("Interior.SaveMap needs an interior map to write to " + inPath);
        return;
    }
    if (!QVIsSafeRelativePath(inPath))
    {
        QV_REPORT_ERROR("Interior map path leaves the game's folders, not written: " + inPath);
        return;
    }
    QVSaveInteriorMap(inPath, *map);
}

void QVInteriors::RegisterEntityType(const QVScriptVar& inClass)
{
    mrContent.RegisterEntityType(inClass);
}

QVVector QVInteriors::FindOpenPosition(QVRefObject* inMap, int32_t inIndex)
{
    if (const auto* map = dynamic_cast<const QVInteriorMap*>(inMap))
        return map->FindOpenPosition(inIndex);
    return QVInteriorsUnavailable::FindOpenPosition(inMap, inIndex);
}

QVRefObject* QVInteriors::CreateInteriorGen()
{
    mGenerators.emplace_back(new QVInteriorGen(&mrContent));
    return mGenerators.back().Get();
}
