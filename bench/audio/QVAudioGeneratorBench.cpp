// The note synthesiser's chunk of 10000 samples (about 0.21 s of sound), computed on the audio
// library's streaming thread, against a plain loop writing the same number of sine samples.

#include "audio/QVAudioGenerator.h"
#include "runtime/script/QVScript.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
void Chunks(benchmark::State& ioState, const char* inNotes)
{
    QVScript script;
    script.Open();
    script.RunString((std::string("Notes = ") + inNotes).c_str());
    QVAudioGenerator generator;
    generator.Load(script.GetGlobal("Notes"));
    sf::SoundStream::Chunk chunk;
    for (auto _ : ioState)
    {
        if (!generator.Generate(chunk))
        {
            generator.Restart();
            generator.Generate(chunk);
        }
        benchmark::DoNotOptimize(chunk.samples);
    }
    ioState.SetItemsProcessed(ioState.iterations() * QVAudioGenerator::QV_CHUNK_SAMPLES);
}

void BM_GeneratorPlainNote(benchmark::State& ioState)
{
    Chunks(ioState, "{ { Duration = 60, NoteStart = 0, NoteEnd = 12 } }");
}
BENCHMARK(BM_GeneratorPlainNote);

void BM_GeneratorNoteWithEverything(benchmark::State& ioState)
{
    Chunks(ioState, "{ { Duration = 60, NoteStart = 0, NoteEnd = 12, AnimType = 'EASE_QUAD_INOUT', Vibrato = 0.5,"
                    " Tremelo = 0.3, Noise = true, NoiseLength = 0.05, NoiseMin = -1, NoiseMax = 1, Autotune = true } }");
}
BENCHMARK(BM_GeneratorNoteWithEverything);

// Baseline: the same count of sine samples from a running phase, nothing else.
void BM_PlainSineLoop(benchmark::State& ioState)
{
    std::vector<int16_t> samples(QVAudioGenerator::QV_CHUNK_SAMPLES);
    float phase = 0.0f;
    for (auto _ : ioState)
    {
        for (int16_t& sample : samples)
        {
            phase += 261.63f / 48000.0f;
            phase -= std::floor(phase);
            sample = static_cast<int16_t>(std::sin(6.2831855f * phase) * 6553.4f);
        }
        benchmark::DoNotOptimize(samples.data());
    }
    ioState.SetItemsProcessed(ioState.iterations() * QVAudioGenerator::QV_CHUNK_SAMPLES);
}
BENCHMARK(BM_PlainSineLoop);
} // namespace
