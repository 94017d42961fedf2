#pragma once
// Printing a telegram: its lines in the chosen font inside a frame of 10 % of
// the page on every side, as the document "Telegramm".
#include <QFont>
#include <QRect>
#include <functional>
#include <string>
#include <vector>

class QPainter;
class QPaintDevice;
class QPrinter;

namespace zuf {

// The printable frame of a page of the given size (integer arithmetic).
QRect telegramPageFrame(const QRect &page);

// Lays the lines out for pages of the frame's size on device; paints page by
// page into painter (each page's frame at frame), calling newPage between
// pages. Returns the number of pages.
int paintTelegramPages(QPainter &painter, QPaintDevice &device, const QRect &frame,
                       const std::vector<std::string> &lines, const QFont &font,
                       const std::function<void()> &newPage);

// False when the printer cannot be started.
bool printTelegram(QPrinter &printer, const std::vector<std::string> &lines, const QFont &font);

} // namespace zuf
