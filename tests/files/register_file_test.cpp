/*
 * Checks how lines of text become the engine's registers and how a register becomes a line again.
 * SetRegistersFromLines puts line n into register n, reading a value from the first 25 columns and
 * a name from column 30, while RegisterLine builds such a line. Each fixture test starts from
 * InitEngine, and the checks read Engine.Registers directly.
 */
#include "register_file.h"

#include <gtest/gtest.h>

#include <string>

#include "state.h"

namespace {

class RegisterFile : public testing::Test {
protected:
  void SetUp() override { InitEngine(); }
};

// One line and what its register must hold afterwards; an unreadable value gives 0, and a line too
// short for a name gives an empty one.
struct RegisterCase {
  std::string line;
  Float80 value;
  std::string name;
};

// Register n is read from line n; two lines past the tenth go nowhere.
TEST_F(RegisterFile, FirstTenLinesSetValuesAndNames) {
  const RegisterCase cases[] = {
      {" 4.2000000000000000E+0001    answer", 42, "answer"},
      {"-5.0000000000000000E-0001    half a volt", -0.5L, "half a volt"},
      {" 3.1415926535897932E+0000    π·r²", 0x1.921fb54442d18306p+1L, "π·r²"},
      {" 6,2500000000000000E-0002    comma", 0x1p-4L, "comma"},
      {" 0.0000000000000000E+0000    ", 0, ""},
      {" 1.0000000000000000E+0003  x", 1000, ""},  // shorter than 30: no name
      {"2*21", 42, ""},                            // shorter than 25: evaluated whole
      {"not a number                 name", 0, "name"},
      {"2*(3", 0, ""},
      {"", 0, ""},
      {" 7.0000000000000000E+0000    eleventh", 0, ""},
      {" 8.0000000000000000E+0000    twelfth", 0, ""},
  };
  std::vector<std::string> lines;
  for (const RegisterCase &c : cases) lines.push_back(c.line);
  SetRegistersFromLines(lines);
  // Only the first kRegisterCount cases are compared, so the eleventh and twelfth lines fail the
  // test if they change any of those registers.
  for (std::size_t n = 0; n < kRegisterCount; ++n) {
    EXPECT_EQ(Engine.Registers[n].Value, cases[n].value) << "line " << n << ": " << cases[n].line;
    EXPECT_EQ(Engine.Registers[n].Name, cases[n].name) << "line " << n << ": " << cases[n].line;
  }
}

TEST_F(RegisterFile, RegistersWithoutLineKeepTheirValues) {
  // Register 5 gets a value and a name that no line reaches, since only two lines follow, so both
  // must survive the call.
  Engine.Registers[5] = {7, Text("kept")};
  SetRegistersFromLines({" 4.2000000000000000E+0001    answer", ""});
  EXPECT_EQ(Engine.Registers[0].Value, 42);
  EXPECT_EQ(Engine.Registers[1].Name, "");
  EXPECT_EQ(Engine.Registers[5].Value, 7);
  EXPECT_EQ(Engine.Registers[5].Name, "kept");
}

TEST_F(RegisterFile, LongNameIsCutToWholeCharacters) {
  const std::string value = " 1.0000000000000000E+0000    ";
  struct Case {
    std::string name, want;
  };
  // A name is cut to 255 bytes without splitting the three-byte €: 252 plus 3 fits exactly, but
  // 253 or 254 plus 3 would pass 255, so the € is dropped whole.
  const Case cases[] = {
      {std::string(300, 'n'), std::string(255, 'n')},
      {std::string(252, 'n') + "€", std::string(252, 'n') + "€"},
      {std::string(253, 'n') + "€", std::string(253, 'n')},
      {std::string(254, 'n') + "€", std::string(254, 'n')},
  };
  for (const Case &c : cases) {
    SetRegistersFromLines({value + c.name});
    EXPECT_EQ(Engine.Registers[0].Name, c.want) << c.name.size() << " bytes";
  }
}

TEST(RegisterLine, PutsNameInColumnThirty) {
  struct Case {
    std::string value, name, want;
  };
  // The value is padded to 29 columns, so the short " INF" gets 25 blanks; each line feed or
  // carriage return in a name becomes a blank.
  const Case cases[] = {
      {" 4.2000000000000000E+0001", "answer", " 4.2000000000000000E+0001    answer"},
      {"-5.0000000000000000E-0001", "", "-5.0000000000000000E-0001    "},
      {" INF", "x", " INF                         x"},
      {" 1.0000000000000000E+0000", "two\nlines\r", " 1.0000000000000000E+0000    two lines "},
  };
  for (const Case &c : cases) EXPECT_EQ(RegisterLine(c.value, c.name), c.want);
}

}  // namespace
