// Time per FormatNumber call by display mode, on typical values and on the
// hardest ones: huge and tiny exponents, denormals, values near a half.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "format.h"

namespace {

struct ValueSet {
  const char *name;
  std::array<Float80, 6> values;
};

const ValueSet kValueSets[] = {
    {"typical", {1.0L / 3, 12345.67L, -0.001L, 42, 2.675L, 299792458}},
    {"huge_exponents", {1e300L, -1e1000L, 1.18e4932L, 3e2466L, 1e4000L, -7.7e3333L}},
    {"denormals", {3.6e-4951L, 1e-4940L, 4.2e-4935L, -1e-4945L, 1e-4933L, 2e-4950L}},
};

// Indexed by the integer value of DisplayMode, so its order must follow the enum and it needs at
// least kDisplayModeCount entries.
const char *const kModeNames[] = {"general", "exponential", "fixed", "dotted", "dollar"};

// Every value of the set is formatted once per iteration with the same arguments 17 and 4, so
// benchmarks differ only in value set and mode.
void FormatSet(benchmark::State &state, DisplayMode mode, const ValueSet &set) {
  for (auto _ : state)
    for (Float80 value : set.values) benchmark::DoNotOptimize(FormatNumber(value, mode, 17, 4));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(set.values.size()));
}

}  // namespace

int main(int argc, char **argv) {
  // One benchmark for each set and mode, named FormatNumber/<mode>/<set>, e.g.
  // FormatNumber/fixed/denormals; the name is copied at registration, so the temporary string may
  // go.
  for (const ValueSet &set : kValueSets)
    for (int mode = 0; mode < kDisplayModeCount; ++mode)
      benchmark::RegisterBenchmark(
          ("FormatNumber/" + std::string(kModeNames[mode]) + "/" + set.name).c_str(), FormatSet,
          static_cast<DisplayMode>(mode), set);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
