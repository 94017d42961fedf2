/*
 * Prints telegram lines as plain text inside a frame inset by a tenth of the page on each side.
 * The text is split over as many pages as the text document lays out at the printer's resolution.
 */
#include "ui/telegram_printer.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPrinter>
#include <QStringList>
#include <QTextDocument>
#include <cmath>

namespace zuf {

QRect telegramPageFrame(const QRect &page) {
  const int w = page.width();
  const int h = page.height();
  // For example, a 1000 × 1400 page at the origin gives a frame from (100, 140) to (900, 1260).
  return QRect(QPoint(page.x() + w / 10, page.y() + h / 10),
               QPoint(page.x() + w * 9 / 10, page.y() + h * 9 / 10));
}

int paintTelegramPages(QPainter &painter, QPaintDevice &device, const QRect &frame,
                       const std::vector<std::string> &lines, const QFont &font,
                       const std::function<void()> &newPage) {
  QStringList text;
  for (const std::string &l : lines) {
    text << QString::fromStdString(l);
  }
  QTextDocument doc;
  // Laying the text out on the printer's device keeps page breaks in step with what is printed.
  doc.documentLayout()->setPaintDevice(&device);
  doc.setDefaultFont(font);
  doc.setDocumentMargin(0);
  doc.setPlainText(text.join('\n'));
  doc.setPageSize(frame.size());

  // At least one page is printed even for empty text.
  const int pages = std::max(1, doc.pageCount());
  for (int p = 0; p < pages; ++p) {
    if (p > 0) {
      newPage();
    }
    painter.save();
    // Shifts page p's slice of the document up into the frame and clips to it, so text from
    // neighbouring pages does not show.
    painter.translate(frame.left(), frame.top() - p * frame.height());
    const QRectF visible(0, p * frame.height(), frame.width(), frame.height());
    painter.setClipRect(visible);
    doc.drawContents(&painter, visible);
    painter.restore();
  }
  return pages;
}

bool printTelegram(QPrinter &printer, const std::vector<std::string> &lines, const QFont &font) {
  printer.setDocName("Telegramm");
  printer.setFullPage(true);
  QPainter painter;
  // setFullPage makes the frame relative to the whole sheet; false is returned when painting
  // cannot start.
  if (!painter.begin(&printer)) {
    return false;
  }
  const QRect frame = telegramPageFrame(printer.pageLayout().fullRectPixels(printer.resolution()));
  paintTelegramPages(painter, printer, frame, lines, font, [&printer] { printer.newPage(); });
  return painter.end();
}

} // namespace zuf
