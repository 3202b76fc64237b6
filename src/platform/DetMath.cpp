#include "platform/DetMath.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace engine::DetMath {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kHalfPi = 1.57079632679489661923;
constexpr double kSixthPi = 0.52359877559829887308;
constexpr double kSqrt3 = 1.73205080756887729353;
constexpr double kTanTwelfthPi = 0.26794919243112270647; // 2 - sqrt(3)

// 2/pi in binary, 32 bits a word, most significant first (384 bits: enough for any float).
constexpr std::uint32_t kTwoOverPi[] = {0xA2F9836E, 0x4E441529, 0xFC2757D1, 0xF534DDC0,
                                        0xDB629599, 0x3C439041, 0xFE5163AB, 0xDEBBC561,
                                        0xB7246E3A, 0x424DD2E0, 0x06492EEA, 0x09D1921C};

// Taylor series on |r| <= pi/4: the first dropped term is about 1e-19 of the result.
double SinKernel(double r) {
    const double r2 = r * r;
    double p = 1.0 / 355687428096000.0; // 1/17!
    p = p * r2 - 1.0 / 1307674368000.0; // 1/15!
    p = p * r2 + 1.0 / 6227020800.0;    // 1/13!
    p = p * r2 - 1.0 / 39916800.0;      // 1/11!
    p = p * r2 + 1.0 / 362880.0;        // 1/9!
    p = p * r2 - 1.0 / 5040.0;          // 1/7!
    p = p * r2 + 1.0 / 120.0;           // 1/5!
    p = p * r2 - 1.0 / 6.0;             // 1/3!
    return r + r * r2 * p;
}

double CosKernel(double r) {
    const double r2 = r * r;
    double p = -1.0 / 6402373705728000.0; // 1/18!
    p = p * r2 + 1.0 / 20922789888000.0;  // 1/16!
    p = p * r2 - 1.0 / 87178291200.0;     // 1/14!
    p = p * r2 + 1.0 / 479001600.0;       // 1/12!
    p = p * r2 - 1.0 / 3628800.0;         // 1/10!
    p = p * r2 + 1.0 / 40320.0;           // 1/8!
    p = p * r2 - 1.0 / 720.0;             // 1/6!
    p = p * r2 + 1.0 / 24.0;              // 1/4!
    return 1.0 - 0.5 * r2 + r2 * r2 * p;
}

// Adds value * 2^shift into a 192-bit fixed-point accumulator (six words, least significant
// first), modulo 2^192; bits below 2^0 are dropped.
void AddShifted(std::uint32_t acc[6], std::uint64_t value, int shift) {
    if (shift < 0) {
        if (shift <= -64) return;
        value >>= -shift;
        shift = 0;
    }
    const int word = shift / 32;
    const int bit = shift % 32;
    // value << bit spans up to three words.
    std::uint32_t parts[3] = {static_cast<std::uint32_t>(value << bit),
                              static_cast<std::uint32_t>((value << bit) >> 32),
                              static_cast<std::uint32_t>(bit == 0 ? 0 : value >> (64 - bit))};
    std::uint64_t carry = 0;
    for (int i = word; i < 6; ++i) {
        const std::uint64_t add = (i - word < 3) ? parts[i - word] : 0;
        if (add == 0 && carry == 0 && i - word >= 3) break;
        const std::uint64_t sum = static_cast<std::uint64_t>(acc[i]) + add + carry;
        acc[i] = static_cast<std::uint32_t>(sum);
        carry = sum >> 32;
    }
}

// Reduces a finite |x| >= 0 to r in [-pi/4, pi/4] and the quadrant q (mod 4), x = r + q pi/2.
// Exact to well below a double's rounding for every float: x = m 2^e is multiplied by 2/pi
// held to 384 bits, keeping the two integer bits and 160 fraction bits.
double Reduce(float ax, int& quadrant) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &ax, sizeof bits);
    const int biased = static_cast<int>(bits >> 23);
    std::uint64_t m = bits & 0x7FFFFF;
    int e = 0;
    if (biased == 0) {
        e = -149; // subnormal
    } else {
        m |= 0x800000;
        e = biased - 150;
    }
    // x * 2/pi = sum over words i of m * w[i] * 2^(e - 32 (i + 1)); the fixed point has its
    // binary point at bit 160.
    std::uint32_t acc[6] = {};
    for (int i = 0; i < 12; ++i) {
        const int shift = e - 32 * (i + 1) + 160;
        if (shift >= 162) continue; // a multiple of 4: no effect on the quadrant or fraction
        if (shift <= -64) break;
        AddShifted(acc, m * kTwoOverPi[i], shift);
    }
    quadrant = static_cast<int>(acc[5] & 3);
    acc[5] = 0;
    // The fraction f in [0, 1) is acc / 2^160; past one half it stands for f - 1 of the next
    // quadrant, so r lands in [-pi/4, pi/4].
    bool negative = false;
    if (acc[4] & 0x80000000u) {
        quadrant = (quadrant + 1) & 3;
        negative = true;
        // 2^160 - acc: two's complement over five words.
        std::uint64_t borrow = 1;
        for (int i = 0; i < 5; ++i) {
            const std::uint64_t v = static_cast<std::uint64_t>(static_cast<std::uint32_t>(~acc[i])) + borrow;
            acc[i] = static_cast<std::uint32_t>(v);
            borrow = v >> 32;
        }
    }
    int top = 4;
    while (top >= 0 && acc[top] == 0)
        --top;
    if (top < 0) return 0.0;
    // Three words from the top word down carry at least 65 significant bits.
    double f = 0.0;
    for (int i = top; i >= 0 && i > top - 3; --i)
        f = f * 4294967296.0 + static_cast<double>(acc[i]);
    const int low = top - 2 > 0 ? top - 2 : 0;
    f = std::ldexp(f, 32 * low - 160);
    const double r = f * kHalfPi;
    return negative ? -r : r;
}

// atan(t) for t >= 0 (t may be infinite).
double AtanPositive(double t) {
    bool inverted = false;
    if (t > 1.0) {
        t = 1.0 / t;
        inverted = true;
    }
    // atan(t) = pi/6 + atan((t sqrt3 - 1) / (t + sqrt3)) brings t under tan(pi/12).
    bool shifted = false;
    if (t > kTanTwelfthPi) {
        t = (t * kSqrt3 - 1.0) / (t + kSqrt3);
        shifted = true;
    }
    // Taylor series on |t| <= 0.268: the first dropped term, t^33/33, is below 1e-20.
    const double t2 = t * t;
    double p = 1.0 / 31.0;
    for (int k = 29; k >= 1; k -= 2)
        p = p * -t2 + 1.0 / static_cast<double>(k);
    double a = t * p;
    if (shifted) a += kSixthPi;
    if (inverted) a = kHalfPi - a;
    return a;
}

double Atan2Double(double y, double x) {
    if (std::isnan(x) || std::isnan(y)) return std::numeric_limits<double>::quiet_NaN();
    const bool yNegative = std::signbit(y);
    const bool xNegative = std::signbit(x);
    double a = 0.0;
    if (y == 0.0) {
        a = xNegative ? kPi : 0.0;
    } else if (x == 0.0) {
        a = kHalfPi;
    } else if (std::isinf(x)) {
        a = std::isinf(y) ? (xNegative ? 3.0 * kPi / 4.0 : kPi / 4.0) : (xNegative ? kPi : 0.0);
    } else if (std::isinf(y)) {
        a = kHalfPi;
    } else {
        a = AtanPositive(std::fabs(y) / std::fabs(x));
        if (xNegative) a = kPi - a;
    }
    return yNegative ? -a : a;
}

} // namespace

float Sin(float x) {
    if (!std::isfinite(x)) return std::numeric_limits<float>::quiet_NaN();
    const float ax = std::fabs(x);
    double s = 0.0;
    if (ax <= 0.785398f) {
        s = SinKernel(static_cast<double>(ax));
    } else {
        int q = 0;
        const double r = Reduce(ax, q);
        switch (q) {
        case 0:
            s = SinKernel(r);
            break;
        case 1:
            s = CosKernel(r);
            break;
        case 2:
            s = -SinKernel(r);
            break;
        default:
            s = -CosKernel(r);
            break;
        }
    }
    return static_cast<float>(std::signbit(x) ? -s : s);
}

float Cos(float x) {
    if (!std::isfinite(x)) return std::numeric_limits<float>::quiet_NaN();
    const float ax = std::fabs(x);
    if (ax <= 0.785398f) return static_cast<float>(CosKernel(static_cast<double>(ax)));
    int q = 0;
    const double r = Reduce(ax, q);
    double c = 0.0;
    switch (q) {
    case 0:
        c = CosKernel(r);
        break;
    case 1:
        c = -SinKernel(r);
        break;
    case 2:
        c = -CosKernel(r);
        break;
    default:
        c = SinKernel(r);
        break;
    }
    return static_cast<float>(c);
}

void SinCos(float x, float& sine, float& cosine) {
    if (!std::isfinite(x)) {
        sine = cosine = std::numeric_limits<float>::quiet_NaN();
        return;
    }
    // The same reduction and kernels as Sin and Cos, shared.
    const float ax = std::fabs(x);
    double s = 0.0, c = 0.0;
    if (ax <= 0.785398f) {
        s = SinKernel(static_cast<double>(ax));
        c = CosKernel(static_cast<double>(ax));
    } else {
        int q = 0;
        const double r = Reduce(ax, q);
        const double sr = SinKernel(r), cr = CosKernel(r);
        switch (q) {
        case 0:
            s = sr;
            c = cr;
            break;
        case 1:
            s = cr;
            c = -sr;
            break;
        case 2:
            s = -sr;
            c = -cr;
            break;
        default:
            s = -cr;
            c = sr;
            break;
        }
    }
    sine = static_cast<float>(std::signbit(x) ? -s : s);
    cosine = static_cast<float>(c);
}

float Asin(float x) {
    if (!(std::fabs(x) <= 1.0f)) return std::numeric_limits<float>::quiet_NaN();
    const double d = static_cast<double>(x);
    // (1 - d)(1 + d) keeps its digits near |x| = 1 where 1 - d*d would cancel.
    return static_cast<float>(Atan2Double(d, std::sqrt((1.0 - d) * (1.0 + d))));
}

float Acos(float x) {
    if (!(std::fabs(x) <= 1.0f)) return std::numeric_limits<float>::quiet_NaN();
    const double d = static_cast<double>(x);
    return static_cast<float>(Atan2Double(std::sqrt((1.0 - d) * (1.0 + d)), d));
}

float Atan2(float y, float x) {
    return static_cast<float>(Atan2Double(static_cast<double>(y), static_cast<double>(x)));
}

glm::quat AngleAxis(float radians, const glm::vec3& axis) {
    float s, c;
    SinCos(radians * 0.5f, s, c);
    return glm::quat(c, axis.x * s, axis.y * s, axis.z * s);
}

glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t) {
    glm::quat z = b;
    float cosTheta = glm::dot(a, b);
    if (cosTheta < 0.0f) {
        z = -b;
        cosTheta = -cosTheta;
    }
    // Nearly the same rotation: sin(theta) would vanish, and a blend is as good.
    if (cosTheta > 1.0f - std::numeric_limits<float>::epsilon()) {
        return glm::quat(a.w + t * (z.w - a.w), a.x + t * (z.x - a.x), a.y + t * (z.y - a.y),
                         a.z + t * (z.z - a.z));
    }
    const float angle = Acos(cosTheta);
    const float wa = Sin((1.0f - t) * angle);
    const float wb = Sin(t * angle);
    const float s = Sin(angle);
    return (wa * a + wb * z) / s;
}

} // namespace engine::DetMath
