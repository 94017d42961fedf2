// Damaged and hostile flight files through the whole batch run (reading,
// profiles, every telegram kind): each gives a clear message naming the file,
// the line and the field, or a correct product, and never a NAN, INF or
// -9999 printed as a value. Each case runs in a child process with a deadline,
// so a reader that hangs or goes quadratic fails the case instead of the suite.
#include "telegrams/batch.h"

#include "platform/process.h"
#include "testing/deadline.h"
#include "testing/tempdir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <regex>
#include <set>
#include <sstream>

using namespace zuf;

namespace {

// Generous for a loaded two-core machine; a sound reader takes well under a second.
constexpr std::chrono::milliseconds kDeadline{10000};

struct Flight {
  std::string info, tu, crd;
  bool withTu = true;
};

struct Outcome {
  bool inTime = false;
  int code = -1;
  std::string out, err;
};

// Runs the batch mode "all" on base in a child with the deadline.
Outcome runAllKinds(const std::filesystem::path &base) {
  const auto reply = runWithDeadline(
      [&] {
        std::ostringstream out, err;
        const int code = runBatch({base, "all", false}, standardTelegramKinds(), Kn4Headers{}, out, err);
        return std::to_string(code) + "\n" + err.str() + '\x01' + out.str();
      },
      kDeadline);
  Outcome outcome;
  if (!reply) {
    return outcome;
  }
  outcome.inTime = true;
  const std::size_t eol = reply->find('\n');
  const std::size_t mark = reply->find('\x01');
  outcome.code = std::stoi(reply->substr(0, eol));
  outcome.err = reply->substr(eol + 1, mark - eol - 1);
  outcome.out = reply->substr(mark + 1);
  return outcome;
}

// The value of key's line replaced.
void setValue(std::string &info, const std::string &key, const std::string &value) {
  const std::size_t at = info.find(key + "\t");
  ASSERT_NE(at, std::string::npos) << key;
  const std::size_t begin = at + key.size() + 1;
  info.replace(begin, info.find('\r', begin) - begin, value);
}

std::vector<std::string> lines(const std::string &text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    result.push_back(line);
  }
  return result;
}

std::string joined(const std::vector<std::string> &rows) {
  std::string text;
  for (const std::string &row : rows) {
    text += row + "\n";
  }
  return text;
}

// Every range of a ".crd" set to value.
std::string withRanges(const std::string &crd, const std::string &value) {
  std::vector<std::string> rows = lines(crd);
  for (std::string &row : rows) {
    const std::size_t a = row.find('\t');
    const std::size_t b = row.find('\t', a + 1);
    row.replace(a + 1, b - a - 1, value);
  }
  return joined(rows);
}

class HostileFlightFiles : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    source_ = new TempDir;
    const std::vector<std::string> argv{std::string(AERO_BIN_DIR) + "/flight-sim",
                                        "--out",
                                        source_->path().string(),
                                        "--base",
                                        "f",
                                        "--launch",
                                        "2026-01-15 00:00",
                                        "--atmosphere",
                                        "midlatitude",
                                        "--station-index",
                                        "27612",
                                        "--cloud",
                                        "70502"};
    ASSERT_EQ(platform::runProcess(argv).value_or(-1), 0);
  }
  static void TearDownTestSuite() {
    delete source_;
    source_ = nullptr;
  }

  static Flight original() {
    return {readBytes(source_->path() / "f.info"), readBytes(source_->path() / "f.tu"),
            readBytes(source_->path() / "f.crd")};
  }

  static TempDir *source_;
};

TempDir *HostileFlightFiles::source_ = nullptr;

TEST_F(HostileFlightFiles, EachGivesAClearMessageOrAClearProductInTime) {
  const std::string tenMegabytes(10u << 20, 'x');
  std::string utf16 = "\xFF\xFE";
  for (const char c : original().info) {
    utf16 += c;
    utf16 += '\0';
  }
  struct Case {
    const char *name;
    std::function<void(Flight &)> damage;
    std::set<int> codes;
    std::string message; // a part of the error text, with "BASE" for the flight's base path
  } cases[] = {
      {"the flight as recorded", [](Flight &) {}, {kBatchOk}, ""},
      {"ranges of 1e308",
       [](Flight &f) { f.crd = withRanges(f.crd, "1e308"); },
       {kBatchBadFlight},
       "BASE.crd, строка 1, поле наклонная дальность: значение 1e+308 вне допустимого диапазона"},
      {"a NaN ground pressure",
       [](Flight &f) { setValue(f.info, "OnGroundPressure:", "nan"); },
       {kBatchBadFlight},
       "BASE.info, строка 5, поле OnGroundPressure: не число: nan"},
      {"a ground pressure of 1e308",
       [](Flight &f) { setValue(f.info, "OnGroundPressure:", "1e308"); },
       {kBatchBadFlight},
       "BASE.info, строка 5, поле OnGroundPressure: значение 1e308 вне"},
      {"month 13",
       [](Flight &f) { setValue(f.info, "StartMonth:", "13"); },
       {kBatchBadFlight},
       "поле StartMonth: значение 13 вне допустимого диапазона от 1 до 12"},
      {"a huge year",
       [](Flight &f) { setValue(f.info, "StartYear:", "99999999999"); },
       {kBatchBadFlight},
       "поле StartYear"},
      {"an empty .info",
       [](Flight &f) { f.info.clear(); },
       {kBatchBadFlight},
       "BASE.info: нет значения StationSynopticIndex:"},
      {"a junk .info",
       [](Flight &f) { f.info = std::string("\x00\x01\xfe junk \x7f\n", 11); },
       {kBatchBadFlight},
       "нет значения"},
      {"a UTF-16 .info", [&](Flight &f) { f.info = utf16; }, {kBatchBadFlight}, "нет значения"},
      {"a cut line in the middle of the .crd",
       [](Flight &f) {
         std::vector<std::string> rows = lines(f.crd);
         rows[20] = rows[20].substr(0, rows[20].find('\t', rows[20].find('\t') + 1));
         f.crd = joined(rows);
       },
       {kBatchBadFlight},
       "BASE.crd, строка 21, поле азимут"},
      {"the .crd's last line cut by a crash",
       [](Flight &f) { f.crd.resize(f.crd.rfind('\t', f.crd.size() - 3)); },
       {kBatchOk},
       ""},
      {"a NaN temperature in the .tu",
       [](Flight &f) {
         std::vector<std::string> rows = lines(f.tu);
         rows[5] = "50\tnan\t80.00\r";
         f.tu = joined(rows);
       },
       {kBatchBadFlight},
       "BASE.tu, строка 6, поле температура"},
      {"a .info with a 10 MB line",
       [&](Flight &f) { f.info += "Remark:\t" + tenMegabytes + "\r\n"; },
       {kBatchOk},
       ""},
      {"a 10 MB cloud code",
       [&](Flight &f) { setValue(f.info, "NebulosityCode:", tenMegabytes); },
       {kBatchBadFlight},
       "поле NebulosityCode: значение длиннее 5 знаков: xxxxxxxxxxxxxxxxxxxxxxxx…"},
      {"a flight of its first row only",
       [](Flight &f) { f.crd = lines(f.crd)[0] + "\n"; },
       {kBatchOk, kBatchComputationFailed},
       ""},
      {"no .tu", [](Flight &f) { f.withTu = false; }, {kBatchInputError}, "Не найдены входные файлы"},
  };
  const std::regex notANumber("(^|[^A-Za-z])(nan|inf)([^A-Za-z]|$)|-9999", std::regex::icase);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    Flight flight = original();
    c.damage(flight);
    writeBytes(dir / "f.info", flight.info);
    writeBytes(dir / "f.crd", flight.crd);
    if (flight.withTu) {
      writeBytes(dir / "f.tu", flight.tu);
    }
    const std::string base = (dir / "f").string();
    const Outcome o = runAllKinds(dir / "f");
    ASSERT_TRUE(o.inTime) << "no answer within the deadline";
    EXPECT_TRUE(c.codes.count(o.code)) << o.code << "\n" << o.err;
    if (!c.message.empty()) {
      const std::string expected = std::regex_replace(c.message, std::regex("BASE"), base);
      EXPECT_NE(o.err.find(expected), std::string::npos) << o.err;
    }
    if (o.code == kBatchBadFlight || o.code == kBatchInputError) {
      EXPECT_TRUE(o.out.empty()) << o.out.substr(0, 200);
    }
    std::smatch m;
    EXPECT_FALSE(std::regex_search(o.out, m, notANumber)) << m.str(0);
  }
}

} // namespace
