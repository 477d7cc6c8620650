/*
 * Checks the engine state that the fixture starts from, and the helpers that read registers,
 * report errors and clear registers. Reports add to the shared ErrorText and set MathError or
 * FatalError, so each test clears the text or flags before it checks them. ReadRegister turns a
 * Float80 into a register index and falls back to 0 with a " Range" report.
 */
#include "evaluation.h"

using StateTest = EngineTest;

// Hex compares bit patterns, so each constant must match to the last bit of the Float80; "$" reads
// the last result, which starts at 0.
TEST_F(StateTest, StartsInDegreeModeWithEverythingCleared) {
  EXPECT_EQ(Hex(Engine.DegreeFactor), Hex(0x8efa351294e9c8aep-69L));
  EXPECT_EQ(Hex(Engine.HalfPi), Hex(0xc90fdaa22168c235p-63L));
  EXPECT_EQ(Hex(Engine.Sqrt2), Hex(0xb504f333f9de6484p-63L));
  EXPECT_EQ(Engine.AngleFactor, Engine.DegreeFactor);
  EXPECT_EQ(Calculate("$").value, 0);
  for (const RegisterSlot &slot : Engine.Registers) {
    EXPECT_EQ(slot.Value, 0);
    EXPECT_TRUE(slot.Name.empty());
  }
}

// The index rounds half to even: 2.5 gives register 2 (102), 3.5 gives 4 (104), -0.5 gives 0, and
// 9.4 gives 9.
TEST_F(StateTest, ReadRegisterRoundsHalvesToEven) {
  for (int n = 0; n < 10; ++n) Engine.Registers[static_cast<std::size_t>(n)].Value = 100 + n;
  struct Case {
    Float80 x, want;
  };
  for (Case c : {Case{2.5L, 102}, Case{3.5L, 104}, Case{-0.5L, 100}, Case{9.4L, 109}, Case{0, 100}}) {
    EXPECT_EQ(ReadRegister(c.x), c.want) << Hex(c.x);
    EXPECT_FALSE(Engine.MathError);
  }
}

// 9.5 rounds to 10 and -0.6 to -1, both outside 0..9, so each gives 0 and the single message "
// Range".
TEST_F(StateTest, ReadRegisterOutOfRangeReportsRange) {
  for (Float80 x : {9.5L, 10.0L, -1.0L, 1e30L, -0.6L}) {
    Engine.ErrorText.Clear();
    Engine.MathError = false;
    EXPECT_EQ(ReadRegister(x), 0) << Hex(x);
    EXPECT_TRUE(Engine.MathError);
    EXPECT_EQ(Engine.ErrorText.view(), " Range");
  }
}

// Each report puts one blank before its message; a math report leaves FatalError false.
TEST_F(StateTest, ReportsAppendAfterOneBlankAndSetOnlyTheirOwnFlag) {
  Engine.ErrorText.Clear();
  ReportMathError("/0");
  EXPECT_TRUE(Engine.MathError);
  EXPECT_FALSE(Engine.FatalError);
  ReportFatalError("Log0");
  EXPECT_TRUE(Engine.FatalError);
  EXPECT_EQ(Engine.ErrorText.view(), " /0 Log0");
}

// The error text keeps its limit, and a message that reaches it ends between
// two characters: a "€" that does not fit whole is left out whole.
TEST_F(StateTest, AMessageCutByTheLimitKeepsWholeCharacters) {
  struct Case {
    std::size_t room;  // bytes left for the message after its blank
    const char *message;
    const char *kept;
  };
  const Case cases[] = {
      {4, "\xE2\x82\xAC", "\xE2\x82\xAC"},
      {3, "\xE2\x82\xAC", "\xE2\x82\xAC"},
      {2, "\xE2\x82\xAC", ""},
      {1, "\xE2\x82\xAC", ""},
      {2, "n\xC2\xB0" "59'59\"", "n"},
      {1, "\xE2", "\xE2"},  // a byte that begins no character is cut as a byte
  };
  for (const Case &c : cases) {
    Engine.ErrorText.Clear();
    // The filler's blank and bytes take filler+1, and the next message's blank takes one more, so
    // exactly room bytes are left: with room 2, a three-byte character is dropped whole, while
    // room 3 keeps it.
    const std::size_t filler = kShortTextCapacity - 2 - c.room;
    ReportMathError(std::string(filler, 'x'));
    ReportFatalError(c.message);
    const std::string_view text = Engine.ErrorText.view();
    EXPECT_LE(text.size(), kShortTextCapacity) << c.room << " " << c.message;
    EXPECT_EQ(text.substr(filler + 2), c.kept) << c.room << " " << c.message;
  }
}

TEST_F(StateTest, ClearRegistersEmptiesValuesAndNames) {
  Engine.Registers[9] = {3, Text("volts")};
  ClearRegisters();
  EXPECT_EQ(Engine.Registers[9].Value, 0);
  EXPECT_TRUE(Engine.Registers[9].Name.empty());
}
