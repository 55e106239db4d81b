// The profile's measures at the size of a long-used profile: 2,000 measures and 3 layouts of 10
// windows, each against a reference measured in the same run.
//  - Registering 500 channels the profile knows, then releasing them: at most 5 ms and at most
//    40 times 1,000 finds of the same names in a std::unordered_map of the 2,000 names.
//  - Registering 500 new names, each making its records for the 30 windows: at most 250 ms and
//    at most 2 times constructing the same 15,000 CCanale3D objects alone.
//  - GetWindowMeasures for a window with 500 active measures: at most 0.5 ms per call and at
//    most 20 times a std::stable_sort of 500 (order, pointer) pairs.

#include "profile/CCanale3D.h"
#include "profile/CMisura.h"
#include "profile/CProfile.h"
#include "support/BenchReport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

constexpr int kKnownMeasures = 2000;
constexpr int kChannels = 500;
constexpr int kWindowsPerLayout = 10;
constexpr int kLayouts = 3;

std::string KnownName(int i) {
    return "Channel " + std::to_string(i);
}

void Register(CProfile& profile, const std::string& name, int i) {
    profile.AddMeasure(name, SChiaveBase{i % 40, i % 4}, 0.0f, 100.0f + static_cast<float>(i), 2,
                       i % 2 == 0, 1.5f, false, 98.5f, i % 3 == 0 ? "km/h" : "bar", false);
}

// 3 layouts of 10 windows (the database window and nine more), and 2,000 measures the profile
// knows, none of them registered.
std::unique_ptr<CProfile> BuildProfile() {
    auto profile = std::make_unique<CProfile>(nullptr, nullptr);
    for (int type : {1, 2, 3, 4, 5, 9, 10, 12, 13}) {
        (void)profile->OpenWindow(type);
    }
    ILayout* first = profile->GetCurrentLayout();
    for (int i = 1; i < kLayouts; ++i) {
        (void)profile->DuplicateLayout(first, nullptr);
    }
    for (int i = 0; i < kKnownMeasures; ++i) {
        const std::string name = KnownName(i);
        Register(*profile, name, i);
        profile->ReleaseMeasure(name);
    }
    return profile;
}

std::vector<std::string> ChannelNames(const std::string& prefix) {
    std::vector<std::string> names;
    for (int i = 0; i < kChannels; ++i) {
        // Every fourth known name, so the registered ones are spread over the profile.
        names.push_back(prefix.empty() ? KnownName(i * 4) : prefix + std::to_string(i));
    }
    return names;
}

void BM_RegisterKnownChannels(benchmark::State& state) {
    auto profile = BuildProfile();
    const std::vector<std::string> names = ChannelNames("");
    for (auto _ : state) {
        for (int i = 0; i < kChannels; ++i) {
            Register(*profile, names[i], i * 4);
        }
        for (const std::string& name : names) {
            profile->ReleaseMeasure(name);
        }
    }
    if (!profile->GetActiveMeasures().empty()) {
        state.SkipWithError("measures left active");
    }
}

// Reference: the same names found twice each (1,000 finds) in a hash map of the 2,000 names.
void BM_UnorderedMapFinds(benchmark::State& state) {
    std::unordered_map<std::string, int> byName;
    for (int i = 0; i < kKnownMeasures; ++i) {
        byName.emplace(KnownName(i), i);
    }
    const std::vector<std::string> names = ChannelNames("");
    for (auto _ : state) {
        int found = 0;
        for (int pass = 0; pass < 2; ++pass) {
            for (const std::string& name : names) {
                found += byName.find(name) != byName.end() ? 1 : 0;
            }
        }
        benchmark::DoNotOptimize(found);
    }
}

void BM_RegisterNewChannels(benchmark::State& state) {
    const std::vector<std::string> names = ChannelNames("New channel ");
    std::unique_ptr<CProfile> profile;
    for (auto _ : state) {
        state.PauseTiming();
        profile = BuildProfile();
        state.ResumeTiming();
        for (int i = 0; i < kChannels; ++i) {
            Register(*profile, names[i], i);
        }
        state.PauseTiming();
        profile.reset();
        state.ResumeTiming();
    }
}

// Reference: the 15,000 channel colour objects of those window records, constructed alone.
void BM_Canale3DConstructions(benchmark::State& state) {
    constexpr int kObjects = kChannels * kWindowsPerLayout * kLayouts;
    std::vector<std::unique_ptr<CCanale3D>> objects;
    objects.reserve(kObjects);
    for (auto _ : state) {
        for (int i = 0; i < kObjects; ++i) {
            const int channel = i / (kWindowsPerLayout * kLayouts);
            objects.push_back(
                std::make_unique<CCanale3D>(0.0f, 100.0f + static_cast<float>(channel), 2));
        }
        state.PauseTiming();
        objects.clear();
        state.ResumeTiming();
    }
}

// A time/distance window with 500 active measures in a scrambled order, some orders equal.
std::pair<std::unique_ptr<CProfile>, IFinestra*> ProfileWithOrderedWindow() {
    auto profile = BuildProfile();
    IFinestra* window = profile->GetCurrentLayout()->GetTimeDistanceWindow();
    std::mt19937 random(7);
    std::uniform_int_distribution<int> order(0, kChannels);
    const std::vector<std::string> names = ChannelNames("");
    for (int i = 0; i < kChannels; ++i) {
        Register(*profile, names[i], i * 4);
        (void)static_cast<CMisura*>(profile->FindMeasure(names[i]))
            ->SetOrder(window, order(random));
    }
    return {std::move(profile), window};
}

void BM_GetWindowMeasures(benchmark::State& state) {
    auto [profile, window] = ProfileWithOrderedWindow();
    std::vector<IMisura*> measures;
    for (auto _ : state) {
        profile->GetWindowMeasures(window, measures, false);
        benchmark::DoNotOptimize(measures.data());
    }
    if (measures.size() != static_cast<std::size_t>(kChannels)) {
        state.SkipWithError("window does not list the active measures");
    }
}

// Reference: a stable sort of the same 500 (order, pointer) pairs, from their scrambled order.
void BM_StableSortPairs(benchmark::State& state) {
    auto [profile, window] = ProfileWithOrderedWindow();
    std::vector<std::pair<int, IMisura*>> scrambled;
    for (IMisura* m : profile->GetActiveMeasures()) {
        int order = 0;
        (void)static_cast<CMisura*>(m)->GetOrder(window, order);
        scrambled.emplace_back(order, m);
    }
    std::vector<std::pair<int, IMisura*>> pairs;
    pairs.reserve(scrambled.size());
    for (auto _ : state) {
        pairs.assign(scrambled.begin(), scrambled.end());
        std::stable_sort(pairs.begin(), pairs.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        benchmark::DoNotOptimize(pairs.data());
    }
}

BENCHMARK(BM_RegisterKnownChannels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnorderedMapFinds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegisterNewChannels)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Canale3DConstructions)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_GetWindowMeasures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StableSortPairs)->Unit(benchmark::kMillisecond);

[[maybe_unused]] const bool kTargets =
    benchsupport::AddTimeTarget({"BM_RegisterKnownChannels", "BM_UnorderedMapFinds", 40.0, 5.0}) &&
    benchsupport::AddTimeTarget(
        {"BM_RegisterNewChannels", "BM_Canale3DConstructions", 2.0, 250.0}) &&
    benchsupport::AddTimeTarget({"BM_GetWindowMeasures", "BM_StableSortPairs", 20.0, 0.5});

} // namespace
