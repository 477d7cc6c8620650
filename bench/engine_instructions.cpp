// Evaluates one set of expressions many times with callgrind collecting only
// inside the loop: instructions per evaluation = collected / evaluations.
#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "expressions.h"
#include "parser.h"
#include "state.h"

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s SET ROUNDS\n", argv[0]);
    return 2;
  }
  InitEngine();
  // atoi gives 0 for a ROUNDS that is not a number, so no rounds run and 0 is printed.
  int rounds = std::atoi(argv[2]);
  for (const ExpressionSet &set : kExpressionSets) {
    if (set.name != std::string_view(argv[1])) continue;
    Float80 sum = 0;
    // Collection is on only around the loops, so InitEngine, the set lookup and the printing stay
    // out of the count; the second toggle turns it off.
    CALLGRIND_TOGGLE_COLLECT;
    for (int round = 0; round < rounds; ++round) {
      for (std::string_view expression : set.expressions) {
        Text text(expression);
        std::uint16_t status = 0;
        sum += Evaluate(text, status);
      }
    }
    CALLGRIND_TOGGLE_COLLECT;
    std::printf("%zu\n", static_cast<std::size_t>(rounds) * set.expressions.size());
    // Using the sum in the exit status keeps the evaluations from being dropped as unused; the
    // status is 1 only if the sum is exactly 12345.
    return sum == 12345 ? 1 : 0;
  }
  std::fprintf(stderr, "no set named %s\n", argv[1]);
  return 2;
}
