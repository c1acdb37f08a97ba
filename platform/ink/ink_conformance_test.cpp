// Plays every case of the conformance table (tests/ink/cases.txt) with our runtime and
// compares the transcript byte for byte with the one the reference runtime recorded.
// Save cases are also replayed from states our runtime saved, in our runtime and, when
// node and the reference package are installed, in the reference runtime.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ink/ink_player.h"

namespace fs = std::filesystem;
using platform::ink::InkPlayer;
using platform::ink::InkPlayerOptions;

namespace {

const fs::path kData = "tests/ink";

struct Case {
  std::string name;
  std::string story;
  std::vector<std::string> options;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::vector<Case> LoadCases() {
  std::vector<Case> cases;
  std::ifstream in(kData / "cases.txt");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    Case c;
    if (!(words >> c.name) || c.name[0] == '#') continue;
    words >> c.story;
    for (std::string w; words >> w;) c.options.push_back(w);
    cases.push_back(c);
  }
  return cases;
}

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = LoadCases();
  return cases;
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Options with the table's paths made usable from here: states are read from the data
// folder (or from `stateDir` when given) and saves go to `saveDir`, never into the data.
std::vector<std::string> Arguments(const Case& c, const fs::path& saveDir, const fs::path& stateDir = {}) {
  std::vector<std::string> args;
  for (size_t i = 0; i < c.options.size(); ++i) {
    const std::string& o = c.options[i];
    args.push_back(o);
    if (o == "--load-state" && i + 1 < c.options.size()) {
      fs::path file = c.options[++i];
      args.push_back((stateDir.empty() ? kData / file : stateDir / file.filename()).string());
    } else if (o == "--save" && i + 2 < c.options.size()) {
      args.push_back(c.options[++i]);
      args.push_back((saveDir / fs::path(c.options[++i]).filename()).string());
    }
  }
  args.push_back((kData / "compiled" / (c.story + ".json")).string());
  return args;
}

std::string Play(const std::vector<std::string>& args, const std::string& caseName, int& status) {
  InkPlayerOptions options;
  std::string error;
  if (!InkPlayer::ParseArgs(args, options, error)) {
    status = 2;
    return "usage error: " + error;
  }
  std::ifstream input(kData / "inputs" / (caseName + ".in"), std::ios::binary);
  std::istringstream none;
  std::ostringstream out;
  status = InkPlayer::Run(options, input ? static_cast<std::istream&>(input) : none, out);
  return out.str();
}

int ExpectedStatus(const std::string& transcript) {
  size_t last = transcript.rfind("EXCEPTION: ");
  return last != std::string::npos && (last == 0 || transcript[last - 1] == '\n') &&
                 transcript.find('\n', last) == transcript.size() - 1
             ? 1
             : 0;
}

fs::path TempDir(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / ("ink_conformance_" + std::to_string(::getpid()) + "_" + name);
  fs::create_directories(dir);
  return dir;
}

std::string LoadedState(const Case& c) {
  for (size_t i = 0; i + 1 < c.options.size(); ++i)
    if (c.options[i] == "--load-state") return c.options[i + 1];
  return {};
}

// The case that saves `state`, if any.
const Case* SaverOf(const std::string& state) {
  for (const Case& c : Cases())
    for (size_t i = 0; i + 2 < c.options.size(); ++i)
      if (c.options[i] == "--save" && c.options[i + 2] == state) return &c;
  return nullptr;
}

bool ReferenceAvailable() {
  return fs::exists("tools/ink/node_modules/inkjs") && std::system("node --version > /dev/null 2>&1") == 0;
}

// Cases whose recorded transcript holds a fault of the reference runtime. Ours must print
// what the reference prints without the fault; everything else is still compared exactly.
std::string Corrected(const std::string& caseName, const std::string& recorded) {
  if (caseName == "shop_from_other_flow") {
    // The save is written as the other engine writes it, without `previousRandom`;
    // inkjs then rolls outside RANDOM(1, 100)'s range ("roll 0"). A missing value means
    // 0, so the run must go on exactly as the same moment saved in the older layout does
    // (shop_from_v8), which rolls 98.
    std::string corrected = recorded;
    const std::string fault = ", roll 0.\n", right = ", roll 98.\n";
    size_t at = corrected.find(fault);
    if (at != std::string::npos) corrected.replace(at, fault.size(), right);
    return corrected;
  }
  if (caseName == "shop_from_bad_path") {
    // inkjs reports the approximated load position twice; once is the report.
    std::string out;
    std::istringstream lines(recorded);
    std::string previous;
    for (std::string line; std::getline(lines, line, '\n');) {
      // (the first may follow a prompt on the same line)
      bool repeat = line.rfind("WARNING: When loading state", 0) == 0 && previous.size() >= line.size() &&
                    previous.compare(previous.size() - line.size(), line.size(), line) == 0;
      previous = line;
      if (repeat) continue;
      out += line;
      if (!lines.eof()) out += '\n';
    }
    return out;
  }
  return recorded;
}

class InkConformance : public ::testing::TestWithParam<Case> {};

TEST_P(InkConformance, MatchesReferenceTranscript) {
  const Case& c = GetParam();
  fs::path expectedFile = kData / "transcripts" / (c.name + ".txt");
  ASSERT_TRUE(fs::exists(expectedFile)) << expectedFile;
  std::string expected = Corrected(c.name, ReadAll(expectedFile));
  fs::path dir = TempDir(c.name);
  int status = -1;
  std::string actual = Play(Arguments(c, dir), c.name, status);
  EXPECT_EQ(actual, expected);
  EXPECT_EQ(status, ExpectedStatus(expected));
  fs::remove_all(dir);
}

std::vector<Case> ReloadCases() {
  std::vector<Case> out;
  for (const Case& c : Cases()) {
    std::string state = LoadedState(c);
    if (!state.empty() && SaverOf(state)) out.push_back(c);
  }
  return out;
}

class InkSaveConformance : public ::testing::TestWithParam<Case> {};

// A state saved by our runtime at the same point carries on exactly like the reference's.
TEST_P(InkSaveConformance, ContinuesFromOurOwnSave) {
  const Case& c = GetParam();
  std::string state = LoadedState(c);
  const Case* saver = SaverOf(state);
  fs::path dir = TempDir(c.name + "_own");
  int status = -1;
  Play(Arguments(*saver, dir), saver->name, status);
  ASSERT_TRUE(fs::exists(dir / fs::path(state).filename()));
  std::string recorded = ReadAll(kData / "transcripts" / (c.name + ".txt"));
  std::string expected = Corrected(c.name, recorded);

  std::string ours = Play(Arguments(c, dir, dir), c.name, status);
  EXPECT_EQ(ours, expected) << "our runtime, from our save";

  if (ReferenceAvailable()) {
    std::string cmd = "node tools/ink/oracle.js play";
    for (const std::string& a : Arguments(c, dir, dir)) cmd += " '" + a + "'";
    fs::path input = kData / "inputs" / (c.name + ".in");
    cmd += fs::exists(input) ? " < '" + input.string() + "'" : " < /dev/null";
    std::string result;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
      char buf[4096];
      for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) result.append(buf, n);
      ::pclose(p);
    }
    EXPECT_EQ(result, recorded) << "the reference runtime, from our save";
  }
  fs::remove_all(dir);
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  std::string n = info.param.name;
  for (char& ch : n)
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
}

INSTANTIATE_TEST_SUITE_P(Table, InkConformance, ::testing::ValuesIn(Cases()), CaseName);
INSTANTIATE_TEST_SUITE_P(Table, InkSaveConformance, ::testing::ValuesIn(ReloadCases()), CaseName);

TEST(InkConformanceTable, IsPresent) { EXPECT_GT(Cases().size(), 50u); }

}  // namespace
