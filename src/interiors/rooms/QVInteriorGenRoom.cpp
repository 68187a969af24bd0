#include "interiors/rooms/QVInteriorGenRoom.h"

#include "rules/values/QVSLAtom.h"
#include "runtime/math/QVRandom.h"

namespace
{
constexpr int32_t QV_OUTLINE_RANDOM_OFFSET = 85690;
} // namespace

void QVInteriorGenRoom::Init(const QVSLAtom& inKey, const QVSLAtom& inTable)
{
    mpAgent = new QVGenAgent();
    mpInfo = new QVRoomGenInfo();
    mpShape = new QVRoomShape();
    mpAgent->Load(&inKey, &inTable);
    mpInfo->Init(inTable);
    mPlacement.Load(inTable);
    const QVSLTable* table = inTable.GetType() == QVSL_ATOM_TABLE ? inTable.GetTable() : nullptr;
    mpShape->Init(table, static_cast<int32_t>(mpAgent->GetSeed()), mpAgent->GetRadius(), mpAgent->GetRotation());
}

QVGridCoord3D QVInteriorGenRoom::PickRandomOutlineCell(int32_t inNumber) const
{
    if (!mpShape || mpShape->GetOutline().IsEmpty())
        return QVGridCoord3D::None();
    QVRandom random(static_cast<int32_t>(mpAgent->GetSeed()), inNumber + QV_OUTLINE_RANDOM_OFFSET);
    const int32_t draw = random.NextInt();
    const QVArray<QVGridCoord3D>& outline = mpShape->GetOutline();
    return outline[draw % outline.GetCount()];
}

bool QVInteriorGenRoom::ContainsCell(const QVGridCoord3D& inCoord) const
{
    return mpShape && mpAgent && mpShape->IsInRoom(inCoord - QVGridCoord3D(mpAgent->GetPosition()));
}
