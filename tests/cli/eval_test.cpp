// Drives the real zorbel3-eval executable: arguments in, standard input from a file, standard
// output and error read back from files.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "format.h"
#include "parser.h"
#include "state.h"

extern char **environ;

namespace {

struct Outcome {
  std::string out;
  std::string err;
  int status = -1;
};

std::string ReadFile(const std::string &path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream contents;
  contents << file.rdbuf();
  return contents.str();
}

void WriteFile(const std::string &path, const std::string &contents) {
  std::ofstream(path, std::ios::binary) << contents;
}

class EvalTest : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/zorbel3-eval-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    for (const char *name : {"/in", "/out", "/err", "/registers.RAV"}) std::remove((dir_ + name).c_str());
    rmdir(dir_.c_str());
  }

  std::string PathOf(const char *name) const { return dir_ + "/" + name; }

  Outcome Eval(std::vector<std::string> args, const std::string &input = "") {
    WriteFile(PathOf("in"), input);
    args.insert(args.begin(), ZORBEL3_EVAL);
    std::vector<char *> argv;
    for (std::string &arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, PathOf("in").c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, PathOf("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, PathOf("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid;
    Outcome run;
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return run;
    int wait;
    waitpid(pid, &wait, 0);
    run.status = WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
    run.out = ReadFile(PathOf("out"));
    run.err = ReadFile(PathOf("err"));
    return run;
  }

  std::string dir_;
};

TEST_F(EvalTest, PrintsWhatTheResultFieldShows) {
  Outcome run = Eval({"1+2", "  2^10\t", "2^3;a comment", "?2", "2+?", "A1+2", "", "(2", "25!"});
  EXPECT_EQ(run.out,
            "3\n"
            "1024\n"
            "8\n"
            "Err ? parentheses\n"
            "Err ?\n"
            "=== Error ===\n"
            "\n"
            "Err parentheses\n"
            "Err 0..20! allowed>\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "");
}

// Only a terminal gets control characters escaped: into a file or a pipe they go as they are.
TEST_F(EvalTest, ControlCharactersPassUnchangedWhenNotWrittenToATerminal) {
  Outcome run = Eval({"1+\x1b[31m", "2+\xC2\x9B", "3+\xFF"});
  EXPECT_EQ(run.out, "Err \x1b\nErr \xC2\x9B\nErr \xFF\n");
  run = Eval({"--json", "\x7F\xC2\x9B"});
  EXPECT_TRUE(run.out.starts_with("{\"input\": \"\x7F\xC2\x9B\"")) << run.out;
}

// A message names the character it could not read whole, in a pipe as in JSON.
TEST_F(EvalTest, MessagesNameWholeCharacters) {
  struct Case {
    const char *expression;
    const char *shown;
    const char *json;
  };
  const Case cases[] = {
      {"2\u20ac", "Err \u20ac", "\"Err \u20ac\""},
      {"\u00e4+1", "Err \u00e4 parentheses", "\"Err \u00e4 parentheses\""},
      {"2*\U0001F600", "Err \U0001F600", "\"Err \U0001F600\""},
      {"2+\xE2\x82", "Err \xE2", "\"Err \\u00e2\""},
      {"2+\x80", "Err \x80", "\"Err \\u0080\""},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(Eval({c.expression}).out, std::string(c.shown) + "\n") << c.expression;
    std::string json = Eval({"--json", c.expression}).out;
    EXPECT_NE(json.find(std::string("\"result\": ") + c.json), std::string::npos) << json;
  }
}

TEST_F(EvalTest, ReadsStandardInputAndCarriesTheLastResult) {
  // CR LF line ends, an empty line, a failure that leaves "$" alone, a last line without LF.
  Outcome run = Eval({}, "1+1\r\n$*10\n\n  \t\n$+?\r\n$+1;next\r\n$-1");
  EXPECT_EQ(run.out, "2\n20\n\n\nErr ?\n21\n20\n");
  EXPECT_EQ(run.status, 1);

  run = Eval({}, "2\n$^2\n$^2\n");
  EXPECT_EQ(run.out, "2\n4\n16\n");
  EXPECT_EQ(run.status, 0);

  run = Eval({}, "");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.status, 0);
}

// A longer line is answered by its first 255 bytes, as the window answers it, and the cut is
// said: on standard error, naming the line, in the JSON record, and in the exit status.
TEST_F(EvalTest, CutsEveryExpressionTo255BytesAndSaysSo) {
  // 255 bytes of "1+" pairs end in "1": one more "+1" is cut off, whatever follows it.
  std::string ones;
  for (int i = 0; i < 127; ++i) ones += "1+";
  ones += "1";
  std::string huge(200000, '1');
  // "π" stands across the 255th byte: dropped whole, where a cut at the byte would leave half of it.
  std::string pi = "2" + std::string(253, ' ') + "\u03c0+1";
  const std::string said = "zorbel3-eval: %s is longer than 255 bytes: only its first %d are read\n";
  auto warning = [&](const char *where, int kept) {
    char text[128];
    std::snprintf(text, sizeof text, said.c_str(), where, kept);
    return std::string(text);
  };
  struct Case {
    std::vector<std::string> args;
    std::string input;
    std::string out;
    std::string err;
    int status;
  };
  const Case cases[] = {
      {{}, ones + "\n", "128\n", "", 0},
      {{}, ones + "\r\n", "128\n", "", 0},  // the CR of a CR LF is no part of the line
      {{}, "3\n" + ones + "+1\n" + huge + "\n" + pi + "\n4\n", "3\n128\n1.1111111111111111E254\n2\n4\n",
       warning("line 2", 255) + warning("line 3", 255) + warning("line 4", 254), 1},
      {{ones}, "", "128\n", "", 0},
      {{"1", ones + "+1+1"}, "", "1\n128\n", warning("argument 2", 255), 1},
      {{"--json", ones}, "", R"({"input": ")" + ones + R"(", "status": 1, "value": "0x8p+4", "result": "128", "error": "", "rest": ""})" "\n", "", 0},
      {{"--json", ones + "+1"}, "", R"({"input": ")" + ones + R"(", "status": 1, "value": "0x8p+4", "result": "128", "error": "", "rest": "", "cut": true})" "\n",
       warning("argument 1", 255), 1},
      {{"--json"}, std::string(300, ' ') + "\n", R"({"input": "", "status": null, "value": null, "result": "", "error": "", "rest": "", "cut": true})" "\n",
       warning("line 1", 255), 1},
  };
  for (const Case &c : cases) {
    Outcome run = Eval(c.args, c.input);
    EXPECT_EQ(run.out, c.out) << c.input.size();
    EXPECT_EQ(run.err, c.err) << c.input.size();
    EXPECT_EQ(run.status, c.status) << c.input.size();
  }
}

TEST_F(EvalTest, DisplayOptionsSetHowResultsAreWritten) {
  struct Case {
    std::vector<std::string> args;
    const char *want;
  };
  const Case cases[] = {
      {{"--mode", "dotted", "--digits", "2", "1234567.891"}, "1,234,567.89\n"},
      {{"--mode=dotted", "--digits=2", "--comma", "1234567.891"}, "1.234.567,89\n"},
      {{"--mode", "4", "--digits", "2", "--", "-1234.5"}, "-1,234.50\u20ac\n"},
      {{"--mode", "004", "--digits", "002", "-1234.5"}, "-1,234.50\u20ac\n"},
      {{"--mode", "dollar", "--digits", "2", "--comma", "1234.5"}, "1.234,50\u20ac\n"},
      {{"--mode", "exponential", "--precision", "5", "--digits", "2", "12345.67"}, "1.2346E+04\n"},
      {{"--mode", "fixed", "1/3"}, "0.3333\n"},
      {{"--mode=FIXED", "1/3"}, "0.3333\n"},  // the names :mode takes, in any letter case
      {{"--mode", "Dotted", "1234.5"}, "1,234.5000\n"},
      {{"--precision", "2", "1/3"}, "0.33\n"},
      {{"--precision=17", "--mode", "1", "--digits", "02", "PI"}, "3.1415926535897932E+00\n"},
      {{"--mode", "fixed", "--digits", "17", "1/3"}, "0.33333333333333333\n"},
      {{"--comma", "2.5"}, "2,5\n"},
      {{"-2^2"}, "4\n"},
  };
  for (const Case &c : cases) {
    Outcome run = Eval(c.args);
    EXPECT_EQ(run.out, c.want) << c.args.back();
    EXPECT_EQ(run.status, 0) << c.args.back();
  }
}

TEST_F(EvalTest, JsonDescribesEveryEvaluation) {
  Outcome run = Eval({"--json"}, "2^3;rest of it\n\n  \"x\\y\"\n2E\n\xFF\xC3\xA9\x01\tZ\nA1+2\n1e99999-1e99999\n");
  EXPECT_EQ(run.out,
            R"({"input": "2^3;rest of it", "status": 1, "value": "0x8p+0", "result": "8", "error": "", "rest": "REST OF IT"})"
            "\n"
            R"({"input": "", "status": null, "value": null, "result": "", "error": "", "rest": ""})"
            "\n"
            R"({"input": "\"x\\y\"", "status": 0, "value": "0x0p+0", "result": "Err \" parentheses", "error": " \" parentheses", "rest": "\"x\\y\""})"
            "\n"
            R"({"input": "2E", "status": 9, "value": "0x0p+0", "result": "Err \"2E\"", "error": " \"2E\"", "rest": "2E"})"
            "\n"
            R"({"input": "\u00ffé\u0001 Z", "status": 0, "value": "0x0p+0", "result": "Err \u00ff parentheses", "error": " \u00ff parentheses", "rest": "\u00ffé\u0001 Z"})"
            "\n"
            R"({"input": "A1+2", "status": 2, "value": "0x8p-2", "result": "=== Error ===", "error": "", "rest": ""})"
            "\n"
            R"({"input": "1e99999-1e99999", "status": 1, "value": "-nan", "result": "Nan", "error": "", "rest": ""})"
            "\n");
  EXPECT_EQ(run.status, 1);
}

TEST_F(EvalTest, JsonEscapesControlCharactersAndBrokenUtf8) {
  // Each byte stands alone: a lone continuation byte, a cut sequence, an overlong form and a
  // surrogate are invalid; a four-byte sequence is valid.
  Outcome run = Eval({"--json", std::string("\x80 \xE2\x82 \xC0\xAF \xED\xA0\x80 \xF0\x9F\x98\x80 \x1F\x7F\b\f\r\n", 23)});
  std::string line = run.out.substr(0, run.out.find(", \"status\""));
  EXPECT_EQ(line, R"({"input": "\u0080 \u00e2\u0082 \u00c0\u00af \u00ed\u00a0\u0080 )"
                  "\xF0\x9F\x98\x80"
                  R"( \u001f)"
                  "\x7F"
                  R"(\b\f\r\n")");
}

// The value is the evaluated Float80 as printf's "%La" writes it, so strtold gives it back.
TEST_F(EvalTest, JsonValuesAreExactHexFloats) {
  const char *expressions[] = {"1/3", "PI", "0.1+0.2", "-2.5", "2^-16440", "2^16383*1.5", "0",
                               "-0", "1e99999", "-1e99999", "$*3", "12345.678E300", "1E-4940"};
  std::string input;
  for (const char *e : expressions) input += std::string(e) + "\n";
  Outcome run = Eval({"--json"}, input);
  std::istringstream lines(run.out);
  InitEngine();
  for (const char *e : expressions) {
    std::string line;
    std::getline(lines, line);
    Text text(e);
    std::uint16_t status;
    Float80 value = Evaluate(text, status);
    if (status == StatusValue) Engine.LastResult = value;
    char want[64];
    std::snprintf(want, sizeof want, "\"value\": \"%La\"", value);
    EXPECT_NE(line.find(want), std::string::npos) << e << ": " << line << " wants " << want;
    std::size_t start = line.find("\"value\": \"") + 10;
    std::string printed = line.substr(start, line.find('"', start) - start);
    Float80 back = std::strtold(printed.c_str(), nullptr);
    if (!std::isnan(value)) {
      EXPECT_EQ(std::memcmp(&back, &value, 10), 0) << e;
    }
  }
}

TEST_F(EvalTest, LoadsRegistersFromTheWindowsRegisterFile) {
  // A byte-order mark, CR LF and LF line ends, a short line evaluated whole, a bad value that
  // gives 0, and more than ten lines.
  WriteFile(PathOf("registers.RAV"),
            "\xEF\xBB\xBF 4.2000000000000000E+0001    answer\r\n"
            "-2.5000000000000000E+0000    \n"
            "7\n"
            "garbage                      named\n"
            " 1.0000000000000000E+0000\n"
            "\n"
            " 6.0000000000000000E+0000\n"
            " 7.0000000000000000E+0000\n"
            " 8.0000000000000000E+0000\n"
            " 9.0000000000000000E+0000    last\n"
            " 1.0000000000000000E+0003    eleventh\n");
  const char *reads[] = {"reg(0)", "reg(1)", "reg(2)", "reg(3)", "reg(4)", "reg(5)", "reg(9)", "reg(0)*reg(1)"};
  std::string input;
  for (const char *read : reads) input += std::string(read) + "\n";
  Outcome run = Eval({"--registers", PathOf("registers.RAV")}, input);

  // What the same engine shows with the registers the file describes.
  InitEngine();
  const Float80 values[kRegisterCount] = {42, -2.5L, 7, 0, 1, 0, 6, 7, 8, 9};
  for (std::size_t n = 0; n < kRegisterCount; ++n) Engine.Registers[n].Value = values[n];
  std::string want;
  for (const char *read : reads) {
    Text text(read);
    std::uint16_t status;
    Float80 value = Evaluate(text, status);
    if (status == StatusValue) Engine.LastResult = value;
    want += std::string(FormatResultText(value, DisplaySettings{}).view()) + "\n";
  }
  EXPECT_EQ(run.out, want);
  EXPECT_EQ(run.status, 0);
}

// Each message says what the option wants, and the value it got, between quotes.
TEST_F(EvalTest, UsageErrorsSayWhatIsWantedAndExitWith2) {
  const std::string kModes = "--mode takes general, exponential, fixed, dotted or dollar, or 0 to 4";
  struct Case {
    std::vector<std::string> args;
    std::string said;
  };
  const Case cases[] = {
      {{"--frobnicate", "1"}, "unknown option --frobnicate"},
      {{"--mode"}, kModes},
      {{"--mode", "weird", "1"}, kModes + ", not \"weird\""},
      {{"--mode", "5", "1"}, kModes + ", not \"5\""},
      {{"--mode="}, kModes + ", not \"\""},
      {{"--precision"}, "--precision takes a whole number from 2 to 17"},
      {{"--precision", "", "1"}, "--precision takes a whole number from 2 to 17, not \"\""},
      {{"--digits", " 5"}, "--digits takes a whole number from 2 to 17, not \" 5\""},
      {{"--rad=yes", "1"}, "--rad takes no value, not \"yes\""},
      {{"--help="}, "--help takes no value, not \"\""},
      {{"--registers"}, "--registers takes the name of a register file"},
      {{"--registers", ""}, "--registers takes the name of a register file, not \"\""},
  };
  for (const Case &c : cases) {
    Outcome run = Eval(c.args);
    EXPECT_EQ(run.status, 2) << c.said;
    EXPECT_EQ(run.out, "") << c.said;
    EXPECT_EQ(run.err, "zorbel3-eval: " + c.said + " (see --help)\n");
  }
}

// A register file named on the command line that cannot be read, or is no register file, is
// a usage error that says why; nothing that stands in its place stalls or floods the start.
TEST_F(EvalTest, RegistersMustBeARegisterFile) {
  WriteFile(PathOf("registers.RAV"),
            "root:x:0:0:root:/root:/bin/bash\n"
            "daemon:x:1:1:daemon:/usr/sbin:/usr/sbin/nologin\n");
  ASSERT_EQ(mkfifo(PathOf("fifo").c_str(), 0600), 0);
  ASSERT_EQ(symlink("/dev/zero", PathOf("zeros").c_str()), 0);
  struct Case {
    std::string file;
    std::string said;
  };
  const Case cases[] = {
      {PathOf("registers.RAV"),
       PathOf("registers.RAV") + " is not a register file: none of its first ten lines begins with a value"},
      {PathOf("missing.RAV"), "cannot read register file " + PathOf("missing.RAV") + ": No such file or directory"},
      {dir_, "cannot read register file " + dir_ + ": Is a directory"},
      {PathOf("fifo"), "cannot read register file " + PathOf("fifo") + ": Not a regular file"},
      {PathOf("zeros"), "cannot read register file " + PathOf("zeros") + ": Not a regular file"},
  };
  for (const Case &c : cases) {
    Outcome run = Eval({"--registers", c.file, "1"});
    EXPECT_EQ(run.status, 2) << c.file;
    EXPECT_EQ(run.out, "") << c.file;
    EXPECT_EQ(run.err, "zorbel3-eval: " + c.said + "\n");
  }
  std::remove(PathOf("fifo").c_str());
  std::remove(PathOf("zeros").c_str());
}

// Precision and digits are whole numbers from 2 to 17, however many zeros lead them; the
// window's fields read any text, but a value typed as an option is meant as written.
TEST_F(EvalTest, PrecisionAndDigitsTakeWholeNumbersFrom2To17) {
  for (const char *option : {"--precision", "--digits"}) {
    for (const char *value : {"2", "02", "9", "17", "007", "0017", "000000000000000000002"}) {
      Outcome run = Eval({option, value, "1"});
      EXPECT_EQ(run.status, 0) << option << " " << value << ": " << run.err;
      EXPECT_EQ(run.out, "1\n") << option << " " << value;
    }
    for (const char *value : {"", "abc", "5x", "x5y", "1", "0", "000", "18", "018", "99", "-1", "+5", " 5", "5 ", "2.0",
                              "1e1", "4294967298"}) {
      Outcome run = Eval({option, value, "1"});
      EXPECT_EQ(run.status, 2) << option << " '" << value << "'";
      EXPECT_EQ(run.out, "") << option << " '" << value << "'";
      EXPECT_EQ(run.err, std::string("zorbel3-eval: ") + option + " takes a whole number from 2 to 17, not \"" + value +
                             "\" (see --help)\n");
      run = Eval({std::string(option) + "=" + value, "1"});
      EXPECT_EQ(run.status, 2) << option << "=" << value;
    }
  }
}

// The first answer that cannot be written ends the run at once, in every mode, on a full disk
// as when the reader went away and SIGPIPE is ignored: one line says why, nothing more is
// read, and the status is 3, neither a usage error nor an expression that failed.
TEST_F(EvalTest, AFailedWriteEndsTheRun) {
  // Ignored here, and so in the program, which inherits it.
  void (*oldPipeAction)(int) = std::signal(SIGPIPE, SIG_IGN);
  const std::vector<std::string> modes[] = {{}, {"--json"}, {"1+1", "2+2"}, {"--help"}};
  // Far more than the program reads before its first answer goes out.
  constexpr std::size_t kMostInput = 8 << 20;
  for (bool fullDisk : {true, false}) {
    for (const std::vector<std::string> &args : modes) {
      std::string name = (fullDisk ? "/dev/full " : "closed pipe ") + (args.empty() ? "" : args[0]);
      std::vector<std::string> copies = args;
      std::vector<char *> argv{const_cast<char *>(ZORBEL3_EVAL)};
      for (std::string &arg : copies) argv.push_back(arg.data());
      argv.push_back(nullptr);
      int input[2], output[2];
      ASSERT_EQ(pipe2(input, O_CLOEXEC), 0);
      ASSERT_EQ(pipe2(output, O_CLOEXEC), 0);
      close(output[0]);
      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      posix_spawn_file_actions_adddup2(&actions, input[0], 0);
      if (fullDisk)
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
      else
        posix_spawn_file_actions_adddup2(&actions, output[1], 1);
      posix_spawn_file_actions_addopen(&actions, 2, PathOf("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      pid_t pid;
      ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
      posix_spawn_file_actions_destroy(&actions);
      close(input[0]);
      close(output[1]);
      // Lines without end, as from `yes 1+1`, until the program stops reading them.
      const std::string lines = [] {
        std::string text;
        for (int i = 0; i < 4096; ++i) text += "1+1\n";
        return text;
      }();
      std::size_t written = 0;
      while (written < kMostInput && write(input[1], lines.data(), lines.size()) > 0) written += lines.size();
      close(input[1]);
      int wait;
      waitpid(pid, &wait, 0);
      EXPECT_LT(written, kMostInput) << name << ": still reading";
      EXPECT_TRUE(WIFEXITED(wait) && WEXITSTATUS(wait) == 3) << name;
      EXPECT_EQ(ReadFile(PathOf("err")), std::string("zorbel3-eval: cannot write output: ") +
                                             (fullDisk ? "No space left on device" : "Broken pipe") + "\n")
          << name;
    }
  }
  std::signal(SIGPIPE, oldPipeAction);
}

// In lines that fit 80 columns; -h and -v as most programs take them; after "--" they are
// expressions.
TEST_F(EvalTest, HelpAndVersion) {
  Outcome help = Eval({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char *option : {"--rad", "--mode", "--precision", "--digits", "--comma", "--registers", "--json",
                             "--no-color", "-h, --help", "-v, --version"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  std::istringstream lines(help.out);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
  Outcome version = Eval({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(version.out.starts_with("zorbel3-eval ")) << version.out;
  EXPECT_EQ(Eval({"1", "-h"}).out, help.out);
  EXPECT_EQ(Eval({"-v", "1"}).out, version.out);
  EXPECT_EQ(Eval({"--", "-h", "-v"}).out, "Err H\nErr V\n");
}

TEST_F(EvalTest, RadianModeSetsTheAngleFactor) {
  // Angle literals are converted to radians only in radian mode.
  EXPECT_EQ(Eval({"180\u00b0"}).out, "180\n");
  EXPECT_EQ(Eval({"--rad", "180\u00b0"}).out, "3.1415926535897932\n");
}

}  // namespace
