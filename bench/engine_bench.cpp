// Time per evaluation for each kind of expression.
#include <benchmark/benchmark.h>

#include "expressions.h"
#include "parser.h"
#include "state.h"

static void EvaluateSet(benchmark::State &state, const ExpressionSet &set) {
  InitEngine();
  // The expressions are turned into Text once, outside the timed loop, so each round times only
  // the copy below and Evaluate.
  std::array<Text, 8> texts;
  for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = Text(set.expressions[i]);
  for (auto _ : state) {
    for (const Text &expression : texts) {
      // A fresh copy and a zero status for every evaluation, so nothing Evaluate does to them
      // carries into the next round.
      Text text = expression;
      std::uint16_t status = 0;
      benchmark::DoNotOptimize(Evaluate(text, status));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.size()));
}

int main(int argc, char **argv) {
  for (const ExpressionSet &set : kExpressionSets)
    benchmark::RegisterBenchmark(("Evaluate/" + std::string(set.name)).c_str(), EvaluateSet, set);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
