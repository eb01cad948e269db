#include "core/computaz.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

// Tables of these sizes are searched along fixed probe sequences: start index and first step.
constexpr std::uint16_t kProbe16Start = 7;
constexpr std::uint16_t kProbe16Step = 4;
constexpr std::uint16_t kProbe32Start = 15;
constexpr std::uint16_t kProbe32Step = 8;

// Equal breakpoints always resolve to the first of their run.
template <typename T>
std::uint16_t FirstEqual(const T* table, std::uint16_t k) {
  while (k > 0 && table[k - 1] == table[k]) --k;
  return k;
}

template <typename T>
void Hit(std::uint16_t& lo, std::uint16_t& hi, const T* table, std::uint16_t k) {
  lo = hi = FirstEqual(table, k);
}

// Walks down a complete search tree laid over the table; the leaf is compared once more. The
// ends were checked before, so table[0] < x < table[last] and the pair stays inside the table.
// A leaf's neighbours are the ancestors where the walk last turned (or the table ends), so
// table[lo] < x < table[hi] holds for the pair even in an unsorted table.
template <typename T>
void ProbeFixed(std::uint16_t& lo, std::uint16_t& hi, T x, const T* table, std::uint16_t start,
                std::uint16_t firstStep) {
  std::uint16_t i = start;
  for (std::uint16_t step = firstStep; step > 0; step /= 2) {
    if (x == table[i]) return Hit(lo, hi, table, i);
    i = static_cast<std::uint16_t>(x < table[i] ? i - step : i + step);
  }
  if (x == table[i]) return Hit(lo, hi, table, i);
  lo = static_cast<std::uint16_t>(x < table[i] ? i - 1 : i);
  hi = static_cast<std::uint16_t>(lo + 1);
}

template <typename T>
void Bisect(std::uint16_t& lo, std::uint16_t& hi, T x, const T* table, std::uint16_t n) {
  std::uint16_t low = 0;
  std::uint16_t high = n - 1;
  unsigned span = n;
  while (span > 1) {
    std::uint16_t mid = static_cast<std::uint16_t>(span / 2 + low);
    if (x == table[mid]) return Hit(lo, hi, table, mid);
    if (x > table[mid]) {
      low = mid;
    } else {
      high = mid;
    }
    span = high - low;
  }
  lo = low;
  hi = high;
}

template <typename T>
void Search(std::uint16_t& lo, std::uint16_t& hi, T x, const T* table, std::uint16_t n) {
  if (n == 0 || x <= table[0]) {
    lo = hi = 0;
  } else if (x >= table[n - 1]) {
    Hit(lo, hi, table, static_cast<std::uint16_t>(n - 1));
  } else if (n == 16) {
    ProbeFixed(lo, hi, x, table, kProbe16Start, kProbe16Step);
  } else if (n == 32) {
    ProbeFixed(lo, hi, x, table, kProbe32Start, kProbe32Step);
  } else {
    Bisect(lo, hi, x, table, n);
  }
}

// Nearest integer, halves away from zero.
double RoundHalfAway(double q) {
  return std::trunc(q < 0 ? q - 0.5 : q + 0.5);
}

// The multi-dimensional results round their quotient after holding it as a 32-bit float.
double RoundViaFloat(double q) {
  return RoundHalfAway(static_cast<float>(q));
}

// One axis of an interpolation: the bracketing indices, their distance and the argument's
// distances from the lower (b) and the upper (a) breakpoint.
struct Axis {
  std::uint16_t l;
  std::uint16_t h;
  std::int32_t d;
  std::int32_t b;
  std::int32_t a;
};

Axis SearchAxis(std::int16_t arg, const std::int16_t* breakpoints, std::uint16_t n) {
  Axis axis{};
  SearchS16(axis.l, axis.h, arg, breakpoints, n);
  axis.d = breakpoints[axis.h] - breakpoints[axis.l];
  axis.b = arg - breakpoints[axis.l];
  axis.a = breakpoints[axis.h] - arg;
  return axis;
}

// Integer mean of two values: (a + b + 1) / 2, truncated toward zero. It stands in for a
// division by a zero breakpoint distance, which the search never produces: an open pair always
// has table[lo] < x < table[hi].
std::int32_t Mean2(std::int32_t a, std::int32_t b) {
  return (a + b + 1) / 2;
}

// Along one open axis between the values at its lower and upper breakpoint.
std::int32_t Along(std::int32_t lower, std::int32_t upper, const Axis& axis) {
  if (axis.d == 0) return Mean2(upper, lower);
  std::int64_t num = static_cast<std::int64_t>(upper - lower) * axis.b;
  return static_cast<std::int32_t>(lower + RoundViaFloat(static_cast<double>(num) / axis.d));
}

// Both axes open. The zero-distance forms only guard the divisions, as Mean2 does.
std::int32_t Across(std::int32_t cLL, std::int32_t cHL, std::int32_t cLH, std::int32_t cHH,
                    const Axis& ax, const Axis& ay) {
  std::int64_t num;
  std::int64_t den;
  if (ax.d == 0 && ay.d == 0) {
    std::int32_t s = cHH + cHL + cLH + cLL;
    return s < 0 ? (s - 2) / 4 : (s + 2) / 4;
  } else if (ax.d == 0) {
    num = static_cast<std::int64_t>(cHH + cLH) * ay.b + static_cast<std::int64_t>(cHL + cLL) * ay.a;
    den = 2 * static_cast<std::int64_t>(ay.d);
  } else if (ay.d == 0) {
    num = static_cast<std::int64_t>(cHH + cHL) * ax.b + static_cast<std::int64_t>(cLH + cLL) * ax.a;
    den = 2 * static_cast<std::int64_t>(ax.d);
  } else {
    num = ay.b * (static_cast<std::int64_t>(cHH) * ax.b + static_cast<std::int64_t>(cLH) * ax.a) +
          ay.a * (static_cast<std::int64_t>(cHL) * ax.b + static_cast<std::int64_t>(cLL) * ax.a);
    den = static_cast<std::int64_t>(ax.d) * ay.d;
  }
  return static_cast<std::int32_t>(
      RoundViaFloat(static_cast<double>(num) / static_cast<double>(den)));
}

// A closed axis of the three-dimensional interpolation weighs both (equal) ends alike.
void EqualWeightsWhenClosed(Axis& axis) {
  if (axis.d != 0) return;
  axis.d = 2;
  axis.a = 1;
  axis.b = 1;
}

}  // namespace

void SearchS16(std::uint16_t& lo, std::uint16_t& hi, std::int16_t x, const std::int16_t* table,
               std::uint16_t n) {
  Search(lo, hi, x, table, n);
}

void SearchU16(std::uint16_t& lo, std::uint16_t& hi, std::uint16_t x, const std::uint16_t* table,
               std::uint16_t n) {
  Search(lo, hi, x, table, n);
}

void CercaIntervallo(std::uint16_t& lo, std::uint16_t& hi, std::uint16_t x,
                     const std::uint16_t* table, std::uint16_t n, std::uint8_t isSigned) {
  if (isSigned != 0) {
    // int16 and uint16 may alias each other; the bits are only read as the other type.
    SearchS16(lo, hi, static_cast<std::int16_t>(x), reinterpret_cast<const std::int16_t*>(table),
              n);
  } else {
    SearchU16(lo, hi, x, table, n);
  }
}

std::uint16_t GetNearest_S16(std::int16_t x, const std::int16_t* table, std::uint16_t n) {
  if (n == 0) return 0;
  std::uint16_t lo;
  std::uint16_t hi;
  SearchS16(lo, hi, x, table, n);
  if (lo == hi) return lo;
  return (x - table[lo]) < (table[hi] - x) ? lo : hi;
}

std::int32_t Interp1D(std::int16_t x, const std::int16_t* breakpoints, const std::int16_t* values,
                      std::uint16_t n) {
  if (n == 0) return 0;
  Axis ax = SearchAxis(x, breakpoints, n);
  if (ax.l == ax.h) return values[ax.l];
  if (ax.d == 0) return Mean2(values[ax.h], values[ax.l]);
  // Unlike the multi-dimensional ones, this quotient is rounded in full double precision.
  std::int64_t num = static_cast<std::int64_t>(values[ax.h] - values[ax.l]) * ax.b;
  return static_cast<std::int32_t>(values[ax.l] + RoundHalfAway(static_cast<double>(num) / ax.d));
}

std::int32_t Interp2D(std::int16_t x, std::int16_t y, const std::int16_t* breakpointsX,
                      const std::int16_t* breakpointsY, std::uint16_t nX, std::uint16_t nY,
                      const std::int16_t* values) {
  if (nX == 0 || nY == 0) return 0;
  Axis ax = SearchAxis(x, breakpointsX, nX);
  Axis ay = SearchAxis(y, breakpointsY, nY);
  auto at = [&](std::uint16_t ix, std::uint16_t iy) -> std::int32_t {
    return values[static_cast<std::size_t>(iy) * nX + ix];
  };
  std::int32_t cLL = at(ax.l, ay.l);
  std::int32_t cHL = at(ax.h, ay.l);
  std::int32_t cLH = at(ax.l, ay.h);
  std::int32_t cHH = at(ax.h, ay.h);
  bool closedX = ax.l == ax.h;
  bool closedY = ay.l == ay.h;
  if (closedX && closedY) return cLL;
  if (closedX) return Along(cLL, cLH, ay);
  if (closedY) return Along(cLL, cHL, ax);
  return Across(cLL, cHL, cLH, cHH, ax, ay);
}

std::int32_t Interp3D(std::int16_t x, std::int16_t y, std::int16_t z,
                      const std::int16_t* breakpointsX, const std::int16_t* breakpointsY,
                      const std::int16_t* breakpointsZ, std::uint16_t nX, std::uint16_t nY,
                      std::uint16_t nZ, const std::int16_t* values) {
  if (nX == 0 || nY == 0 || nZ == 0) return 0;
  Axis ax = SearchAxis(x, breakpointsX, nX);
  Axis ay = SearchAxis(y, breakpointsY, nY);
  Axis az = SearchAxis(z, breakpointsZ, nZ);
  EqualWeightsWhenClosed(ax);
  EqualWeightsWhenClosed(ay);
  EqualWeightsWhenClosed(az);

  float wBB = static_cast<float>(static_cast<std::int64_t>(ax.b) * ay.b);
  float wBA = static_cast<float>(static_cast<std::int64_t>(ax.b) * ay.a);
  float wAB = static_cast<float>(static_cast<std::int64_t>(ax.a) * ay.b);
  float wAA = static_cast<float>(static_cast<std::int64_t>(ax.a) * ay.a);
  std::size_t plane = static_cast<std::size_t>(nX) * nY;
  auto sum = [&](std::uint16_t iz) -> float {
    const std::int16_t* v = values + iz * plane;
    auto at = [&](std::uint16_t ix, std::uint16_t iy) -> float {
      return v[static_cast<std::size_t>(iy) * nX + ix];
    };
    return wBB * at(ax.h, ay.h) + wAB * at(ax.l, ay.h) + wBA * at(ax.h, ay.l) +
           wAA * at(ax.l, ay.l);
  };
  float num = static_cast<float>(az.b) * sum(az.h) + static_cast<float>(az.a) * sum(az.l);
  float den = static_cast<float>(static_cast<std::int64_t>(ax.d) * ay.d * az.d);
  return static_cast<std::int32_t>(RoundViaFloat(num / den));
}
