#pragma once
// The archive of a flight's four significant-point selections (wind direction,
// wind speed, temperature, humidity), so that an operator's edits survive
// between runs: file base + ".SPoints", four blocks of a count line and then
// "height<TAB>value" lines, CP1251 text with CRLF line ends.
#include "engine/point_series.h"

#include <string>
#include <vector>

namespace zuf {

class SignificantPoints;

class SPointsArchiver {
public:
  explicit SPointsArchiver(const std::string &base);
  virtual ~SPointsArchiver() = default;

  // Writes the four blocks in the order given, replacing the file. Raises
  // ArchiveWriteError when the file cannot be written.
  virtual void save(const PointSeries &direction, const PointSeries &speed, const PointSeries &temperature,
                    const PointSeries &humidity);
  // Clears the four series and reads them back; true when all four blocks
  // were read completely. Numbers in any decimal notation are accepted.
  virtual bool load(PointSeries &direction, PointSeries &speed, PointSeries &temperature,
                    PointSeries &humidity);
  // False when the file cannot be read or its wind-direction block is empty;
  // else true, with top the last height of that block.
  virtual bool exists(float &top);

  // The same over the creator's selections: load replaces the selections only
  // when the whole file was read.
  void save(const SignificantPoints &direction, const SignificantPoints &speed,
            const SignificantPoints &temperature, const SignificantPoints &humidity);
  bool load(SignificantPoints &direction, SignificantPoints &speed, SignificantPoints &temperature,
            SignificantPoints &humidity);

  const std::string &fileName() const { return fileName_; }

  // The file's text as read, parsed into four series; the parser behind load
  // (and the fuzz target's entry). False when a block is short or a number
  // does not parse.
  static bool parse(const std::string &text, PointSeries (&blocks)[4]);

private:
  std::string fileName_;
};

} // namespace zuf
