/*
 * Plain value types for points, rotations and colours, plus scalar helpers, most of them small
 * enough to stay inline. Vectors and colours are combined component by component, and rotations
 * compose by quaternion multiplication and act on vectors through Rotate. Equality on the types is
 * exact, with a tolerant comparison offered for single floats only. Interpolation on the vector
 * and colour types does not limit `t`, unlike the scalar version in Mathf.
 */
#pragma once
// Small vector, quaternion and colour types shared by every runtime module.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace rt {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
    constexpr float SqrLength() const { return x * x + y * y; }
    // A vector of length 1e-6 or less becomes zero rather than being divided by a near-zero
    // length, so callers can't count on a unit result.
    Vec2 Normalized() const {
        float l = Length();
        return l > 1e-6f ? Vec2{x / l, y / l} : Vec2{};
    }
    static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    // The z component of the 3D cross product: positive when `b` lies counter-clockwise from `a`
    // with y up, so (1, 0) and (0, 1) give 1 and the swapped order gives -1.
    static constexpr float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
    static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
    // `t` is not clamped, so values outside 0 to 1 extrapolate: from 0 to 10 at 1.5 gives 15.
    static constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
};
constexpr Vec2 operator*(float s, Vec2 v) {
    return v * s;
}

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Not explicit, so a Vec2 passes wherever a Vec3 is expected and lands at z 0; going back
    // takes an explicit xy(), which drops z.
    constexpr Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vec3& operator-=(Vec3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr bool operator==(const Vec3&) const = default;
    constexpr Vec2 xy() const { return {x, y}; }
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    static constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static constexpr Vec3 Cross(Vec3 a, Vec3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
    static constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
    static constexpr Vec3 One() { return {1, 1, 1}; }
};
constexpr Vec3 operator*(float s, Vec3 v) {
    return v * s;
}

// Unit quaternion. 2D code works with the z angle only (EulerZ / FromEulerZ).
struct Quat {
    // The default is the identity rotation, not all zeros, so `Quat{}` is safe to multiply and
    // rotate with.
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // Compares components, not rotations: FromEulerZ(360) gives w near -1, which turns nothing yet
    // differs from Identity().
    constexpr bool operator==(const Quat&) const = default;
    static constexpr Quat Identity() { return {}; }
    static Quat FromEulerZ(float degrees) {
        // Quaternions store half the angle: 90 degrees gives z and w both about 0.707.
        float h = degrees * kDeg2Rad * 0.5f;
        return {0, 0, std::sin(h), std::cos(h)};
    }
    // Euler angles in degrees, applied z, then x, then y.
    static Quat FromEuler(float xDeg, float yDeg, float zDeg);
    static Quat AngleAxis(float degrees, Vec3 axis);
    // The z angle in degrees, in [0, 360).
    float EulerZ() const;
    Vec3 EulerAngles() const;
    // Order matters: in `a * b`, `b` is applied first and `a` second. The product is not
    // renormalised, so long chains of multiplications slowly drift from unit length.
    constexpr Quat operator*(Quat q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
                w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    // Negating the vector part inverts a unit quaternion only; any other length would also need
    // dividing by the squared length.
    constexpr Quat Inverse() const { return {-x, -y, -z, w}; }
    Vec3 Rotate(Vec3 v) const;
    Quat Normalized() const;
    static Quat Slerp(Quat a, Quat b, float t);
};

struct Color {
    // Defaults to opaque white, which leaves a colour unchanged when multiplied by it. Nothing
    // here limits channels to 0 to 1.
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color Lerp(Color p, Color q, float t) {
        return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
    }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

namespace Mathf {
// The upper bound is applied last, so if `lo` exceeds `hi` the result is `hi`.
inline float Clamp(float v, float lo, float hi) {
    return std::min(std::max(v, lo), hi);
}
inline float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
// Returns `target` itself once within reach, so repeated calls settle on it without overshooting:
// 0 towards 10 by 3 gives 3, 6, 9, 10. `maxDelta` must not be negative, or the value moves away.
inline float MoveTowards(float cur, float target, float maxDelta) {
    if (std::fabs(target - cur) <= maxDelta) return target;
    return cur + (target > cur ? maxDelta : -maxDelta);
}
// The tolerance is 1e-6 up to magnitude 1 and grows with the larger value beyond that: around 1000
// it is about 0.001.
inline bool Approximately(float a, float b) {
    return std::fabs(a - b) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f);
}
} // namespace Mathf

} // namespace rt
