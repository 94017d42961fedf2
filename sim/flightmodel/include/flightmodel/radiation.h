#pragma once
// The sun heats a sonde's temperature sensor above the air around it. The
// model's sensor is the kind the station's processor corrects for: the same
// excess, by height and sun elevation, that its correction table removes.

namespace flightmodel {

// Excess of the sensor over the air, K, at `height` m above sea level with the
// sun `sunElevation` degrees above the horizon. Nothing below −6° (the night);
// heights outside 0…43 km take the nearest end of the table.
double sensorHeating(double height, double sunElevation);

} // namespace flightmodel
