// Fixed-point text of a number, as the number formats "f0", "f2" and "0.00" write it.
#pragma once

#include <string>

namespace pelorim {

// `decimals` digits after the point (none for 0), no digit grouping. The number is first taken
// to its 15-significant-digit decimal form and then rounded half away from zero, so 1.005 with
// two decimals gives "1.01" and 2.5 with none gives "3". A result that rounds to zero carries
// no minus sign. NaN and the infinities give "NaN", "Infinity" and "-Infinity".
std::string FixedPointText(double value, int decimals);

}  // namespace pelorim
