#pragma once
// How the significant-points step merges the operator's edits and the archived
// selection with freshly generated points. A KN-4 run stands for parts A and B
// (up to 100 hPa), parts C and D (above it) or the whole sounding; a run of
// one half leaves the other half of every selection as it found it.
#include "engine/point_series.h"
#include "engine/significant_points.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace zuf {

// The creator's kind bits.
inline constexpr int kPartsAB = 1;
inline constexpr int kPartsCD = 2;

// Whether a stored selection whose top point is storedTop reaches above
// 100 hPa (h100, the height of 100 hPa, when the sounding got there).
bool storedReachesAbove100(float storedTop, std::optional<double> h100);

// Whether a stored selection serves this run: a C,D run needs one that
// reaches above 100 hPa, and generates its points otherwise.
bool storedPointsServe(int kind, float storedTop, std::optional<double> h100);

// Puts a stored block onto the measured profile: each point takes the height
// and value of the profile point at its height (within a relative 1e-5).
// False when the block is empty, its columns differ in length, or a point is
// not on the profile; the selection then has to be generated anew.
bool fitToProfile(PointSeries &stored, const std::vector<float> &heights, const std::vector<float> &values);

// A new generation: the set becomes the automatic selection again, except
// that a run of one half keeps the other half of what the set held, joined
// at 100 hPa.
void regenerate(SignificantPoints &set, const SignificantPoints &automatic, int kind,
                std::optional<double> h100);

// Which part of a selection a run shows and edits.
enum class ShownPart { All, Nothing, UpTo100, Above100 };
ShownPart shownPart(int kind, std::optional<double> h100);

// The height where an A,B or C,D run's edits meet the other half: 100 hPa,
// or for A,B without it the top of the temperature profile. Nothing for the
// whole sounding, or when there is no such height.
std::optional<double> editBoundary(int kind, std::optional<double> h100,
                                   const std::vector<float> &temperatureHeights);

// Leaving the step: the points the operator saw and edited replace the set's
// half they stand for. A whole-sounding run takes them as they are; a run of
// one half without a boundary leaves the set alone.
void takeEdits(SignificantPoints &set, const PointSeries &edited, int kind, std::optional<double> boundary);

// Whether storing must first ask before writing over the stored selection:
// whenever there is one, except for a C,D run over one that ends below
// 100 hPa (that one only completes it).
bool asksBeforeOverwriting(int kind, bool stored, float storedTop, std::optional<double> h100);

// What goes into the archive: the set, but an A,B run that writes no stored
// selection over stores only its points up to 100 hPa.
PointSeries archivedPart(const SignificantPoints &set, int kind, std::optional<double> h100,
                         bool overwriting);

// Whether the point at `index` of a selection (heights ascending) may not be
// removed: the first and the last always; with h100 also the last point at
// or below it and the first above it, where the two halves meet.
bool isProtectedPoint(const std::vector<float> &heights, std::size_t index, std::optional<double> h100);

} // namespace zuf
