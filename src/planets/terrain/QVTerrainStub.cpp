#include "planets/terrain/QVTerrainStub.h"

#include "planets/terrain/QVTerrainCheck.h"

QVTerrainStub::QVTerrainStub(int32_t inQuadrant, QVTerrainNode* inOwner, QVTerrainNode* inNode, int32_t inRotation)
    : mpNode(inNode)
{
    SetPlanet(inNode->GetPlanetDef(), inNode->GetPlanetGen());
    mDepth = inNode->GetDepth() + 1;
    mFace = inNode->GetFace();
    // Without a parent yet the rectangle stays the whole face; only the origin is computed.
    SetQuadrant(RotateQuadrant(inQuadrant, inRotation));
    mpOwner = inOwner;
    SetParent(inNode);
}

QVTerrainStub::~QVTerrainStub()
{
    if (mpOwner)
        mpOwner->RemoveNeighbor(this);
}

const QVTransform& QVTerrainStub::GetOrientation() const
{
    return mpNode->GetOrientation();
}

void QVTerrainStub::Init()
{
    mVertices.Clear();
    mRowWidth = 0;
    mrPositions = nullptr;
    mrPhysics = nullptr;
    mrHeightfield = nullptr;
}

bool QVTerrainStub::UpdateLOD(int32_t inPass)
{
    (void)inPass;
    return false;
}

void QVTerrainStub::RemoveStubs()
{
    RemoveFromParent();
}

int32_t QVTerrainStub::GetLODLevel() const
{
    return mpNode->GetLODLevel();
}

void QVTerrainStub::RemoveNeighbor(QVTerrainNode* inNeighbor)
{
    // Only the owner links to a stub: anyone else has no link to drop, and the stub stays
    // (going would leave the owner's link pointing at a freed stub).
    if (!QVTerrainCheck(inNeighbor == mpOwner, "QVTerrainStub", __LINE__, "apNeighbor == mpOwner"))
        return;
    mpOwner = nullptr;
    RemoveFromParent();
}

int32_t QVTerrainStub::GetPriority()
{
    // The stood-in node is asked as well; a stub always gives way, so its owner takes its
    // seams from that node.
    (void)mpNode->GetPriority();
    return 0;
}

float QVTerrainStub::GetHeightAt(float inA, float inB)
{
    MapToNode(inA, inB);
    return mpNode->GetHeightAt(inA, inB);
}

float QVTerrainStub::GetGridHeight(int32_t inX, int32_t inY)
{
    (void)inX;
    (void)inY;
    QVTerrainCheck(false, "QVTerrainStub", __LINE__, "0");
    return 0.0f;
}

QVTerrainSample QVTerrainStub::GetSurfaceSample(float inA, float inB)
{
    MapToNode(inA, inB);
    QVTerrainSample sample = mpNode->GetSurfaceSample(inA, inB);
    sample.mOffset.Add(mpNode->GetOrigin().Minus(mOrigin));
    return sample;
}

QVTerrainSample QVTerrainStub::GetGridSample(int32_t inX, int32_t inY)
{
    (void)inX;
    (void)inY;
    QVTerrainCheck(false, "QVTerrainStub", __LINE__, "0");
    return mpNode->GetGridSample(0, 0);
}

void QVTerrainStub::MapToNode(float& ioA, float& ioB) const
{
    const int32_t quadrant = GetQuadrant();
    ioA = ioA * 0.5f + ((quadrant == 1 || quadrant == 3) ? 0.5f : 0.0f);
    ioB = ioB * 0.5f + ((quadrant == 2 || quadrant == 3) ? 0.5f : 0.0f);
}
