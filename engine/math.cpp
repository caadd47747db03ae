#include "engine/math.h"

namespace engine {

namespace {
constexpr float kDeg2Rad = 3.14159265358979f / 180.0f;
constexpr float kRad2Deg = 180.0f / 3.14159265358979f;

float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    return r;
}
}  // namespace

Quaternion Quaternion::Euler(float ex, float ey, float ez) {
    float cx = std::cos(ex * kDeg2Rad * 0.5f), sx = std::sin(ex * kDeg2Rad * 0.5f);
    float cy = std::cos(ey * kDeg2Rad * 0.5f), sy = std::sin(ey * kDeg2Rad * 0.5f);
    float cz = std::cos(ez * kDeg2Rad * 0.5f), sz = std::sin(ez * kDeg2Rad * 0.5f);
    Quaternion qx{sx, 0, 0, cx}, qy{0, sy, 0, cy}, qz{0, 0, sz, cz};
    return qy * qx * qz;
}

Vector3 Quaternion::EulerAngles() const {
    // Inverse of Euler(): rotation order Z, X, Y.
    float sinx = 2 * (w * x - y * z);
    float ex;
    float ey;
    float ez;
    if (std::fabs(sinx) >= 0.9999f) {
        ex = std::copysign(90.0f, sinx);
        ey = std::atan2(2 * (w * y - x * z), 1 - 2 * (y * y + z * z)) * kRad2Deg;
        ez = 0;
        if (sinx > 0) ey = std::atan2(-2 * (x * z - w * y), 1 - 2 * (y * y + z * z)) * kRad2Deg;
    } else {
        ex = std::asin(sinx) * kRad2Deg;
        ey = std::atan2(2 * (x * z + w * y), 1 - 2 * (x * x + y * y)) * kRad2Deg;
        ez = std::atan2(2 * (x * y + w * z), 1 - 2 * (x * x + z * z)) * kRad2Deg;
    }
    return {Wrap360(ex), Wrap360(ey), Wrap360(ez)};
}

}  // namespace engine
