#include "platform/registry.h"

#include "testing/deadline.h"
#include "testing/tempdir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace reg = platform::registry;
namespace fs = std::filesystem;

namespace {

class RegistryTest : public ::testing::Test {
protected:
  void SetUp() override { ::setenv("WINREG_DIR", dir.path().c_str(), 1); }
  void TearDown() override { ::unsetenv("WINREG_DIR"); }
  void writeHive(const std::string &bytes) { writeBytes(dir / "HKEY_LOCAL_MACHINE.reg", bytes); }
  TempDir dir;
};

TEST_F(RegistryTest, OpeningNeverCreatesUnlessAsked) {
  EXPECT_EQ(reg::Key::open(reg::Hive::LocalMachine, "SOFTWARE\\Zuvuv"), nullptr);
  EXPECT_FALSE(std::filesystem::exists(dir / "HKEY_LOCAL_MACHINE.reg"));
  auto key = reg::Key::open(reg::Hive::CurrentUser, "\\SOFTWARE\\A B\\C", true);
  ASSERT_NE(key, nullptr);
  EXPECT_NE(reg::Key::open(reg::Hive::CurrentUser, "software\\a b\\c"), nullptr);
  EXPECT_NE(reg::Key::open(reg::Hive::CurrentUser, "SOFTWARE\\A B"), nullptr); // a parent exists implicitly
}

TEST_F(RegistryTest, ReadsTheExportFormsOfEveryEncoding) {
  const std::string body = "\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zuvuv]\r\n"
                           "\"LoopDelay\"=dword:000001f4\r\n"
                           "\"StationLocation\"=\"Долгопрудный \\\"Ц\\\" C:\\\\x\"\r\n"
                           "\"Blob\"=hex:01,02,\\\r\n  03\r\n"
                           "\"Multi\"=hex(7):41,00,00,00\r\n"
                           "@=\"default\"\r\n";
  const std::string expectedLocation = "Долгопрудный \"Ц\" C:\\x";

  // UTF-8 without and with BOM
  for (const std::string &prefix : {std::string(), std::string("\xEF\xBB\xBF")}) {
    writeHive(prefix + "Windows Registry Editor Version 5.00\r\n" + body);
    auto key = reg::Key::open(reg::Hive::LocalMachine, "SOFTWARE\\Zuvuv");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->queryDword("loopdelay"), 500u);
    EXPECT_EQ(key->queryString("StationLocation", 128), expectedLocation);
    EXPECT_EQ(key->query("Blob", 16)->data, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(key->query("Multi", 16)->type, 7u);
    EXPECT_EQ(key->queryString("", 128), "default");
  }

  // UTF-16LE with BOM, as the registry editor exports
  {
    std::string utf8 = "Windows Registry Editor Version 5.00\r\n" + body;
    std::string utf16 = "\xFF\xFE";
    std::u32string cps;
    for (std::size_t i = 0; i < utf8.size();) {
      unsigned char c = static_cast<unsigned char>(utf8[i]);
      char32_t cp;
      if (c < 0x80) {
        cp = c;
        i += 1;
      } else {
        cp = ((c & 0x1F) << 6) | (utf8[i + 1] & 0x3F);
        i += 2;
      }
      utf16 += static_cast<char>(cp & 0xFF);
      utf16 += static_cast<char>(cp >> 8);
    }
    writeHive(utf16);
    auto key = reg::Key::open(reg::Hive::LocalMachine, "SOFTWARE\\Zuvuv");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->queryString("StationLocation", 128), expectedLocation);
    EXPECT_EQ(key->queryDword("LoopDelay"), 500u);
  }

  // REGEDIT4 in CP1251
  writeHive("REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zuvuv]\r\n\"Name\"=\"\xC4\xEE\xEC\"\r\n");
  auto key = reg::Key::open(reg::Hive::LocalMachine, "SOFTWARE\\Zuvuv");
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->queryString("Name", 128), "Дом");
}

TEST_F(RegistryTest, ATooSmallBufferReportsTheValueAbsent) {
  auto key = reg::Key::open(reg::Hive::LocalMachine, "SOFTWARE\\Zuvuv", true);
  ASSERT_NE(key, nullptr);
  const std::string s127(127, 'x');
  ASSERT_TRUE(key->setString("S127", s127));
  ASSERT_TRUE(key->setString("S128", s127 + "y"));
  EXPECT_EQ(key->queryString("S127", 128), s127);
  EXPECT_EQ(key->queryString("S128", 128), std::nullopt);
  ASSERT_TRUE(key->set("Wide", reg::Value{reg::kBinary, {1, 2, 3, 4, 5}}));
  EXPECT_EQ(key->queryDword("Wide"), std::nullopt);
  // Cyrillic counts one byte per letter, as in the station's code page.
  ASSERT_TRUE(key->setString("Cyr", std::string(127, 'x').substr(0, 120) + "Ддддддд"));
  EXPECT_TRUE(key->queryString("Cyr", 128).has_value());
}

TEST_F(RegistryTest, WritesKeepOrderTypesAndOtherKeys) {
  writeHive("Windows Registry Editor Version 5.00\r\n\r\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\r\n\"Keep\"=hex(b):01,00,00,00,00,00,00,00\r\n\r\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zuvuv]\r\n\"B\"=dword:00000002\r\n\"A\"=\"a\"\r\n");
  auto key = reg::Key::open(reg::Hive::LocalMachine, "SOFTWARE\\Zuvuv");
  ASSERT_NE(key, nullptr);
  ASSERT_TRUE(key->setDword("B", 0xFFFFFFFFu));
  ASSERT_TRUE(key->setString("C", "новое"));
  const std::string text = readBytes(dir / "HKEY_LOCAL_MACHINE.reg");
  EXPECT_EQ(text, "Windows Registry Editor Version 5.00\r\n\r\n"
                  "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\r\n\"Keep\"=hex(b):01,00,00,00,00,00,00,00\r\n\r\n"
                  "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zuvuv]\r\n\"B\"=dword:ffffffff\r\n\"A\"=\"a\"\r\n"
                  "\"C\"=\"новое\"\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "HKEY_LOCAL_MACHINE.reg.tmp"));
}

TEST_F(RegistryTest, MultiLineStringsSurviveAWriteAndARead) {
  auto key = reg::Key::open(reg::Hive::CurrentUser, "SOFTWARE\\P", true);
  ASSERT_NE(key, nullptr);
  ASSERT_TRUE(key->setString("Head", "ЗЦЗЦ 1\r\nTTAA"));
  ASSERT_TRUE(key->setString("After", "x"));
  auto again = reg::Key::open(reg::Hive::CurrentUser, "SOFTWARE\\P");
  EXPECT_EQ(again->queryString("Head", 128), "ЗЦЗЦ 1\r\nTTAA");
  EXPECT_EQ(again->queryString("After", 128), "x");
}

TEST_F(RegistryTest, ConcurrentWritersLoseNothing) {
  auto key = reg::Key::open(reg::Hive::LocalMachine, "SOFTWARE\\Zuvuv", true);
  ASSERT_NE(key, nullptr);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      auto k = reg::Key::open(reg::Hive::LocalMachine, "SOFTWARE\\Zuvuv");
      for (int i = 0; i < 20; ++i) {
        k->setDword("V" + std::to_string(t) + "_" + std::to_string(i), static_cast<uint32_t>(i));
      }
    });
  }
  for (auto &th : threads) {
    th.join();
  }
  for (int t = 0; t < 4; ++t) {
    for (int i = 0; i < 20; ++i) {
      EXPECT_EQ(key->queryDword("V" + std::to_string(t) + "_" + std::to_string(i)), static_cast<uint32_t>(i));
    }
  }
}

// A hive edited by hand or exported elsewhere: a write changes the values it
// sets and keeps every other line where and as it stood.
TEST_F(RegistryTest, AWriteKeepsCommentsAndLinesItDoesNotUnderstand) {
  const std::string before = "Windows Registry Editor Version 5.00\r\n"
                             "; station key, edited by hand\r\n"
                             "\r\n"
                             "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zuvuv]\r\n"
                             "; polling period, ms\r\n"
                             "\"LoopDelay\"=dword:000001f4\r\n"
                             "\"Bad\"=dword:zz\r\n"
                             "garbage line   \r\n"
                             "\"Blob\"=hex:01,02,\\\r\n"
                             "  03\r\n"
                             "\r\n"
                             "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Old]\r\n"
                             "\"X\"=dword:00000001\r\n"
                             "[broken\r\n"
                             "\"After\"=dword:1\r\n";
  writeHive(before);
  auto key = reg::Key::open(reg::Hive::LocalMachine, "SOFTWARE\\Zuvuv");
  ASSERT_NE(key, nullptr);
  ASSERT_TRUE(key->setDword("LoopDelay", 1000));
  ASSERT_TRUE(key->setString("Added", "новое"));
  EXPECT_EQ(readBytes(dir / "HKEY_LOCAL_MACHINE.reg"), "Windows Registry Editor Version 5.00\r\n"
                                                       "; station key, edited by hand\r\n"
                                                       "\r\n"
                                                       "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zuvuv]\r\n"
                                                       "; polling period, ms\r\n"
                                                       "\"LoopDelay\"=dword:000003e8\r\n"
                                                       "\"Bad\"=dword:zz\r\n"
                                                       "garbage line   \r\n"
                                                       "\"Blob\"=hex:01,02,\\\r\n"
                                                       "  03\r\n"
                                                       "\"Added\"=\"новое\"\r\n"
                                                       "\r\n"
                                                       "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Old]\r\n"
                                                       "\"X\"=dword:00000001\r\n"
                                                       "[broken\r\n"
                                                       "\"After\"=dword:1\r\n");
  EXPECT_EQ(key->queryDword("LoopDelay"), 1000u);
  EXPECT_EQ(key->query("Blob", 16)->data, (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(reg::Key::open(reg::Hive::LocalMachine, "SOFTWARE\\Old"), nullptr);

  // A key set twice (a later section wins): the line that decides is changed.
  writeHive("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\K]\r\n\"V\"=dword:00000001\r\n"
            "\r\n[HKEY_LOCAL_MACHINE\\K]\r\n\"V\"=dword:00000002\r\n");
  auto k = reg::Key::open(reg::Hive::LocalMachine, "K");
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->queryDword("V"), 2u);
  ASSERT_TRUE(k->setDword("V", 3));
  EXPECT_EQ(k->queryDword("V"), 3u);
  EXPECT_NE(readBytes(dir / "HKEY_LOCAL_MACHINE.reg").find("\"V\"=dword:00000001\r\n"), std::string::npos);
}

// A hive that exists but cannot be read is no missing hive: nothing may be
// written over it, least of all a file with the one key asked for.
TEST_F(RegistryTest, AnUnreadableHiveIsNeverWrittenOver) {
  const std::string hive =
      "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zuvuv]\r\n"
      "\"LoopDelay\"=dword:000001f4\r\n";
  writeHive(hive);
  const fs::path file = dir / "HKEY_LOCAL_MACHINE.reg";
  ::chmod(dir.path().c_str(), 0777); // the directory itself stays writable
  ::chmod(file.c_str(), 0);
  // Root reads any file: the check runs as another user then.
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
      _exit(90);
    }
    int failures = 0;
    failures += reg::Key::open(reg::Hive::LocalMachine, "SOFTWARE\\Zuvuv") != nullptr;
    failures += reg::Key::open(reg::Hive::LocalMachine, "SOFTWARE\\Zuvuv", true) != nullptr;
    failures += reg::Key::open(reg::Hive::LocalMachine, "SOFTWARE\\Other", true) != nullptr;
    _exit(failures);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "an unreadable hive was taken for a missing one";
  ::chmod(file.c_str(), 0644);
  EXPECT_EQ(readBytes(file), hive);
}

TEST_F(RegistryTest, BrokenLinesAreSkippedNotFatal) {
  writeHive("Windows Registry Editor Version 5.00\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zuvuv]\r\n"
            "\"Bad\"=dword:zz\r\n\"Unterminated=1\r\ngarbage\r\n\"Good\"=dword:00000007\r\n[broken\r\n"
            "\"After\"=dword:1\r\n");
  auto key = reg::Key::open(reg::Hive::LocalMachine, "SOFTWARE\\Zuvuv");
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->queryDword("Bad"), std::nullopt);
  EXPECT_EQ(key->queryDword("Good"), 7u);
  EXPECT_EQ(key->queryDword("After"), std::nullopt);
}

// A value of another type than asked is no value: the caller hears of it and
// takes its default, instead of reading text as a number or a number as a path.
TEST_F(RegistryTest, AValueOfTheWrongTypeIsReportedNotTaken) {
  writeHive("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zuvuv]\r\n"
            "\"Threshold\"=\"0.1\"\r\n"
            "\"ArchiveFileDir\"=dword:00000041\r\n"
            "\"Blob\"=hex:41,00,42,00\r\n"
            "\"Short\"=hex(4):01,02\r\n"
            "\"LoopDelay\"=dword:000001f4\r\n"
            "\"Path\"=\"/var/lib/flights\"\r\n"
            "\"Expand\"=hex(2):41,42,00\r\n");
  auto key = reg::Key::open(reg::Hive::LocalMachine, "SOFTWARE\\Zuvuv");
  ASSERT_NE(key, nullptr);
  struct Case {
    const char *name;
    bool dword;
    std::optional<std::string> expected; // the DWORD as decimal text, or the string
    bool wrongType;
  } cases[] = {
      {"Threshold", true, std::nullopt, true},    {"ArchiveFileDir", false, std::nullopt, true},
      {"Blob", false, std::nullopt, true},        {"Short", true, std::nullopt, true},
      {"Blob", true, std::nullopt, true},         {"LoopDelay", true, "500", false},
      {"Path", false, "/var/lib/flights", false}, {"Expand", false, "AB", false},
      {"Nothing", true, std::nullopt, false},     {"Nothing", false, std::nullopt, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    bool wrong = false;
    std::optional<std::string> got;
    if (c.dword) {
      if (const auto v = key->queryDword(c.name, &wrong)) {
        got = std::to_string(*v);
      }
    } else {
      got = key->queryString(c.name, 128, &wrong);
    }
    EXPECT_EQ(got, c.expected);
    EXPECT_EQ(wrong, c.wrongType);
  }
}

// Hostile hives of the size a station may meet are read, or refused, within a
// bounded time: one open and the 53 values of a configuration.
TEST_F(RegistryTest, HostileHivesAreReadInBoundedTime) {
  const std::string head =
      "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zuvuv]\r\n";
  std::string hexLines = "\"Blob\"=hex:00";
  for (std::size_t i = 0; hexLines.size() < (2u << 20); ++i) {
    hexLines += ",\\\r\n  01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,16,17,18";
  }
  hexLines += "\r\n";
  std::string comments;
  const std::string comment = "; a remark that a careless export left behind, over and over again\r\n";
  while (comments.size() < (100u << 20)) {
    comments += comment;
  }
  struct Case {
    const char *name;
    std::string body;
  } cases[] = {
      {"a 2 MB hex continuation", hexLines},
      {"a 2 MB hex value on one line",
       "\"Blob\"=hex:" + std::string(1u << 20, 'a') + std::string(1u << 20, ',') + "\r\n"},
      {"100 MB of comments", comments},
      {"a 2 MB unterminated quote", "\"Name\"=\"" + std::string(2u << 20, 'x') + "\r\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    writeHive(head + c.body + "\"LoopDelay\"=dword:000001f4\r\n");
    const auto answer = runWithDeadline(
        [] {
          auto key = reg::Key::open(reg::Hive::LocalMachine, "SOFTWARE\\Zuvuv");
          if (!key) {
            return std::string("no key");
          }
          for (int i = 0; i < 52; ++i) {
            key->queryDword("Value" + std::to_string(i));
          }
          return std::to_string(key->queryDword("LoopDelay").value_or(0));
        },
        std::chrono::milliseconds(10000));
    ASSERT_TRUE(answer.has_value()) << "no answer within the deadline";
    EXPECT_EQ(*answer, "500");
  }
}

} // namespace
