#include "telegrams/telegram_kinds.h"

#include "engine/flight_data_collector.h"
#include "platform/registry.h"
#include "platform/textfile.h"
#include "telegrams/kn4_telegramm_creator.h"

#include <algorithm>
#include <utility>

namespace zuf {

void TelegramKinds::add(TelegramKind kind) {
  auto same =
      std::find_if(kinds_.begin(), kinds_.end(), [&](const TelegramKind &k) { return k.name == kind.name; });
  if (same != kinds_.end()) {
    *same = std::move(kind);
  } else {
    kinds_.push_back(std::move(kind));
  }
}

const TelegramKind *TelegramKinds::find(std::string_view name) const {
  auto it = std::find_if(kinds_.begin(), kinds_.end(), [&](const TelegramKind &k) { return k.name == name; });
  return it == kinds_.end() ? nullptr : &*it;
}

TelegramKind *TelegramKinds::find(std::string_view name) {
  return const_cast<TelegramKind *>(std::as_const(*this).find(name));
}

void registerKn4Kinds(TelegramKinds &kinds) {
  const std::string kn4 = "Создание телеграммы КН-4 ";
  const struct {
    const char *name;
    std::string title;
    std::uint8_t kind;
  } parts[] = {
      {"KN4TelegrammAB", kn4 + "частей A и B ", 1},
      {"KN4TelegrammCD", kn4 + "частей С и D ", 2}, // the Cyrillic С, as the station has always shown it
      {"KN4Telegramm", kn4, 3},
  };
  for (const auto &p : parts) {
    const std::uint8_t kind = p.kind;
    kinds.add({p.name,
               p.title + "из наблюдений от ",
               [kind](const TelegramRun &run) -> std::unique_ptr<TelegrammCreator> {
                 return std::make_unique<KN4TelegrammCreator>(
                     std::make_unique<ProfilesAnalyser>(run.collector), kind, run.headers.a, run.headers.b,
                     run.headers.c, run.headers.d);
               },
               {}});
  }
}

TelegramKinds standardTelegramKinds() {
  TelegramKinds kinds;
  // The dispatcher's order; kinds without a creator yet are listed so that they are known names.
  kinds.add({"PreGroundLayer", "Телеграмма ПРИЗЕМНЫЙ СЛОЙ из наблюдений от ", {}, {}});
  kinds.add({"LayerTelegramm", "Телеграмма СЛОЙ из наблюдений от ", {}, {}});
  kinds.add({"RawDataTelegramm", "Телеграмма ИСХОДНЫЕ ДАННЫЕ из наблюдений от ", {}, {}});
  registerKn4Kinds(kinds);
  kinds.add({"TAE3Telegramm", "Создание таблицы ТАЭ-3 из наблюдений от ", {}, {}});
  return kinds;
}

std::string launchDateText(const FlightInfo &i) {
  const auto n = [](int v) { return std::to_string(v); };
  return n(i.startYear) + "\\" + n(i.startMonth) + "\\" + n(i.startDay) + "." + n(i.startMonth) + "." +
         n(i.startYear) + "-" + n(i.startHour) + "." + n(i.startMinute);
}

Kn4Headers loadKn4Headers() {
  using namespace platform::registry;
  Kn4Headers headers;
  const auto key = Key::open(Hive::CurrentUser, std::string(kProcessorKey) + kProcessorSubKey);
  if (!key) {
    return headers;
  }
  const std::pair<const char *, std::vector<std::string> *> values[] = {
      {"KN4PartAHeaderEdit", &headers.a},
      {"KN4PartBHeaderEdit", &headers.b},
      {"KN4PartCHeaderEdit", &headers.c},
      {"KN4PartDHeaderEdit", &headers.d},
  };
  for (const auto &[name, lines] : values) {
    if (const auto text = key->queryString(name, 1 << 16)) {
      *lines = platform::splitLines(*text);
    }
  }
  return headers;
}

} // namespace zuf
