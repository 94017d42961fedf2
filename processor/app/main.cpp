// ZufProcessor. "BASE KIND" makes a telegram in the step dialog, "KN4Heads"
// edits the KN-4 header texts; "--batch BASE KIND [--archive]" makes a
// telegram without a window and prints it ("BUFR": the sounding's BUFR
// report, "INDICES": the stability index table, "CSV": every level); "--accept-all BASE KIND" is the
// station's "BASE KIND" run as an operator accepting every step would do it: made, archived next to the
// flight, printed, and no window left waiting.
#include "app/bufr_batch.h"
#include "app/processor_command_line.h"
#include "app/processor_entry.h"
#include "app/thermo_batch.h"
#include "platform/package_version.h"
#include "telegrams/batch.h"
#include "telegrams/plain_telegram_kinds.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

// What --help prints: the station's three forms of the command line, then the batch mode.
std::string usage(const std::string &program) {
  return "Использование: " + program +
         " БАЗА ВИД          телеграмма по полёту в окне шагов\n"
         "       " +
         program +
         " KN4Heads          заголовки телеграммы КН-4\n"
         "       " +
         program +
         " --accept-all БАЗА ВИД  телеграмма без окна, как если бы оператор всё принял\n"
         "       " +
         program + " --help | --version\n" + zuf::batchUsage(program) +
         "  --unattended  на каждый вопрос окна отвечает кнопка по умолчанию (в стандартный поток ошибок)\n";
}

} // namespace

int main(int argc, char **argv) {
  if (platform::printVersionIfAsked(argc, argv, "ZufProcessor")) {
    return 0;
  }
  const std::string program = argc > 0 ? argv[0] : "ZufProcessor";
  const std::vector<std::string> words(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (words.size() == 1 && (words.front() == "--help" || words.front() == "-h")) {
    std::cout << usage(std::filesystem::path(program).filename().string());
    return 0;
  }
  if (!words.empty() && words.front() == "--batch") {
    const auto request = zuf::parseBatchArguments({words.begin() + 1, words.end()});
    if (!request) {
      std::cerr << zuf::batchUsage(program);
      return zuf::kBatchUsage;
    }
    if (request->kind == zuf::kBufrKind || request->kind == zuf::kBufr052Kind) {
      return zuf::runBufrBatch(*request, std::cout, std::cerr);
    }
    if (request->kind == zuf::kIndicesKind || request->kind == zuf::kCsvKind) {
      return zuf::runThermoBatch(*request, std::cout, std::cerr);
    }
    auto kinds = zuf::standardTelegramKinds();
    zuf::registerPlainCreators(kinds);
    zuf::registerArchives(kinds);
    return zuf::runBatch(*request, kinds, zuf::loadKn4Headers(), std::cout, std::cerr);
  }
  const zuf::ProcessorCommandLine line = zuf::splitProcessorCommandLine(words);
  if (line.has("--accept-all")) {
    if (line.words.size() != 2) {
      std::cerr << "usage: " << program << " --accept-all БАЗА ВИД\n";
      return zuf::kBatchUsage;
    }
    auto kinds = zuf::standardTelegramKinds();
    zuf::registerPlainCreators(kinds);
    zuf::registerArchives(kinds);
    const zuf::BatchRequest request{line.words[0], line.words[1], true};
    return zuf::runBatch(request, kinds, zuf::loadKn4Headers(), std::cout, std::cerr);
  }
  return zuf::runProcessorWindows(argc, argv, line);
}
