/*
 * Implements the quaternion operations that need trigonometry or a square root. Angles come in and
 * go out in degrees, while the work is done in radians on half angles. Rotate and the Euler
 * readers assume unit length, which the builders here provide.
 */
#include "runtime/core/Math.h"

namespace rt {

Quat Quat::FromEuler(float xDeg, float yDeg, float zDeg) {
    Quat qx = AngleAxis(xDeg, {1, 0, 0});
    Quat qy = AngleAxis(yDeg, {0, 1, 0});
    Quat qz = AngleAxis(zDeg, {0, 0, 1});
    return (qy * qx * qz).Normalized();
}

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
    float len = axis.Length();
    // An axis with almost no length has no direction, so the result is the identity; otherwise
    // dividing by `len` lets callers pass an unnormalised axis.
    if (len < 1e-9f) return {};
    float h = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(h) / len;
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(h)};
}

float Quat::EulerZ() const {
    // z angle of the rotation's effect on the x axis, projected onto the plane.
    Vec3 xAxis = Rotate({1, 0, 0});
    float deg = std::atan2(xAxis.y, xAxis.x) * kRad2Deg;
    if (deg < 0) deg += 360.0f;
    // Adding 360 to a tiny negative angle can round to exactly 360, which must read as 0.
    if (deg >= 360.0f) deg -= 360.0f;
    return deg;
}

Vec3 Quat::EulerAngles() const {
    // Decomposition matching FromEuler (z, then x, then y).
    float sinx = 2.0f * (w * x - y * z);
    // Rounding can push this just past 1, where asin would return NaN.
    sinx = std::clamp(sinx, -1.0f, 1.0f);
    float ex = std::asin(sinx);
    float ey = std::atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y));
    float ez = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z));
    auto wrap = [](float r) {
        float d = r * kRad2Deg;
        if (d < 0) d += 360.0f;
        return d;
    };
    return {wrap(ex), wrap(ey), wrap(ez)};
}

Vec3 Quat::Rotate(Vec3 v) const {
    Vec3 u{x, y, z};
    Vec3 t = Vec3::Cross(u, v) * 2.0f;
    return v + t * w + Vec3::Cross(u, t);
}

Quat Quat::Normalized() const {
    float l = std::sqrt(x * x + y * y + z * z + w * w);
    if (l < 1e-9f) return {};
    return {x / l, y / l, z / l, w / l};
}

Quat Quat::Slerp(Quat a, Quat b, float t) {
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // A quaternion and its negation are the same rotation, so flipping `b` takes the shorter way:
    // from 0 to 350 degrees about z turns back 10.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Nearly equal inputs make `s` approach zero below, so they are blended linearly and
    // renormalised instead.
    if (d > 0.9995f) {
        Quat r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
        return r.Normalized();
    }
    float th = std::acos(d);
    float s = std::sin(th);
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

} // namespace rt
