// Frame cost of the gameplay scene while driving (siren on, throttle held), with 20, 50, 100 and
// 200 traffic cars shared among the scene's traffic groups and 50 pedestrians on the pavements.
// Each count runs in a fresh process (this program again, with --cars N); the last line is the
// speed with 100 cars and 50 pedestrians.
//   bench_city_scale [--setup FILE] [--seconds S] [--people P]            every count
//   bench_city_scale --cars N [--people P] [--setup FILE] [--seconds S]   one count
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchHost.h"
#include "engine/kit/vehicles/CarController.h"
#include "engine/kit/vehicles/TrafficSystem.h"
#include "engine/kit/world/Crowd.h"

namespace {

// Traffic cars already in a group's subtree (the rest are spawned).
int CarsBelow(const eng::Object& o) {
    int n = 0;
    for (auto& ch : o.Children()) n += ch->GetComponent<eng::CarController>() ? 1 : CarsBelow(*ch);
    return n;
}

void Groups(const eng::Object& o, std::vector<eng::TrafficSystem*>& out) {
    if (auto* t = o.GetComponent<eng::TrafficSystem>()) out.push_back(t);
    for (auto& ch : o.Children()) Groups(*ch, out);
}

std::vector<eng::TrafficSystem*> AllGroups(eng::World& w) {
    std::vector<eng::TrafficSystem*> groups;
    for (auto& r : w.Roots()) Groups(*r, groups);
    return groups;
}

void Crowds(const eng::Object& o, std::vector<eng::Crowd*>& out) {
    if (auto* c = o.GetComponent<eng::Crowd>()) out.push_back(c);
    for (auto& ch : o.Children()) Crowds(*ch, out);
}

int RunOne(int cars, int people, bench::Args a) {
    a.scene = "GamePlay";
    eng::EngineHost host(bench::Options(a));
    // The cars are shared evenly among the groups before their Start spawns them.
    // ...and the pedestrians among the crowds; every car and pedestrian out (whatever density the
    // machine's memory or a saved setting would give).
    auto spread = [cars, people](eng::EngineHost& h) {
        auto groups = AllGroups(h.GetWorld());
        if (groups.empty()) {
            std::fprintf(stderr, "no traffic group in the scene\n");
            return false;
        }
        const int g = static_cast<int>(groups.size());
        for (int i = 0; i < g; ++i) {
            const int want = cars / g + (i < cars % g ? 1 : 0);
            groups[static_cast<size_t>(i)]->spawnCount =
                std::max(0, want - CarsBelow(groups[static_cast<size_t>(i)]->GetObject()));
            groups[static_cast<size_t>(i)]->density = 1.0f;
        }
        std::vector<eng::Crowd*> crowds;
        for (auto& r : h.GetWorld().Roots()) Crowds(*r, crowds);
        if (crowds.empty() && people > 0) {
            std::fprintf(stderr, "no pedestrian crowd in the scene\n");
            return false;
        }
        const int c = static_cast<int>(crowds.size());
        for (int i = 0; i < c; ++i) {
            crowds[static_cast<size_t>(i)]->count = people / c + (i < people % c ? 1 : 0);
            crowds[static_cast<size_t>(i)]->density = 1.0f;
        }
        return true;
    };
    if (!bench::Start(host, a, spread)) return 1;
    int driving = 0, walking = 0;
    for (auto* t : AllGroups(host.GetWorld())) driving += t->CarCount();
    std::vector<eng::Crowd*> crowds;
    for (auto& r : host.GetWorld().Roots()) Crowds(*r, crowds);
    for (auto* c : crowds) walking += c->WalkingCount();

    using Clock = std::chrono::steady_clock;
    const int frames = static_cast<int>(a.seconds * 60);
    std::vector<double> us;
    us.reserve(static_cast<size_t>(frames));
    const auto groups = AllGroups(host.GetWorld());
    long awake = 0;  // cars in the world (not asleep far away), summed over one frame a second
    const auto start = Clock::now();
    for (int i = 0; i < frames; ++i) {
        const auto t0 = Clock::now();
        host.Frame(1.0f / 60.0f);
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        if (i % 60 == 0)
            for (auto* t : groups) awake += t->CarCount() - t->SleepingCount();
    }
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    std::sort(us.begin(), us.end());
    const double awakeMean = static_cast<double>(awake) / ((frames + 59) / 60);
    std::printf(
        "cars %d (%d driving, %.0f awake on average), pedestrians %d: mean %.1f us, median %.1f us, p99 %.1f us a "
        "frame, %.1f x real time\n",
        cars, driving, awakeMean, walking, wall * 1e6 / frames, us[us.size() / 2], us[us.size() * 99 / 100],
        a.seconds / wall);
    host.Shutdown();
    return driving == cars && walking == people ? 0 : 3;
}

}  // namespace

int main(int argc, char** argv) {
    bench::Args a;
    a.setup = "bench/scenarios/free_roam_drive.scn";
    a.seconds = 20;
    int cars = -1, people = 50;
    for (int i = 1; i < argc; ++i) {
        std::string s = argv[i];
        if (s == "--cars" && i + 1 < argc)
            cars = std::atoi(argv[++i]);
        else if (s == "--people" && i + 1 < argc)
            people = std::max(0, std::atoi(argv[++i]));
        else if (s == "--setup" && i + 1 < argc)
            a.setup = argv[++i];
        else if (s == "--seconds" && i + 1 < argc)
            a.seconds = std::atof(argv[++i]);
        else {
            std::fprintf(stderr, "usage: bench_city_scale [--cars N] [--people P] [--setup FILE] [--seconds S]\n");
            return 2;
        }
    }
    if (cars >= 0) return RunOne(cars, people, a);

    const int counts[] = {20, 50, 100, 200};
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    double meanUs[4] = {}, speed[4] = {};
    for (int k = 0; k < 4; ++k) {
        const std::string cmd = "'" + self + "' --cars " + std::to_string(counts[k]) + " --people " +
                                std::to_string(people) + " --setup '" + a.setup + "' --seconds " +
                                std::to_string(a.seconds);
        FILE* p = ::popen(cmd.c_str(), "r");
        if (!p) return 1;
        char line[512];
        bool got = false;
        while (std::fgets(line, sizeof line, p)) {
            int c = 0, d = 0, w = 0;
            double z = 0, mean = 0, median = 0, p99 = 0, x = 0;
            if (std::sscanf(
                    line,
                    "cars %d (%d driving, %lf awake on average), pedestrians %d: mean %lf us, median %lf us, p99 %lf "
                    "us a frame, %lf x",
                    &c, &d, &z, &w, &mean, &median, &p99, &x) == 8) {
                meanUs[k] = mean, speed[k] = x, got = true;
            }
            std::fputs(line, stdout);
        }
        const int rc = ::pclose(p);
        if (!got || rc != 0) {
            std::fprintf(stderr, "the run with %d cars failed (status %d)\n", counts[k], rc);
            return 1;
        }
    }
    // Linear growth keeps the cost per added car the same from one step to the next.
    for (int k = 1; k < 4; ++k)
        std::printf("from %d to %d cars: %.2f us a frame per added car\n", counts[k - 1], counts[k],
                    (meanUs[k] - meanUs[k - 1]) / (counts[k] - counts[k - 1]));
    std::printf("speed with 100 cars and %d pedestrians:\n", people);
    std::printf("city_scale_speed: %.1f x\n", speed[2]);
    return 0;
}
