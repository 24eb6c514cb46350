// 300 steps of a jointed scene with the layer's joint solve or the library's own: a driver
// for counting instructions, which a shared, noisy machine does not disturb the way it does
// the timings of joint_step_bench.
//
//   valgrind --tool=callgrind --toggle-collect='*MeasuredSteps*' joint_step_count Bridge layer
//   valgrind --tool=callgrind --toggle-collect='*MeasuredSteps*' joint_step_count Bridge library
//
// Scenes: Bridge, Chain, Web, Walker.
#include <cstdio>
#include <cstring>
#include <memory>

#include "bench/joint_scenes.h"

// Not in the anonymous namespace, and not inlined, so that callgrind can find it by name.
__attribute__((noinline)) void MeasuredSteps(b2World* world) {
    for (int i = 0; i < 300; ++i) {
        world->Step(1.0f / 60.0f, 8, 3);
    }
}

int main(int argc, char** argv) {
    const jointbench::Scene* scene = nullptr;
    for (const jointbench::Scene& s : jointbench::k_scenes) {
        if (argc == 3 && std::strcmp(argv[1], s.name) == 0) {
            scene = &s;
        }
    }
    const bool library = argc == 3 && std::strcmp(argv[2], "library") == 0;
    if (scene == nullptr || (!library && std::strcmp(argv[2], "layer") != 0)) {
        std::fprintf(stderr, "usage: %s Bridge|Chain|Web|Walker layer|library\n", argv[0]);
        return 2;
    }
    std::unique_ptr<Test> test(scene->create());
    if (library) {
        jointbench::RestoreLibrarySolve(test->World());
    }
    MeasuredSteps(test->World());
    std::printf("%s %s: %d bodies\n", scene->name, argv[2], test->World()->GetBodyCount());
    return 0;
}
