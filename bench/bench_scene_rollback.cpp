// How long the scene loader takes to refuse a big scene whose last entry is bad: it builds every
// object, finds the problem and rolls everything back. The time per object should stay flat as
// the scene grows (a rollback that is not linear shows as a rising figure).
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/scene/SceneLoader.h"

namespace {

class Ballast : public eng::Component {
public:
    float speed = 0.0f;
    static void Describe(eng::FieldTable<Ballast>& t) { t.Field("speed", &Ballast::speed); }
};

// `n` objects with a child and a component each, then one entry with a wrong type.
std::string SceneText(int n) {
    std::string text = R"({ "objects": [)";
    text.reserve(static_cast<size_t>(n) * 96);
    for (int i = 0; i < n; ++i)
        text += R"({ "name": "O)" + std::to_string(i) +
                R"(", "children": [ { "name": "C", "components": [ { "type": "Ballast", "speed": 1 } ] } ] },)";
    text += R"({ "name": "Last", "components": [ { "type": "Ballast", "speed": "fast" } ] } ] })";
    return text;
}

}  // namespace

int main() {
    eng::Registry::Register<Ballast>("Ballast");
    using Clock = std::chrono::steady_clock;
    double lastPerObject = 0.0;
    for (int n : {25000, 50000, 100000, 200000}) {
        std::string text = SceneText(n);
        eng::World world;
        std::vector<eng::SceneProblem> problems;
        eng::SceneLoader loader(world, ".");
        auto t0 = Clock::now();
        bool loaded = loader.LoadText(text, "big.json", problems);
        double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        if (loaded || problems.size() != 1 || !world.Roots().empty()) {
            std::fprintf(stderr, "a scene of %d objects with a bad last entry was not refused cleanly\n", n);
            return 1;
        }
        lastPerObject = ms * 1000.0 / n;
        std::printf("%7d objects: refused in %8.1f ms (%.2f us per object)\n", n, ms, lastPerObject);
    }
    std::printf("scene_rollback: %.2f us per object\n", lastPerObject);
    return 0;
}
