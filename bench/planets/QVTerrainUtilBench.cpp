// The cube-sphere mapping runs per terrain vertex and per surface query: the forward mapping in
// double and in float, the inverse, and a plain normalisation of the cube point as a baseline
// (the cheapest projection onto the sphere, without the stretch that evens out cell sizes).

#include "planets/QVTerrainUtil.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
constexpr int QV_GRID = 64;

// Gives the centre of a cell, from -0.984375 for index 0 to 0.984375 for index 63, so no sample
// lies on a face's edge.
double Coordinate(int inIndex)
{
    return -1.0 + 2.0 * (inIndex + 0.5) / QV_GRID;
}

// The Coordinate calls are inside the timed loop here and in both forward benchmarks, so their
// cost is in all three and the differences come from the mapping.
void BM_NormalizedCubePoint(benchmark::State& ioState)
{
    for (auto _ : ioState)
    {
        for (int i = 0; i < QV_GRID; ++i)
        {
            for (int j = 0; j < QV_GRID; ++j)
            {
                QVPreciseVector point;
                QVTerrainUtil::TransformFaceToUnitCubePoint(Coordinate(i), Coordinate(j), 3, point);
                const double inverse = 1.0 / std::sqrt(point.x * point.x + point.y * point.y + point.z * point.z);
                point.Multiply(inverse);
                benchmark::DoNotOptimize(point);
            }
        }
    }
    // One item is one point, 4096 per iteration, which makes the rates of the four benchmarks
    // comparable.
    ioState.SetItemsProcessed(ioState.iterations() * QV_GRID * QV_GRID);
}

void BM_FaceToSphereDouble(benchmark::State& ioState)
{
    for (auto _ : ioState)
    {
        for (int i = 0; i < QV_GRID; ++i)
        {
            for (int j = 0; j < QV_GRID; ++j)
            {
                QVPreciseVector point;
                QVTerrainUtil::TransformFaceToUnitSpherePoint(Coordinate(i), Coordinate(j), 3, point);
                benchmark::DoNotOptimize(point);
            }
        }
    }
    ioState.SetItemsProcessed(ioState.iterations() * QV_GRID * QV_GRID);
}

void BM_FaceToSphereFloat(benchmark::State& ioState)
{
    for (auto _ : ioState)
    {
        for (int i = 0; i < QV_GRID; ++i)
        {
            for (int j = 0; j < QV_GRID; ++j)
            {
                QVVector point;
                // The float overload takes the face and the output before the coordinates. These
                // are computed in double and then narrowed, so the timing includes that
                // conversion.
                QVTerrainUtil::TransformFaceToUnitSpherePoint(3, point, static_cast<float>(Coordinate(i)),
                                                              static_cast<float>(Coordinate(j)));
                benchmark::DoNotOptimize(point);
            }
        }
    }
    ioState.SetItemsProcessed(ioState.iterations() * QV_GRID * QV_GRID);
}

void BM_SphereToFace(benchmark::State& ioState)
{
    // The points are prepared before the timed loop, so only the inverse is measured, without the
    // Coordinate cost that the forward benchmarks carry.
    QVPreciseVector points[QV_GRID * QV_GRID];
    for (int i = 0; i < QV_GRID; ++i)
    {
        // Row i uses face i % 6, so row 7 lies on face 1. All six faces occur, and the face
        // changes after every 64 points.
        for (int j = 0; j < QV_GRID; ++j)
            QVTerrainUtil::TransformFaceToUnitSpherePoint(Coordinate(i), Coordinate(j), i % 6, points[i * QV_GRID + j]);
    }
    for (auto _ : ioState)
    {
        for (const QVPreciseVector& point : points)
        {
            double u = 0.0;
            double v = 0.0;
            int face = 0;
            QVTerrainUtil::TransformUnitSpherePointToFace(point, u, v, face);
            // Each output is kept separately, so the compiler cannot drop the work behind one of
            // them.
            benchmark::DoNotOptimize(u);
            benchmark::DoNotOptimize(v);
            benchmark::DoNotOptimize(face);
        }
    }
    ioState.SetItemsProcessed(ioState.iterations() * QV_GRID * QV_GRID);
}
} // namespace

BENCHMARK(BM_NormalizedCubePoint);
BENCHMARK(BM_FaceToSphereDouble);
BENCHMARK(BM_FaceToSphereFloat);
BENCHMARK(BM_SphereToFace);
