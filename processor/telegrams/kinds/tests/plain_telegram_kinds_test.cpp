#include "telegrams/memory_data_out_server.h"
#include "telegrams/plain_telegram_kinds.h"

#include "telegrams/batch.h"
#include "telegrams/kn4_telegramm_archiver.h"

#include "platform/textfile.h"

#include "synthetic_flight.h"
#include "testing/tempdir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

using namespace zuf;

// Every kind of the table generates and archives from one simulated flight.
TEST(PlainTelegramKinds, EveryKindGeneratesAndArchives) {
  TelegramKinds kinds = standardTelegramKinds();
  registerPlainCreators(kinds);
  registerArchives(kinds);
  synthetic::Flight f;
  f.duration = 1200;
  f.track = [](double t) { return synthetic::Position{150 + 5 * t, 6 * t, 2 * t}; };
  const FlightDataCollector collector = synthetic::collect(f);
  TempDir dir;
  const Kn4Headers headers;
  const TelegramRun run{dir / "20260115-2300", collector, headers};

  for (const TelegramKind &kind : kinds.all()) {
    SCOPED_TRACE(kind.name);
    ASSERT_TRUE(kind.makeCreator);
    ASSERT_TRUE(kind.archive);
    auto creator = kind.makeCreator(run);
    MemoryDataOutServer sink;
    creator->createTelegramm(sink);
    ASSERT_FALSE(sink.lines().empty());
    std::string error;
    EXPECT_TRUE(kind.archive(run, *creator, sink.lines(), error)) << error;
  }
  for (const char *ext : {".GLAYER", ".LAYER", ".RAWDATA", ".KN4", ".TAE3", ".SPoints"}) {
    EXPECT_TRUE(std::filesystem::exists(dir / ("20260115-2300" + std::string(ext)))) << ext;
  }
  // Parts A and B, then C and D, then all four: the file holds the four parts once.
  const auto stored = platform::readTextLines(dir / "20260115-2300.KN4");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->front().rfind("TTAA", 0), 0u);
  EXPECT_TRUE(KN4TelegrammArchiver((dir / "20260115-2300").string(), 2).exists());
}

TEST(PlainTelegramKinds, ArchiveFailureIsReportedNotThrown) {
  TelegramKinds kinds = standardTelegramKinds();
  registerPlainCreators(kinds);
  registerArchives(kinds);
  const FlightDataCollector collector = synthetic::collect(synthetic::Flight{});
  const Kn4Headers headers;
  const TelegramRun run{"/no-such-folder/flight", collector, headers};
  const TelegramKind *kind = kinds.find("LayerTelegramm");
  auto creator = kind->makeCreator(run);
  std::string error;
  EXPECT_FALSE(kind->archive(run, *creator, {"x"}, error));
  EXPECT_EQ(error, "Unable to write archive file /no-such-folder/flight.LAYER");
}
