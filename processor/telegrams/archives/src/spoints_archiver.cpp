/*
 * Saves four height-value series as a count line followed by tab-separated pairs, and reads them
 * back with a tolerant word parser. parse fills the blocks in order and stops at the first bad
 * word, keeping what it read so far. load hands that partial result to the caller even when it
 * reports failure, while exists needs only the first block. The SignificantPoints overloads
 * convert selections to series and apply a load only when it was complete.
 */
#include "telegrams/spoints_archiver.h"

#include "engine/significant_points.h"
#include "platform/readfile.h"
#include "telegrams/archive_file.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <locale>
#include <sstream>

namespace zuf {

namespace {

// Whitespace-separated words of the file, read one at a time.
class Words {
public:
  explicit Words(const std::string &text) : text_(text) {}

  bool next(std::string &word) {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) {
      ++pos_;
    }
    if (pos_ == text_.size()) {
      return false;
    }
    const std::size_t start = pos_;
    while (pos_ < text_.size() && !std::isspace(static_cast<unsigned char>(text_[pos_]))) {
      ++pos_;
    }
    word = text_.substr(start, pos_ - start);
    return true;
  }

private:
  // Only a reference is held, so the text must outlive the Words object.
  const std::string &text_;
  std::size_t pos_ = 0;
};

bool parseCount(const std::string &word, long long &n) {
  errno = 0;
  char *end = nullptr;
  n = std::strtoll(word.c_str(), &end, 10);
  // The whole word must be consumed, an out-of-range value sets errno, and negatives are refused:
  // "99999999999" passes, "-3" does not.
  return errno == 0 && end != word.c_str() && *end == '\0' && n >= 0;
}

// A decimal number with optional sign, fraction and exponent; a decimal comma
// is taken as a point. Infinities and NaN are refused.
bool parseNumber(std::string word, float &v) {
  for (char &c : word) {
    if (c == ',') {
      c = '.';
    }
  }
  // The character check turns away words such as "nan" or "inf" before the stream could read them.
  for (char c : word) {
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '+' || c == '-' || c == 'e' ||
          c == 'E')) {
      return false;
    }
  }
  std::istringstream in(word);
  in.imbue(std::locale::classic());
  double d = 0;
  in >> d;
  // peek must reach the end, so trailing characters fail; the 3.4e38 bound keeps the value inside
  // the float range, so "1e39" is refused while "-1." gives -1.
  if (in.fail() || in.peek() != std::char_traits<char>::eof() || !std::isfinite(d) || std::fabs(d) > 3.4e38) {
    return false;
  }
  v = static_cast<float>(d);
  return true;
}

std::string numberText(float v) {
  // None of the quantities (m, degrees, m/s, °C, %) carries a fourth decimal;
  // a value that rounds to zero there is arithmetic noise (a surface height of
  // -9.09495e-10) and is written as the zero it is, never as "-0".
  if (std::fabs(v) < 5e-5f) {
    // This also turns -0.0f into a plain 0.
    v = 0.0f;
  }
  std::ostringstream out;
  out.imbue(std::locale::classic());
  // For example, 1234.567 comes out as "1234.57".
  out << v; // the general format with 6 significant digits
  return out.str();
}

} // namespace

SPointsArchiver::SPointsArchiver(const std::string &base) : fileName_(base + ".SPoints") {}

bool SPointsArchiver::parse(const std::string &text, PointSeries (&blocks)[4]) {
  // Cleared first so that after a failed parse the blocks hold only what this text supplied.
  for (auto &b : blocks) {
    b.heights.clear();
    b.values.clear();
  }
  Words words(text);
  std::string word;
  for (auto &b : blocks) {
    long long n = 0;
    if (!words.next(word) || !parseCount(word, n)) {
      return false;
    }
    for (long long i = 0; i < n; ++i) {
      float h = 0, v = 0;
      // A pair is pushed only when both numbers parsed, so heights and values stay equally long.
      if (!words.next(word) || !parseNumber(word, h) || !words.next(word) || !parseNumber(word, v)) {
        return false;
      }
      b.heights.push_back(h);
      b.values.push_back(v);
    }
  }
  return true;
}

void SPointsArchiver::save(const PointSeries &direction, const PointSeries &speed,
                           const PointSeries &temperature, const PointSeries &humidity) {
  std::vector<std::string> lines;
  for (const PointSeries *b : {&direction, &speed, &temperature, &humidity}) {
    // Unequal lengths are cut to the shorter one.
    const std::size_t n = std::min(b->heights.size(), b->values.size());
    lines.push_back(std::to_string(n));
    for (std::size_t i = 0; i < n; ++i) {
      lines.push_back(numberText(b->heights[i]) + "\t" + numberText(b->values[i]));
    }
  }
  writeArchiveLines(fileName_, lines);
}

bool SPointsArchiver::load(PointSeries &direction, PointSeries &speed, PointSeries &temperature,
                           PointSeries &humidity) {
  PointSeries blocks[4];
  bool complete = false;
  if (const platform::FileRead file = platform::readWholeFile(fileName_)) {
    complete = parse(file.bytes, blocks);
  }
  // Assigned even when parsing failed or the file was unreadable, so the outputs hold the partial
  // or empty result.
  direction = std::move(blocks[0]);
  speed = std::move(blocks[1]);
  temperature = std::move(blocks[2]);
  humidity = std::move(blocks[3]);
  return complete;
}

bool SPointsArchiver::exists(float &top) {
  const platform::FileRead file = platform::readWholeFile(fileName_);
  if (!file) {
    return false;
  }
  PointSeries blocks[4];
  parse(file.bytes, blocks); // the first block may be whole even when a later one is not
  if (blocks[0].heights.empty()) {
    return false;
  }
  top = blocks[0].heights.back();
  return true;
}

void SPointsArchiver::save(const SignificantPoints &direction, const SignificantPoints &speed,
                           const SignificantPoints &temperature, const SignificantPoints &humidity) {
  auto series = [](const SignificantPoints &s) {
    return PointSeries{s.selectedHeights(), s.selectedValues()};
  };
  save(series(direction), series(speed), series(temperature), series(humidity));
}

bool SPointsArchiver::load(SignificantPoints &direction, SignificantPoints &speed,
                           SignificantPoints &temperature, SignificantPoints &humidity) {
  PointSeries d, s, t, u;
  // A partial read changes none of the selections.
  if (!load(d, s, t, u)) {
    return false;
  }
  direction.setSelection(std::move(d.heights), std::move(d.values));
  speed.setSelection(std::move(s.heights), std::move(s.values));
  temperature.setSelection(std::move(t.heights), std::move(t.values));
  humidity.setSelection(std::move(u.heights), std::move(u.values));
  return true;
}

} // namespace zuf
