/*
 * Exercises the three archivers against files in a temporary folder, checking the bytes written,
 * the lines read back, and the behaviour on missing, unreadable or damaged files. The KN-4 tests
 * save halves and whole telegrams into one file in changing orders, then check which lines each
 * kind loads and when it reports a stored telegram. The significant-point tests round-trip series
 * and selections and feed hand-written files to the parser.
 */
#include "telegrams/archive_file.h"
#include "telegrams/kn4_telegramm_archiver.h"
#include "telegrams/spoints_archiver.h"
#include "telegrams/telegramm_archiver.h"

#include "engine/significant_points.h"
#include "testing/tempdir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace zuf;
using Lines = std::vector<std::string>;

namespace {

// A minimal creator: its archive key gives the file suffix, and it creates nothing.
class KeyOnly : public TelegrammCreator {
public:
  void createTelegramm(DataOutServer &) override {}
  std::string getTelegrammName() const override { return "ТАЭ-3"; }
  std::string getArchiveKey() const override { return "TAE3"; }
};

// Six lines with terminators on the last four, so part A spans the first three lines and parts C
// and D are the last two.
const Lines kFull{
    "ЗЦЦЦ 27612",
    "TTAA  05061 27612 99998 15050 27003 00123 14856 27504 92790",
    "12456 28006=",
    "TTBB  05063 27612 00998 15050=",
    "TTCC  0506/ 27612 NIL=",
    "TTDD  0506/ 27612 NIL=",
};

} // namespace

TEST(SimpleTelegrammArchiver, StoresCp1251WithCrlfAndReadsItBack) {
  TempDir dir;
  const std::string base = (dir / "20040305-0607").string();
  KeyOnly creator;
  SimpleTelegrammArchiver archiver(base, creator);
  EXPECT_EQ(archiver.fileName(), base + ".TAE3");

  Lines lines{"ignored"};
  // Before any save the file is absent, and a failed load leaves the existing lines as they are.
  EXPECT_FALSE(archiver.exists());
  EXPECT_FALSE(archiver.load(lines));
  EXPECT_EQ(lines, Lines{"ignored"});

  archiver.save({"ТАБЛИЦА", "", " T  1.0"});
  EXPECT_TRUE(archiver.exists());
  // The empty line is kept as a bare CRLF.
  EXPECT_EQ(readBytes(archiver.fileName()), "\xD2\xC0\xC1\xCB\xC8\xD6\xC0\r\n\r\n T  1.0\r\n");
  // Load appends after the lines already present.
  EXPECT_TRUE(archiver.load(lines));
  EXPECT_EQ(lines, (Lines{"ignored", "ТАБЛИЦА", "", " T  1.0"}));

  // A second save replaces the first telegram rather than adding to it.
  archiver.save({"второй"});
  lines.clear();
  EXPECT_TRUE(archiver.load(lines));
  EXPECT_EQ(lines, Lines{"второй"});
}

TEST(SimpleTelegrammArchiver, AFailedWriteRaisesAndLeavesNoTemporaryFile) {
  TempDir dir;
  KeyOnly creator;
  SimpleTelegrammArchiver missingFolder((dir / "no-such-folder" / "base").string(), creator);
  // Writing into a folder that does not exist fails and raises.
  EXPECT_THROW(missingFolder.save({"x"}), ArchiveWriteError);

  // The archive's name taken by a folder: the rename fails, nothing is left behind.
  const std::string base = (dir / "flight").string();
  std::filesystem::create_directory(base + ".TAE3");
  writeBytes(base + ".TAE3/keep", "x");
  SimpleTelegrammArchiver blocked(base, creator);
  // A folder is not a regular file, so the archive counts as absent.
  EXPECT_FALSE(blocked.exists());
  EXPECT_THROW(blocked.save({"x"}), ArchiveWriteError);
  // Only the blocking folder remains in the temporary folder, so no temporary file was left.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(KN4TelegrammArchiver, PartsAAndBSavedOverAFullFileKeepCAndD) {
  TempDir dir;
  const std::string base = (dir / "f").string();
  KN4TelegrammArchiver all(base, 3);
  all.save(kFull);
  EXPECT_EQ(all.fileName(), base + ".KN4");

  KN4TelegrammArchiver ab(base, 1);
  // The first new line has no terminator, so it belongs to part A; the stored C and D follow the
  // new B.
  ab.save({"НОВЫЙ", "TTAA  05061 27612 99999=", "TTBB  05063 27612 00999="});
  Lines stored;
  ASSERT_TRUE(all.load(stored));
  EXPECT_EQ(stored, (Lines{"НОВЫЙ", "TTAA  05061 27612 99999=", "TTBB  05063 27612 00999=",
                           "TTCC  0506/ 27612 NIL=", "TTDD  0506/ 27612 NIL="}));

  // And parts C and D saved over it keep the new A and B.
  KN4TelegrammArchiver cd(base, 2);
  // Kind 2 keeps the lower half of the merged file and appends its own lines.
  cd.save({"TTCC  0506/ 27612 70123=", "TTDD  0506/ 27612 11070="});
  stored.clear();
  ASSERT_TRUE(all.load(stored));
  EXPECT_EQ(stored, (Lines{"НОВЫЙ", "TTAA  05061 27612 99999=", "TTBB  05063 27612 00999=",
                           "TTCC  0506/ 27612 70123=", "TTDD  0506/ 27612 11070="}));
}

TEST(KN4TelegrammArchiver, TakesTheKindOfItsCreator) {
  FlightDataCollector empty;
  const KN4TelegrammCreator cd(std::make_unique<ProfilesAnalyser>(empty), 2, {}, {}, {}, {});
  // Constructing reads no file, so a path that does not exist is fine.
  const KN4TelegrammArchiver archiver("/flight", cd);
  EXPECT_EQ(archiver.kind(), 2);
  EXPECT_EQ(archiver.fileName(), "/flight.KN4");
  // Kind 0 is neither 1 nor 2, so it becomes 3.
  EXPECT_EQ(KN4TelegrammArchiver("/flight", 0).kind(), 3);
}

TEST(KN4TelegrammArchiver, AnUnreadableArchiveIsNotReplacedByHalfATelegram) {
  TempDir dir;
  const std::string base = (dir / "f").string();
  std::filesystem::create_directory(base + ".KN4");
  // The folder exists but cannot be read, so neither half may replace it.
  EXPECT_THROW(KN4TelegrammArchiver(base, 1).save({"TTAA=", "TTBB="}), ArchiveWriteError);
  EXPECT_THROW(KN4TelegrammArchiver(base, 2).save({"TTCC=", "TTDD="}), ArchiveWriteError);
  EXPECT_TRUE(std::filesystem::is_directory(base + ".KN4"));
}

TEST(KN4TelegrammArchiver, LoadDeliversThePartsOfItsKind) {
  TempDir dir;
  const std::string base = (dir / "f").string();
  KN4TelegrammArchiver(base, 3).save(kFull);
  Lines ab, cd, all;
  EXPECT_TRUE(KN4TelegrammArchiver(base, 1).load(ab));
  EXPECT_EQ(ab, Lines(kFull.begin(), kFull.begin() + 4));
  EXPECT_TRUE(KN4TelegrammArchiver(base, 2).load(cd));
  EXPECT_EQ(cd, Lines(kFull.begin() + 4, kFull.end()));
  EXPECT_TRUE(KN4TelegrammArchiver(base, 3).load(all));
  EXPECT_EQ(all, kFull);
  // There are four terminators: kind 1 needs more than one, and kind 2 needs exactly four.
  EXPECT_TRUE(KN4TelegrammArchiver(base, 1).exists());
  EXPECT_TRUE(KN4TelegrammArchiver(base, 2).exists());

  // Only A and B stored: nothing for C and D.
  KN4TelegrammArchiver(base, 3).save(Lines(kFull.begin(), kFull.begin() + 4));
  cd.clear();
  // Only two terminators are stored, so the upper half is empty and load reports false without
  // adding lines.
  EXPECT_FALSE(KN4TelegrammArchiver(base, 2).load(cd));
  EXPECT_TRUE(cd.empty());
  EXPECT_FALSE(KN4TelegrammArchiver(base, 2).exists());
  EXPECT_TRUE(KN4TelegrammArchiver(base, 1).exists());
}

TEST(KN4TelegrammArchiver, CAndDFirstStandInForAAndBWithTwoEqualsLines) {
  TempDir dir;
  const std::string base = (dir / "f").string();
  KN4TelegrammArchiver cd(base, 2);
  EXPECT_FALSE(cd.exists());
  cd.save({"TTCC  0506/ 27612 NIL=", "TTDD  0506/ 27612 NIL="});
  EXPECT_EQ(readBytes(base + ".KN4"), "=\r\n=\r\nTTCC  0506/ 27612 NIL=\r\nTTDD  0506/ 27612 NIL=\r\n");
  EXPECT_TRUE(cd.exists());
  // The two placeholders count as terminators, so kind 1 reports a stored telegram too.
  EXPECT_TRUE(KN4TelegrammArchiver(base, 1).exists());

  // A and B saved later take the place of the two "=" lines.
  KN4TelegrammArchiver(base, 1).save({"TTAA  05061 27612 99999=", "TTBB  05063 27612 00999="});
  Lines stored;
  // The placeholders are gone: the new A and B come first, followed by the stored upper half.
  ASSERT_TRUE(KN4TelegrammArchiver(base, 3).load(stored));
  EXPECT_EQ(stored, (Lines{"TTAA  05061 27612 99999=", "TTBB  05063 27612 00999=", "TTCC  0506/ 27612 NIL=",
                           "TTDD  0506/ 27612 NIL="}));
}

TEST(KN4TelegrammArchiver, AHeaderLineWithADashShiftsTheParts) {
  TempDir dir;
  const std::string base = (dir / "f").string();
  const Lines withDash{"ЗЦЦЦ 05-03-2004", "TTAA  05061 27612 99999=", "TTBB  05063 27612 00999=",
                       "TTCC  0506/ 27612 NIL=", "TTDD  0506/ 27612 NIL="};
  KN4TelegrammArchiver(base, 3).save(withDash);
  Lines ab, cd;
  EXPECT_TRUE(KN4TelegrammArchiver(base, 1).load(ab));
  // The dash makes the header a terminator, so the lower half is only the header and the TTAA
  // line.
  EXPECT_EQ(ab, Lines(withDash.begin(), withDash.begin() + 2));
  EXPECT_TRUE(KN4TelegrammArchiver(base, 2).load(cd));
  EXPECT_EQ(cd, Lines(withDash.begin() + 2, withDash.end()));
  EXPECT_FALSE(KN4TelegrammArchiver(base, 2).exists()); // five terminators, not four
}

TEST(SPointsArchiver, WritesFourBlocksAndReadsThemBack) {
  TempDir dir;
  const std::string base = (dir / "f").string();
  SPointsArchiver archiver(base);
  EXPECT_EQ(archiver.fileName(), base + ".SPoints");
  const PointSeries direction{{150, 1234.567f, 25000}, {270, 355.5f, 10}};
  const PointSeries speed{{150, 12000}, {3, 41.25f}};
  // Zero within arithmetic noise is written as 0; a small real value is kept.
  const PointSeries temperature{{-9.09495e-10f, 150, 151}, {-0.0f, -0.0001f, 3e-5f}};
  const PointSeries humidity{{}, {}};
  archiver.save(direction, speed, temperature, humidity);
  // 1234.567 is written to six significant digits; the tiny height, -0 and 3e-5 become 0 while
  // -0.0001 stays; the empty humidity block is just its count.
  EXPECT_EQ(readBytes(base + ".SPoints"), "3\r\n150\t270\r\n1234.57\t355.5\r\n25000\t10\r\n"
                                          "2\r\n150\t3\r\n12000\t41.25\r\n"
                                          "3\r\n0\t0\r\n150\t-0.0001\r\n151\t0\r\n"
                                          "0\r\n");
  // d and u start with content, so the test shows that load replaces it.
  PointSeries d{{1}, {1}}, s, t, u{{2}, {2}};
  ASSERT_TRUE(archiver.load(d, s, t, u));
  EXPECT_EQ(d.heights, (std::vector<float>{150, 1234.57f, 25000}));
  EXPECT_EQ(s.values, (std::vector<float>{3, 41.25f}));
  EXPECT_EQ(t.values, (std::vector<float>{0, -0.0001f, 0}));
  EXPECT_TRUE(u.heights.empty());
  float top = 0;
  EXPECT_TRUE(archiver.exists(top));
  // The top is the last wind-direction height.
  EXPECT_EQ(top, 25000);
}

TEST(SPointsArchiver, AcceptsAnyDecimalNotation) {
  TempDir dir;
  const std::string base = (dir / "f").string();
  // Mixes tabs, runs of spaces, LF and CRLF line ends, decimal commas, exponents, a leading point
  // and a trailing point.
  writeBytes(base + ".SPoints", "2\n1.5e3\t+2.7E+02\n 1500.25   ,5\n1\r\n1E4\t-1.\n0\n1\n.5\t3,25\n");
  PointSeries d, s, t, u;
  ASSERT_TRUE(SPointsArchiver(base).load(d, s, t, u));
  // ",5" on the second line reads as 0.5, and 1500.25 is kept as the height.
  EXPECT_EQ(d.heights, (std::vector<float>{1500, 1500.25f}));
  EXPECT_EQ(d.values, (std::vector<float>{270, 0.5f}));
  EXPECT_EQ(s.heights, std::vector<float>{10000});
  EXPECT_EQ(s.values, std::vector<float>{-1});
  EXPECT_TRUE(t.heights.empty());
  EXPECT_EQ(u.values, std::vector<float>{3.25f});
}

TEST(SPointsArchiver, ShortOrDamagedFilesLoadWhatTheyHoldAndReportFailure) {
  TempDir dir;
  const std::string base = (dir / "f").string();
  SPointsArchiver archiver(base);
  PointSeries d, s, t, u;
  float top = -1;
  // With no file at all, both calls report failure.
  EXPECT_FALSE(archiver.load(d, s, t, u));
  EXPECT_FALSE(archiver.exists(top));

  // directions and speeds are the sizes load leaves in d and s, and exists depends only on the
  // first block: "3\n100\t1\n200\t2\n" stops after two of its three pairs, yet its first block
  // holds two heights, so exists is true.
  struct Case {
    const char *text;
    std::size_t directions, speeds;
    bool exists;
  } cases[] = {
      {"2\n100\t1\n200\t2\n1\n300\t3\n", 2, 1, true}, // ends after the second block
      {"3\n100\t1\n200\t2\n", 2, 0, true},            // the first block is short
      {"1\n100\tabc\n0\n0\n0\n", 0, 0, false},        // a value that is no number
      {"1\n100\tnan\n0\n0\n0\n", 0, 0, false},
      {"1\n1e39\t1\n0\n0\n0\n", 0, 0, false}, // outside the float range
      {"99999999999\n100\t1\n", 1, 0, true},  // a huge count reads what is there
      {"-3\n0\n0\n0\n", 0, 0, false},
      {"", 0, 0, false},
  };
  for (const auto &c : cases) {
    writeBytes(base + ".SPoints", c.text);
    // d and s are reused across cases, and load reassigns them each time, so the sizes reflect
    // only the current file.
    EXPECT_FALSE(archiver.load(d, s, t, u)) << c.text;
    EXPECT_EQ(d.heights.size(), c.directions) << c.text;
    EXPECT_EQ(s.heights.size(), c.speeds) << c.text;
    EXPECT_EQ(archiver.exists(top), c.exists) << c.text;
  }
}

TEST(SPointsArchiver, AnEmptyWindDirectionBlockMeansNothingIsStored) {
  TempDir dir;
  const std::string base = (dir / "f").string();
  SPointsArchiver archiver(base);
  archiver.save(PointSeries{}, PointSeries{{100}, {5}}, PointSeries{{100}, {10}}, PointSeries{{100}, {50}});
  float top = -1;
  // An empty wind-direction block gives no top, and top keeps its previous value.
  EXPECT_FALSE(archiver.exists(top));
  EXPECT_EQ(top, -1);
  PointSeries d, s, t, u;
  EXPECT_TRUE(archiver.load(d, s, t, u)); // the file itself is whole
}

TEST(SPointsArchiver, SelectionsRoundTripThroughTheFile) {
  TempDir dir;
  const std::string base = (dir / "f").string();
  const std::vector<float> h{100, 600, 1100, 1600, 2100};
  const std::vector<float> v{10, 20, 5, 30, 25};
  SignificantPoints d(h, v, {50000}, {1}, {}), s(h, v, {50000}, {1}, {}), t(h, v, {50000}, {1}, {}),
      u(h, v, {50000}, {1}, {});
  // Only d gets an explicit selection; s, t and u keep whatever selection the constructor gave
  // them.
  d.setSelection({100, 2100}, {10, 25});
  SPointsArchiver archiver(base);
  archiver.save(d, s, t, u);

  SignificantPoints d2(h, v, {50000}, {1}, {}), s2 = d2, t2 = d2, u2 = d2;
  // Cleared so the check shows the loaded selection rather than an initial one.
  d2.setSelection({}, {});
  ASSERT_TRUE(archiver.load(d2, s2, t2, u2));
  EXPECT_EQ(d2.selectedHeights(), (std::vector<float>{100, 2100}));
  EXPECT_EQ(d2.selectedValues(), (std::vector<float>{10, 25}));
  // The unchanged selection also survives the round trip.
  EXPECT_EQ(s2.selectedHeights(), s.selectedHeights());
  float top = 0;
  EXPECT_TRUE(archiver.exists(top));
  // The top is the last selected wind-direction height.
  EXPECT_EQ(top, 2100);
}
