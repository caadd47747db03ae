#include "framework/core/fixed_point_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/format.h"

namespace pelorim {

std::string FixedPointText(double value, int decimals) {
    if (!std::isfinite(value)) return engine::ToText(value);
    decimals = std::clamp(decimals, 0, 99);
    // "d.dddddddddddddde+XX": the 15 significant digits and the decimal exponent.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    std::string digits;
    digits += buf[0];
    digits.append(buf + 2, 14);
    int exponent = std::atoi(buf + 17);
    // Digits from the first significant one that stay: the integer digits plus the decimals.
    int keep = exponent + 1 + decimals;
    std::string kept;  // the result's digits, without the point, with `decimals` at the end
    if (keep < 0) {
        kept = "0";
    } else {
        bool roundUp = keep < 15 && digits[static_cast<size_t>(keep)] >= '5';
        kept = digits.substr(0, static_cast<size_t>(std::min(keep, 15)));
        kept.append(static_cast<size_t>(std::max(keep - 15, 0)), '0');
        if (roundUp) {
            int i = static_cast<int>(kept.size()) - 1;
            while (i >= 0 && kept[static_cast<size_t>(i)] == '9')
                kept[static_cast<size_t>(i--)] = '0';
            if (i >= 0)
                ++kept[static_cast<size_t>(i)];
            else
                kept.insert(kept.begin(), '1');
        }
    }
    // Leading zeros so that at least one integer digit stands before the decimals.
    if (kept.size() < static_cast<size_t>(decimals) + 1)
        kept.insert(0, static_cast<size_t>(decimals) + 1 - kept.size(), '0');
    std::string out = kept.substr(0, kept.size() - static_cast<size_t>(decimals));
    if (decimals > 0) out += "." + kept.substr(kept.size() - static_cast<size_t>(decimals));
    bool zero = kept.find_first_not_of('0') == std::string::npos;
    if (value < 0 && !zero) out.insert(out.begin(), '-');
    return out;
}

}  // namespace pelorim
