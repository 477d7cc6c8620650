#include "data_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "file_test_support.h"
#include "state.h"

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

namespace {

class DataFiles : public testing::Test {
protected:
  void SetUp() override { InitEngine(); }
  // Beside the program, whatever rule the build chose: a distribution's
  // build for every user runs these tests too.
  DataPlaces Places() const { return FindDataPlaces(executable_, FilesBesideProgram::WhereWritable); }
  ScratchDirectory dir_;
  std::string executable_ = dir_ / "calc";
};

TEST_F(DataFiles, FirstStartFindsNothingAndSavesRegisterListAlways) {
  DataFileLines lines = LoadDataFiles(Places());
  EXPECT_TRUE(lines.History.empty());
  EXPECT_TRUE(lines.RegisterLines.empty());
  SaveDataFiles(Places(), lines);
  EXPECT_EQ(dir_.Entries(), Lines{"calc.RAV"});
  EXPECT_EQ(ReadBytes(dir_ / "calc.RAV"), "");
}

TEST_F(DataFiles, RoundTripKeepsLinesAndSetsRegisters) {
  DataFileLines saved{{"2*21", "sin(30)"}, Lines(12, " 4.2000000000000000E+0001    answer")};
  SaveDataFiles(Places(), saved);
  DataFileLines loaded = LoadDataFiles(Places());
  EXPECT_EQ(loaded.History, saved.History);
  EXPECT_EQ(loaded.RegisterLines, saved.RegisterLines);
  EXPECT_EQ(Engine.Registers[9].Value, 42);
  EXPECT_EQ(Engine.Registers[9].Name, "answer");
}

TEST_F(DataFiles, EmptyHistoryLeavesEarlierHistoryFile) {
  WriteBytes(dir_ / "calc.SAV", "1+1\n");
  SaveDataFiles(Places(), {{}, {"line"}});
  EXPECT_EQ(ReadBytes(dir_ / "calc.SAV"), "1+1\n");
  EXPECT_EQ(ReadBytes(dir_ / "calc.RAV"), "line\n");
}

TEST_F(DataFiles, FailedHistoryLeavesRegisterFileUnwritten) {
  fs::create_directory(dir_ / "calc.SAV");
  WriteBytes(dir_ / "calc.RAV", "old\n");
  EXPECT_THROW(SaveDataFiles(Places(), {{"2*21"}, {"new"}}), std::runtime_error);
  EXPECT_EQ(ReadBytes(dir_ / "calc.RAV"), "old\n");
}

// A register file given to the command-line tool reads as the window reads
// it: a line that is no UTF-8 is Windows-1252.
TEST_F(DataFiles, RegisterFileLoadsAsTheWindowLoadsIt) {
  WriteBytes(dir_ / "given.RAV", " 2.5000000000000000E+0000    L\xE4nge\n");
  EXPECT_TRUE(LoadRegisterFile(dir_ / "given.RAV"));
  EXPECT_EQ(Engine.Registers[0].Value, 2.5L);
  EXPECT_EQ(Engine.Registers[0].Name, "Länge");
  EXPECT_FALSE(LoadRegisterFile(dir_ / "missing.RAV"));
  EXPECT_EQ(Engine.Registers[0].Name, "Länge");
}

}  // namespace
