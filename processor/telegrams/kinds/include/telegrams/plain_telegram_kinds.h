#pragma once
// Completes the table of telegram kinds with the creators of the plain-text
// products and with the archives of every kind.
#include "telegrams/telegram_kinds.h"

namespace zuf {

// The creators of "PreGroundLayer", "LayerTelegramm", "RawDataTelegramm" and
// "TAE3Telegramm", built as the window's dispatcher builds them.
void registerPlainCreators(TelegramKinds &kinds);

// The archives of all seven kinds: the telegram next to the flight's files
// and, for KN-4 and TAE-3, the four significant-point selections as the
// creator holds them.
void registerArchives(TelegramKinds &kinds);

} // namespace zuf
