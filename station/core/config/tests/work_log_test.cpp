#include "log_fixture.h"
#include "station/operator_protocol.h"

#include <gtest/gtest.h>

namespace {

TEST(WorkLog, HeaderLineFormatAndClosingLineOnDisk) {
  LogFixture f;
  f.log.write("Complex on: done");
  f.log.close();
  // CP1251 and CRLF on disk, the header without a stamp, then stamped lines.
  const std::string expected = "\r\n***" + platform::utf8ToCp1251(station::kStationTitle) +
                               "***\r\n"
                               "01/07/25 09:05:03 Application started, log opened\r\n"
                               "01/07/25 09:05:03 Complex on: done\r\n"
                               "01/07/25 09:05:03 Application ended, log closed\r\n";
  EXPECT_EQ(readBytes(f.dir / "orlend_log.txt"), expected);
}

TEST(WorkLog, ASecondCopyIsRefusedAndTheFirstLogIsUntouched) {
  LogFixture f;
  const std::string before = readBytes(f.dir / "orlend_log.txt");
  station::WorkLog second;
  EXPECT_FALSE(second.open(f.dir / "orlend_log.txt"));
  second.close();
  EXPECT_EQ(readBytes(f.dir / "orlend_log.txt"), before);
}

TEST(WorkLog, AppendsAcrossRuns) {
  LogFixture f;
  f.log.close();
  station::WorkLog again;
  ASSERT_TRUE(again.open(f.dir / "orlend_log.txt"));
  again.close();
  const auto lines = platform::readTextLines(f.dir / "orlend_log.txt");
  ASSERT_TRUE(lines);
  EXPECT_EQ(lines->size(), 8u);
}

TEST(OperatorProtocol, HeaderMoveAndSkippedWritesWithoutAFile) {
  LogFixture f;
  station::OperatorProtocol p(f.log);
  p.create(f.dir / "Protocol.txt", "Долгопрудный", 2796);
  p.write("\n* Время выпуска: 07/01/2025 09:05\n");
  EXPECT_EQ(platform::readTextLines(f.dir / "Protocol.txt").value(),
            (std::vector<std::string>{station::kStationTitle, "ПРОТОКОЛ РАБОТЫ", "",
                                      "Ст. Долгопрудный (02796)", "", "* Время выпуска: 07/01/2025 09:05"}));

  // Two launches: the protocol follows the most recent flight.
  p.moveTo(f.dir / "20250107-0905.prot");
  p.write("A\n");
  p.moveTo(f.dir / "20250107-1105.prot");
  p.write("B\n");
  EXPECT_FALSE(std::filesystem::exists(f.dir / "Protocol.txt"));
  EXPECT_FALSE(std::filesystem::exists(f.dir / "20250107-0905.prot"));
  const auto text = readBytes(f.dir / "20250107-1105.prot");
  EXPECT_NE(text.find("A\r\nB\r\n"), std::string::npos);

  // A flight directory that cannot take it: the protocol stays and goes on
  // where it was, the log says so.
  p.moveTo(f.dir / "gone" / "20250107-1305.prot");
  p.write("C\n");
  EXPECT_EQ(p.path(), f.dir / "20250107-1105.prot");
  EXPECT_TRUE(p.isOpen());
  EXPECT_NE(readBytes(f.dir / "20250107-1105.prot").find("A\r\nB\r\nC\r\n"), std::string::npos);
  EXPECT_EQ(f.messages().back(), "*Operator protocol cannot be moved: \"" +
                                     (f.dir / "gone" / "20250107-1305.prot").string() + "\"");

  // A missing directory: writes are skipped, the log says so once.
  p.create(f.dir / "missing" / "Protocol.txt", "x", 1);
  p.write("lost\n");
  EXPECT_FALSE(p.isOpen());
  const auto msgs = f.messages();
  ASSERT_FALSE(msgs.empty());
  EXPECT_EQ(msgs.back().rfind("*Operator protocol cannot be created", 0), 0u);
}

} // namespace
