/*
 * Fills a planet definition from its script table, derives the terrain LOD from it, and answers
 * surface point and gravity queries. Decode reads the plain keys first, since some defaults are
 * taken from values read just before, then the generation variables, and computes the LOD last
 * from the final radius. The constructor runs the same LOD computation on the initial radius, so
 * depth and leaf cell size agree with each other before any Decode. The radius is the shared
 * input: the LOD, the surface points and the gravity falloff all depend on it.
 */
#include "content/planets/QVPlanetDef.h"

#include "runtime/context/QVContext.h"
#include "runtime/math/QVMathConstants.h"
#include "runtime/script/QVScriptVar.h"

#include <cfloat>
#include <cmath>

namespace
{
// Works on each component alone: the default first scatter colour (1, 0, 1) gives (0, 1, 0), which
// is also what the header initialises both filter colours to.
QVVector OneMinus(const QVVector& inColor)
{
    return QVVector(1.0f - inColor.x, 1.0f - inColor.y, 1.0f - inColor.z);
}
} // namespace

QVPlanetDef::QVPlanetDef() : mHiDetailAltitude(FLT_MAX)
{
    mGenerationVars.SetCount(QV_GENERATION_VAR_COUNT);
    // The context option is not consulted here, only the default cell size. The initial radius of
    // 6000000 gives a quarter circumference of about 9424778, which is 47124 cells of 200, so the
    // depth is 15 and the leaf cells are about 287.6.
    mLODDepth = ComputeLODDepth(mRadius, QV_DEFAULT_LOD_CELL_SIZE, mLeafCellSize);
}

QVPlanetDef::~QVPlanetDef() = default;

// A derived definition has to override this: the object made here is a plain QVPlanetDef and would
// lose any added members.
QVPlanetDef* QVPlanetDef::Clone() const
{
    // The copy starts unreferenced (QVRefObject's copy) with its own generation variables.
    return new QVPlanetDef(*this);
}

// Every member is overwritten, so decoding again leaves nothing of the previous table. The
// defaults here are not all those of the header: without a "Radius" key the radius becomes 100000
// rather than staying at 6000000, and the diffuse map size becomes 32 rather than 128.
void QVPlanetDef::Decode(const QVScriptVar& inTable)
{
    const QVVector zero;
    mOrbitTime = inTable.GetDouble("OrbitTime", 1000.0);
    mOrbitRadius = inTable.GetDouble("OrbitRadius", 1.0);
    mOrbitInclination = inTable.GetVector("OrbitInclination", zero, true);
    mTilt = inTable.GetVector("Tilt", zero, true);
    mRotationTime = inTable.GetDouble("RotationTime", 0.0);
    mRotateOnMult = inTable.GetDouble("RotateOnMult", 1.0);
    mRotateOffMult = inTable.GetDouble("RotateOffMult", 10.0);
    mChildOnMult = inTable.GetDouble("ChildOnMult", 10.0);
    mChildOffMult = inTable.GetDouble("ChildOffMult", 11.0);
    mFog = inTable.GetEnum("Fog", QVEnum());
    mPlanetTerrainName = inTable.GetEnum("PlanetTerrainName", QVEnum());
    mPlanetTerrainOld = inTable.GetEnum("PlanetTerrainOld", QVEnum());
    mName = QVEnum(inTable.GetString("Name", "DefaultName"));
    mParent = QVEnum(inTable.GetString("Parent", ""));
    mRadius = inTable.GetDouble("Radius", 100000.0);
    // Needs mRadius from the line above; read earlier, it would default to the previous radius.
    mLowestTerrainRadius = inTable.GetDouble("LowestTerrainRadius", mRadius);
    mSurfaceGravity = inTable.GetDouble("SurfaceGravity", 1.0);
    mStarLight = inTable.GetVector("StarLight", zero, true);
    mAtmosphereAltitude = inTable.GetDouble("AtmosphereAltitude", 200000.0);
    mLightingStarColor = inTable.GetVector("LightingStarColor", zero, true);
    mLightingSunsetColor = inTable.GetVector("LightingSunsetColor", zero, true);
    mLightingAtmosphereColor = inTable.GetVector("LightingAtmosphereColor", zero, true);
    mLightingAtmosphereNightColor = inTable.GetVector("LightingAtmosphereNightColor", zero, true);
    mLightingPlanetColor = inTable.GetVector("LightingPlanetColor", zero, true);
    mAtmosphereScatterColor1 = inTable.GetVector("AtmosphereScatterColor1", QVVector(1.0f, 0.0f, 1.0f), true);
    mAtmosphereScatterColor2 = inTable.GetVector("AtmosphereScatterColor2", QVVector(1.0f, 1.0f, 0.0f), true);
    // Both filter colours default to the complement of the first scatter colour: the second
    // scatter colour tints the sky only where its own filter is given.
    mAtmosphereFilterColor1 = inTable.GetVector("AtmosphereFilterColor1", OneMinus(mAtmosphereScatterColor1), true);
    mAtmosphereFilterColor2 = inTable.GetVector("AtmosphereFilterColor2", OneMinus(mAtmosphereScatterColor1), true);
    mAtmosphereDensity = inTable.GetFloat("AtmosphereDensity", 1.0f);
    mAtmosphereGroundDistance = inTable.GetFloat("AtmosphereGroundDistance", 2.5f);
    mStarHalo = inTable.GetFloat("StarHalo", 0.05f);
    mSunsetStarHalo = inTable.GetFloat("SunsetStarHalo", 0.2f);
    mSunsetStarAngleBuffer = inTable.GetFloat("SunsetStarAngleBuffer", 0.2f);
    mSunsetHorizonLimit = inTable.GetFloat("SunsetHorizonLimit", -1.0f);
    mPlanetFeatureColor1a = inTable.GetVector("PlanetFeatureColor1a", zero, true);
    mPlanetFeatureColor1b = inTable.GetVector("PlanetFeatureColor1b", QVVector(1.0f, 1.0f, 0.0f), true);
    mPlanetFeatureColor2 = inTable.GetVector("PlanetFeatureColor2", QVVector(1.0f, 0.0f, 0.0f), true);
    mPlanetFeatureColor3 = inTable.GetVector("PlanetFeatureColor3", QVVector(0.0f, 1.0f, 0.0f), true);
    mPlanetFeatureColor4 = inTable.GetVector("PlanetFeatureColor4", QVVector(0.0f, 0.0f, 1.0f), true);
    mFriction = inTable.GetFloat("Friction", 0.5f);
    mStarPosition = QVPreciseVector(inTable.GetVector("StarPosition", zero, true));
    mTerminatorBegin = inTable.GetFloat("TerminatorBegin", 0.2f);
    mTerminatorEnd = inTable.GetFloat("TerminatorEnd", -0.5f);
    mAmbientTerminatorBegin = inTable.GetFloat("AmbientTerminatorBegin", 0.2f);
    mAmbientTerminatorEnd = inTable.GetFloat("AmbientTerminatorEnd", 0.0f);
    mTerrainLODDistanceMult = inTable.GetFloat("TerrainLODDistanceMult", 1.0f);
    // Must follow the atmosphere altitude it is derived from: with neither key given, the default
    // is 2 * 200000 = 400000.
    mTerrainDetailAltitude = inTable.GetDouble("TerrainDetailAltitude", 2.0 * mAtmosphereAltitude);
    mTerrainFeatureSpread = inTable.GetFloat("TerrainFeatureSpread", 1.0f);
    mSpaceDetailFactor = inTable.GetFloat("SpaceDetailFactor", 0.0f);
    mDiffuseMapSize = inTable.GetInt("DiffuseMapSize", 32);
    mHiDetailAltitude = inTable.GetFloat("HiDetailAltitude", 1e7f);
    mIsStar = inTable.GetBool("IsStar", false);
    mIsAsteroid = inTable.GetBool("IsAsteroid", false);
    DecodeGenerationVars(inTable);
    mSeed = inTable.GetInt("Seed", 0);
    mColorShader = QVEnum(inTable.GetString("ColorShader", ""));
    mTerrainShader = QVEnum(inTable.GetString("TerrainShader", ""));
    mGenerationFactType = inTable.GetEnum("GenerationFactType", QVEnum());

    // A thread without a current context still gets a usable cell size. With the default radius of
    // 100000 and cells of 200, the depth comes out as 9 and the leaf cells as about 306.8.
    float cellSize = QV_DEFAULT_LOD_CELL_SIZE;
    if (const QVContext* context = QVContext::GetCurrentContext())
        cellSize = static_cast<float>(context->GetOption("PlanetLODCellSize").AsDouble(QV_DEFAULT_LOD_CELL_SIZE));
    mLODDepth = ComputeLODDepth(mRadius, cellSize, mLeafCellSize);
}

// The array has 1024 entries whatever the script gives: missing ones become zero and keys above
// 1023 are ignored. Inside an entry the four floats are keyed from 1, so {5, 6} under key 3 makes
// entry 3 (5, 6, 0, 0).
void QVPlanetDef::DecodeGenerationVars(const QVScriptVar& inTable)
{
    const QVScriptVar vars = inTable.GetTableValue("GenerationVars");
    mGenerationVars.SetCount(QV_GENERATION_VAR_COUNT);
    // Entry i of the script table fills entry i here: a Lua sequence (from 1) lands one place up
    // and leaves entry 0 at zero, as planet scripts have always been written against.
    for (int32_t i = 0; i < QV_GENERATION_VAR_COUNT; ++i)
    {
        const QVScriptVar entry = vars.GetTableValue(i);
        QVFloat4& out = mGenerationVars[i];
        out.x = entry.GetFloat(1, 0.0f);
        out.y = entry.GetFloat(2, 0.0f);
        out.z = entry.GetFloat(3, 0.0f);
        out.w = entry.GetFloat(4, 0.0f);
    }
}

// Rounding the level count down keeps leaf cells from the requested size up to just under twice
// that size, as long as the depth is not clamped. A small body is clamped instead: radius 100 with
// cells of 200 gives a negative level count, so depth 1 and leaf cells of about 78.5.
int32_t QVPlanetDef::ComputeLODDepth(double inRadius, float inCellSize, double& outLeafCellSize)
{
    // Pi as the float the LOD arithmetic has always used.
    const double quarter = inRadius * 2.0 * static_cast<double>(QV_PI) * 0.25;
    const double levels = std::floor(std::log(quarter / inCellSize) / std::log(2.0));
    // A non-finite level count (zero radius or cell size) also ends at the minimum depth.
    int32_t depth = (levels >= 1.0 && levels < 64.0) ? static_cast<int32_t>(levels) : 1;
    // Infinity passes this test too: a zero cell size with a positive radius ends at depth 63. The
    // cast above is skipped for such values because converting an out-of-range double to an
    // integer is undefined.
    if (levels >= 64.0)
        depth = 63;
    // Uses the clamped depth, so the size always belongs to the depth returned. ldexp gives the
    // exact power of two even at 63, where a 32-bit shift would overflow.
    outLeafCellSize = quarter / std::ldexp(1.0, depth);
    return depth;
}

// The direction may have any length: with radius 100000, (0, 3, 4) has length 5, is scaled by
// 20000 and becomes (0, 60000, 80000). A zero direction has nothing to scale and returns the
// centre itself.
QVPreciseVector QVPlanetDef::GetSurfacePoint(const QVPreciseVector& inDirection) const
{
    QVPreciseVector point = inDirection;
    const double length = std::sqrt(point.x * point.x + point.y * point.y + point.z * point.z);
    if (length > 0.0)
        point.Multiply(mRadius / length);
    return point;
}

float QVPlanetDef::GetGravityAtDistance(float inDistance) const
{
    // The distance is measured in radii: at 200000 from the centre of a planet of radius 100000
    // the ratio is 2 and gravity is a quarter of the surface value. At exactly 1 both results
    // agree, so there is no jump at the surface.
    const float a = inDistance / static_cast<float>(mRadius);
    if (a >= 1.0f)
        return static_cast<float>(mSurfaceGravity / static_cast<double>(a * a));
    return static_cast<float>(mSurfaceGravity);
}
