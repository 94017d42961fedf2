#pragma once
// Printing a telegram: its lines in the chosen font inside a frame of 10 % of
// the page on every side, as the document "Telegramm".
#include <QFont>
#include <QRect>
#include <string>
#include <vector>

class QPrinter;

namespace zuf {

// The printable frame of a page of the given size (integer arithmetic).
QRect telegramPageFrame(const QRect &page);

// False when the printer cannot be started.
bool printTelegram(QPrinter &printer, const std::vector<std::string> &lines, const QFont &font);

} // namespace zuf
