#include "telegrams/batch.h"

#include "engine/exceptions.h"
#include "engine/flight_data_collector.h"
#include "engine/flight_reader.h"
#include "telegrams/memory_data_out_server.h"
#include "telegrams/wrap.h"

#include <ostream>

namespace zuf {

std::optional<BatchRequest> parseBatchArguments(const std::vector<std::string> &words) {
  BatchRequest request;
  std::vector<std::string> positional;
  for (const std::string &w : words) {
    if (w == "--archive" && !request.archive) {
      request.archive = true;
    } else if (!w.empty() && w.rfind("--", 0) != 0) {
      positional.push_back(w);
    } else {
      return std::nullopt;
    }
  }
  if (positional.size() != 2) {
    return std::nullopt;
  }
  request.base = positional[0];
  request.kind = positional[1];
  return request;
}

std::string batchUsage(const std::string &program) {
  return "Использование: " + program +
         " --batch БАЗА ВИД [--archive]\n"
         "  БАЗА  путь к файлам полёта без расширения (.crd, .tu, .info)\n"
         "  ВИД   PreGroundLayer, LayerTelegramm, RawDataTelegramm, KN4TelegrammAB,\n"
         "        KN4TelegrammCD, KN4Telegramm, TAE3Telegramm или all;\n"
         "        BUFR — сводка BUFR, шаблон 3 09 057 (байты; с --archive в файл БАЗА.bufr)\n"
         "        BUFR052 — то же в шаблоне 3 09 052 (с --archive в файл БАЗА.052.bufr)\n"
         "        INDICES — индексы устойчивости (с --archive и в файл БАЗА.indices.txt)\n"
         "        CSV — все уровни зондирования (с --archive и в файл БАЗА.csv)\n";
}

namespace {

// Generates one kind; the lines are written only when everything asked for succeeded.
int runKind(const TelegramKind &kind, const TelegramRun &run, bool archive, bool withTitle, std::ostream &out,
            std::ostream &err) {
  if (!kind.makeCreator) {
    err << "Телеграмма " << kind.name << " пока не поддерживается пакетным режимом\n";
    return kBatchNotAvailable;
  }
  if (archive && !kind.archive) {
    err << "Архивирование телеграммы " << kind.name << " пока не поддерживается пакетным режимом\n";
    return kBatchNotAvailable;
  }
  try {
    const std::unique_ptr<TelegrammCreator> creator = kind.makeCreator(run);
    MemoryDataOutServer sink;
    creator->createTelegramm(sink);
    std::vector<std::string> lines = wrapLines(sink.lines());
    // The sink ends each part with a fresh line; an empty last line carries nothing.
    if (!lines.empty() && lines.back().empty()) {
      lines.pop_back();
    }
    if (archive) {
      std::string error;
      if (!kind.archive(run, *creator, lines, error)) {
        err << error << "\n";
        return kBatchComputationFailed;
      }
    }
    if (withTitle) {
      out << kind.title << launchDateText(run.collector.info()) << "\n";
    }
    for (const std::string &line : lines) {
      out << line << "\n";
    }
  } catch (const std::exception &e) {
    err << "Ошибка АП \"Зуф\": " << kind.name << ": " << e.what() << "\n";
    return kBatchComputationFailed;
  }
  return kBatchOk;
}

} // namespace

bool readBatchFlight(const BatchRequest &request, FlightDataCollector &collector, std::ostream &err,
                     int &exitCode) {
  const std::string base = request.base.string();
  std::string why;
  switch (readFlight(collector, base + ".crd", base + ".tu", base + ".info", why)) {
  case FlightReadStatus::Ok:
    return true;
  case FlightReadStatus::Missing:
    err << "Не найдены входные файлы\n";
    exitCode = kBatchInputError;
    return false;
  case FlightReadStatus::Bad:
    break;
  }
  err << why << "\n";
  exitCode = kBatchBadFlight;
  return false;
}

int runBatch(const BatchRequest &request, const TelegramKinds &kinds, const Kn4Headers &headers,
             std::ostream &out, std::ostream &err) {
  FlightDataCollector collector;
  if (int code = kBatchOk; !readBatchFlight(request, collector, err, code)) {
    return code;
  }
  const TelegramRun run{request.base, collector, headers};
  if (request.kind == "all") {
    int result = kBatchOk;
    bool first = true;
    for (const TelegramKind &kind : kinds.all()) {
      if (!kind.makeCreator) {
        err << "Телеграмма " << kind.name << " пока не поддерживается пакетным режимом\n";
        continue;
      }
      if (!first) {
        out << "\n";
      }
      first = false;
      const int code = runKind(kind, run, request.archive, true, out, err);
      if (code != kBatchOk) {
        result = code;
      }
    }
    return result;
  }
  const TelegramKind *kind = kinds.find(request.kind);
  if (!kind) {
    err << "Неизвестное название телеграммы\n";
    return kBatchInputError;
  }
  return runKind(*kind, run, request.archive, false, out, err);
}

} // namespace zuf
