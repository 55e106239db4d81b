#pragma once
// What a benchmark is held to: a reference run in the same program (with the largest ratio
// allowed) and/or a time limit.

#include <string>

namespace benchtargets {

struct Target {
    std::string name;      // the benchmark's full name, as Google Benchmark prints it
    std::string reference; // empty when there is none
    double maxRatio = 0;   // 0: the ratio is only shown
    double maxMs = 0;      // 0: no time limit
};

// Registers a target at start-up: static const bool x = benchtargets::Add({...});
bool Add(Target target);

} // namespace benchtargets
