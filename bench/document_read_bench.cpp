// Reading one body of many fixtures: 10,000, 50,000 and 100,000 circles (each with a density,
// as a scene's fixtures have) on one dynamic body, read from the document's text and the
// world deleted. The time per fixture stays flat when reading is linear in a body's fixtures;
// the per-fixture figure is the counter "per_fixture".
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "serialization/Veldrin.h"

namespace {

const std::string& OneBodyDocument(int fixtures) {
    static std::map<int, std::string> texts;
    std::string& text = texts[fixtures];
    if (text.empty()) {
        b2World world(b2Vec2(0.0f, -10.0f));
        b2BodyDef def;
        def.type = b2_dynamicBody;
        b2Body* body = world.CreateBody(&def);
        // The fixtures one by one through a batch, so that building the document is itself
        // linear.
        physics::FixtureBatch batch(body);
        for (int i = 0; i < fixtures; ++i) {
            b2CircleShape circle;
            circle.m_radius = 0.25f;
            circle.m_p.Set(static_cast<float>(i % 100), static_cast<float>(i / 100));
            b2FixtureDef fixture;
            fixture.shape = &circle;
            fixture.density = 1.0f;
            batch.Create(fixture);
        }
        batch.Finish();
        text = Veldrin(true).writeToString(&world);
    }
    return text;
}

void ReadOneBody(benchmark::State& state) {
    const int fixtures = static_cast<int>(state.range(0));
    const std::string& text = OneBodyDocument(fixtures);
    Veldrin veldrin(true);
    veldrin.setMessageStream(nullptr);
    for (auto _ : state) {
        std::unique_ptr<b2World> world(veldrin.readFromString(text));
        benchmark::DoNotOptimize(world.get());
    }
    state.counters["per_fixture"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * fixtures,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(ReadOneBody)->Arg(10000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
