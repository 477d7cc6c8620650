#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "parser.h"
#include "state.h"

// What one evaluation hands back.
struct Outcome {
  Float80 value;
  std::uint16_t status;
  std::string error;  // ErrorText as the engine left it
  std::string rest;   // the text argument after the call
};

inline Outcome Calculate(std::string_view expression) {
  Text text(expression);
  std::uint16_t status = 0xFFFF;
  Float80 value = Evaluate(text, status);
  return {value, status, std::string(Engine.ErrorText.view()), std::string(text.view())};
}

inline std::string Hex(Float80 x) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%La", x);
  return buffer;
}

// A fresh engine for every test, as at program start.
class EngineTest : public ::testing::Test {
protected:
  void SetUp() override {
    InitEngine();
    Engine.MathError = false;
    Engine.FatalError = false;
    Engine.ErrorText.Clear();
  }
};

// One row per expression: the status, the value (compared bit for bit) and
// the error text (compared byte for byte).
struct EvalCase {
  const char *expression;
  std::uint16_t status;
  Float80 value;
  std::string error;
};

inline void ExpectEvaluates(const EvalCase &c) {
  Outcome got = Calculate(c.expression);
  EXPECT_EQ(got.status, c.status) << c.expression;
  EXPECT_EQ(Hex(got.value), Hex(c.value)) << c.expression;
  EXPECT_EQ(got.error, c.error) << c.expression;
}
