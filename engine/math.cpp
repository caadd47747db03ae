#include "engine/math.h"

namespace engine {

namespace {
constexpr float kRadPerDeg = 3.14159265358979f / 180.0f;
constexpr float kDegPerRad = 180.0f / 3.14159265358979f;

float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    return r;
}
}  // namespace

Quaternion Quaternion::Euler(float ex, float ey, float ez) {
    float cx = std::cos(ex * kRadPerDeg * 0.5f), sx = std::sin(ex * kRadPerDeg * 0.5f);
    float cy = std::cos(ey * kRadPerDeg * 0.5f), sy = std::sin(ey * kRadPerDeg * 0.5f);
    float cz = std::cos(ez * kRadPerDeg * 0.5f), sz = std::sin(ez * kRadPerDeg * 0.5f);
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
        ey = std::atan2(2 * (w * y - x * z), 1 - 2 * (y * y + z * z)) * kDegPerRad;
        ez = 0;
        if (sinx > 0) ey = std::atan2(-2 * (x * z - w * y), 1 - 2 * (y * y + z * z)) * kDegPerRad;
    } else {
        ex = std::asin(sinx) * kDegPerRad;
        ey = std::atan2(2 * (x * z + w * y), 1 - 2 * (x * x + y * y)) * kDegPerRad;
        ez = std::atan2(2 * (x * y + w * z), 1 - 2 * (x * x + z * z)) * kDegPerRad;
    }
    return {Wrap360(ex), Wrap360(ey), Wrap360(ez)};
}

}  // namespace engine
