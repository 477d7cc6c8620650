// Counts heap allocations by standing in for malloc and its kin in this
// executable; glibc's own allocator still does the work.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <string>

#include "format.h"
#include "parser.h"
#include "state.h"

extern "C" {
// These are glibc's own allocator entry points. The replacements below forward to them, so blocks
// are still really allocated and the replacements never call themselves.
void *__libc_malloc(std::size_t);
void *__libc_calloc(std::size_t, std::size_t);
void *__libc_realloc(void *, std::size_t);
void *__libc_memalign(std::size_t, std::size_t);

// Counting is off outside AllocationsDuring, so allocations made by the test framework and the
// test setup are not counted.
static bool counting = false;
static std::size_t allocations = 0;

// Counts every call made while counting is on, even one whose block is null. Frees are not
// replaced, so releasing memory never changes the count.
static void *Counted(void *block) {
  if (counting) ++allocations;
  return block;
}

void *malloc(std::size_t size) { return Counted(__libc_malloc(size)); }
void *calloc(std::size_t count, std::size_t size) { return Counted(__libc_calloc(count, size)); }
void *realloc(void *block, std::size_t size) { return Counted(__libc_realloc(block, size)); }
void *memalign(std::size_t alignment, std::size_t size) { return Counted(__libc_memalign(alignment, size)); }
// aligned_alloc goes through the same memalign entry as memalign and posix_memalign.
void *aligned_alloc(std::size_t alignment, std::size_t size) { return Counted(__libc_memalign(alignment, size)); }
int posix_memalign(void **out, std::size_t alignment, std::size_t size) {
  *out = Counted(__libc_memalign(alignment, size));
  return *out ? 0 : 12;
}
}

template <class F>
std::size_t AllocationsDuring(F &&work) {
  // Resetting the count at the start means nested calls would lose the outer count.
  allocations = 0;
  counting = true;
  work();
  counting = false;
  return allocations;
}

TEST(Allocation, TheCounterSeesAllocations) {
  static void *volatile sink;
  // Checks that the counter works at all. A zero from the other tests then means something only
  // because this test sees these three allocations.
  EXPECT_EQ(AllocationsDuring([] {
              sink = std::malloc(64);
              std::free(sink);
              sink = new std::string(100, 'x');
              delete static_cast<std::string *>(sink);
            }),
            3u);  // the block, the string object and its characters
}

TEST(Allocation, EvaluateAllocatesNothing) {
  InitEngine();
  const char *expressions[] = {
      "2*(12.7+8)*pi", "35\xC2\xB0" "12'45\"*2", "20!/3!", "sinh(1)+asin(0.5)-erf(4.5)",
      "1E99999", "3\xC2\xB2+\xCF\x80", "1.234567890123456789E-4000", "A1+2;comment",
      "XYZ+1", "2E", "((((((1))))))", "reg(3)*ln(2)+sqrt(10,22+3,6774)",
  };
  // 253 ones and "+1" make 255 characters.
  std::string long_expression(253, '1');
  long_expression += "+1";
  for (const char *expression : expressions) {
    // The Text is built outside the counted lambda, so only Evaluate's own allocations are
    // counted.
    Text text(expression);
    std::uint16_t status = 0;
    EXPECT_EQ(AllocationsDuring([&] { Evaluate(text, status); }), 0u) << expression;
  }
  Text text(long_expression);
  std::uint16_t status = 0;
  EXPECT_EQ(AllocationsDuring([&] { Evaluate(text, status); }), 0u);
}

TEST(Allocation, FormattingAllocatesNothing) {
  const Float80 values[] = {1.0L / 3, -2.675L, 1e300L, -1e-4950L, 2e251L, 0.0L, 1.0L / 0.0L};
  for (Float80 value : values) {
    for (int mode = 0; mode < kDisplayModeCount; ++mode) {
      // Digits 2 with swapped separators. CurrencySign keeps its default.
      DisplaySettings settings{static_cast<DisplayMode>(mode), 17, 2, true};
      EXPECT_EQ(AllocationsDuring([&] {
                  FormatNumber(value, settings.Mode, settings.Precision, settings.Digits);
                  FormatResultText(value, settings);
                  FormatRegisterValue(value);
                }),
                0u)
          << static_cast<double>(value) << " mode " << mode;
    }
  }
}
