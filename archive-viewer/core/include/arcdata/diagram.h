#pragma once
// The soundings of the aerological diagram: every level with pressure,
// temperature, dew point and wind, from a BUFR file, from the record files
// of a flight at full resolution, or from its table's levels.
#include "arcdata/bufr_soundings.h"
#include "arcdata/flight_plot.h"
#include "arcdata/records.h"
#include "thermo/indices.h"

#include <string>
#include <vector>

namespace arcdata {

// The table's levels with a pressure and a temperature; "ТР" rows are
// tropopauses, "МВ" rows maximum winds.
DiagramSounding diagramFromTable(const Tae3Table &table);
// Every level of a BUFR sounding with a pressure.
DiagramSounding diagramFromBufr(const BufrSounding &sounding);
// Replaces the table's temperature and humidity levels by every telemetry
// record whose height the coordinates give inside the table's heights: the
// pressure of each is the table's, interpolated linearly in ln p against
// height, and the wind the table's interpolated in components. Nothing
// changes without coordinates or records inside the table.
void refineWithRecords(DiagramSounding &sounding, const std::vector<TuRecord> &telemetry,
                       const std::vector<CrdRecord> &coordinates);

// The profile the indices are computed on.
thermo::Sounding thermoSounding(const DiagramSounding &sounding);

} // namespace arcdata
