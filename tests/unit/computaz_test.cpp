// Interval search and interpolation: known answers, and the fixed probe sequences for 16- and
// 32-entry tables against a plain linear rule on many random tables.
#include "core/computaz.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using Pair = std::pair<std::uint16_t, std::uint16_t>;

// Both indices start at 0xFFFF, so a search that leaves either one unset cannot pass for (0, 0).
Pair SearchSigned(std::int16_t x, const std::int16_t* table, std::uint16_t n) {
  Pair p{0xFFFF, 0xFFFF};
  SearchS16(p.first, p.second, x, table, n);
  return p;
}

struct SearchCase {
  std::int16_t x;
  Pair expected;
};

// On {0, 10, 10, 20} an exact hit on 10 gives the first of its run, (1, 1), and 15 lies above
// three entries, so it gives (2, 3); x at or past either end clamps to a single index.
TEST(Search, DuplicatesResolveToTheFirstOfTheirRun) {
  const std::int16_t table[] = {0, 10, 10, 20};
  const SearchCase cases[] = {{10, {1, 1}}, {20, {3, 3}}, {15, {2, 3}}, {5, {0, 1}},
                              {0, {0, 0}},  {-1, {0, 0}}, {25, {3, 3}}};
  for (const SearchCase& c : cases) {
    EXPECT_EQ(SearchSigned(c.x, table, 4), c.expected) << "x = " << c.x;
  }

  // At or past the last value the index is the first of the final run, here 1.
  const std::int16_t flatEnd[] = {0, 20, 20, 20};
  EXPECT_EQ(SearchSigned(20, flatEnd, 4), Pair(1, 1));
  EXPECT_EQ(SearchSigned(30, flatEnd, 4), Pair(1, 1));
  const std::int16_t one[] = {7};
  EXPECT_EQ(SearchSigned(3, one, 1), Pair(0, 0));
  EXPECT_EQ(SearchSigned(9, one, 1), Pair(0, 0));
  // An empty table gives (0, 0).
  EXPECT_EQ(SearchSigned(9, nullptr, 0), Pair(0, 0));
}

// The last argument of CercaIntervallo chooses signed (1) or unsigned (0) comparison of the same
// 16-bit patterns.
TEST(Search, SignednessDecidesTheOrderOfTheBits) {
  const std::uint16_t table[] = {0x0000, 0x0010, 0x0020};
  Pair p;
  CercaIntervallo(p.first, p.second, 0xFFFF, table, 3, 0);
  EXPECT_EQ(p, Pair(2, 2));  // 65535: beyond the last entry
  CercaIntervallo(p.first, p.second, 0xFFFF, table, 3, 1);
  EXPECT_EQ(p, Pair(0, 0));  // -1: below the first entry

  const std::uint16_t negatives[] = {0x8000, 0xFFFF, 0x0000, 0x7FFF};  // -32768 -1 0 32767
  CercaIntervallo(p.first, p.second, 0xFFFF, negatives, 4, 1);
  EXPECT_EQ(p, Pair(1, 1));
  // 5 lies between 0 at index 2 and 32767 at index 3; 0xFFF0 is -16, which lies between -32768 and
  // -1.
  CercaIntervallo(p.first, p.second, 0x0005, negatives, 4, 1);
  EXPECT_EQ(p, Pair(2, 3));
  CercaIntervallo(p.first, p.second, 0xFFF0, negatives, 4, 1);
  EXPECT_EQ(p, Pair(0, 1));

  const std::uint16_t high[] = {0x0001, 0x7FFF, 0x8000, 0xFFFF};
  // Compared unsigned, 0x8001 lies just above 0x8000 at index 2, so the bracket is (2, 3).
  CercaIntervallo(p.first, p.second, 0x8001, high, 4, 0);
  EXPECT_EQ(p, Pair(2, 3));
  CercaIntervallo(p.first, p.second, 0xFFFF, high, 4, 0);
  EXPECT_EQ(p, Pair(3, 3));
}

// Returns the index of the nearest entry: 5 and 15 sit halfway and go up, to 1 and 2; 4 and 14 go
// down; values out of range clamp.
TEST(GetNearest, TieGoesToTheUpperIndex) {
  const std::int16_t table[] = {0, 10, 20};
  const struct {
    std::int16_t x;
    std::uint16_t expected;
  } cases[] = {{4, 0}, {5, 1}, {25, 2}, {14, 1}, {15, 2}, {-3, 0}, {10, 1}, {20, 2}};
  for (const auto& c : cases) EXPECT_EQ(GetNearest_S16(c.x, table, 3), c.expected) << c.x;
  EXPECT_EQ(GetNearest_S16(5, nullptr, 0), 0);
}

// The rounded part is the step from the lower breakpoint's value. So 15 gives 100 + round(-3.5) =
// 100 - 4 = 96, not round(96.5) = 97, and 14 gives 100 + round(-2.8) = 97. Past either end the end
// value comes back.
TEST(Interp1D, RoundsHalvesAwayFromZero) {
  const std::int16_t bp[] = {0, 10, 20};
  const std::int16_t values[] = {0, 100, 93};
  const struct {
    std::int16_t x;
    std::int32_t expected;
  } cases[] = {{15, 96}, {-5, 0}, {25, 93}, {0, 0}, {10, 100}, {20, 93}, {5, 50}, {14, 97}};
  for (const auto& c : cases) EXPECT_EQ(Interp1D(c.x, bp, values, 3), c.expected) << c.x;

  const std::int16_t bpDown[] = {0, 10};
  const std::int16_t falling[] = {0, -5};
  EXPECT_EQ(Interp1D(1, bpDown, falling, 2), -1);  // -0.5
  EXPECT_EQ(Interp1D(3, bpDown, falling, 2), -2);  // -1.5
  EXPECT_EQ(Interp1D(4, bpDown, falling, 2), -2);  // -2.0

  // With a duplicated breakpoint, 10 takes index 1's value, 40, and 15 interpolates over the
  // bracket (2, 3): 60 + 20 * 5 / 10 = 70.
  const std::int16_t runs[] = {0, 10, 10, 20};
  const std::int16_t runValues[] = {0, 40, 60, 80};
  EXPECT_EQ(Interp1D(10, runs, runValues, 4), 40);
  EXPECT_EQ(Interp1D(15, runs, runValues, 4), 70);

  EXPECT_EQ(Interp1D(5, nullptr, nullptr, 0), 0);
}

// X = Y = 0, 10 with x fastest: v(0,0) = 0, v(1,0) = 10, v(0,1) = 20, v(1,1) = 30.
TEST(Interp2D, CornersEdgesAndInside) {
  // Each axis clamps, so (-5, 25) reads v(0, 1) = 20. Inside, (2, 9) gives 0.2 * 10 + 0.9 * 20 =
  // 20, and (3, 10) on the top edge gives 20 + 0.3 * 10 = 23.
  const std::int16_t bp[] = {0, 10};
  const std::int16_t values[] = {0, 10, 20, 30};
  const struct {
    std::int16_t x, y;
    std::int32_t expected;
  } cases[] = {{5, 5, 15},   {-5, 25, 20}, {3, 10, 23}, {10, 3, 16}, {0, 0, 0},
               {10, 10, 30}, {7, 0, 7},    {0, 7, 14},  {2, 9, 20}};
  for (const auto& c : cases) {
    EXPECT_EQ(Interp2D(c.x, c.y, bp, bp, 2, 2, values), c.expected) << c.x << "," << c.y;
  }

  // Three columns, two rows.
  const std::int16_t bpX[] = {0, 10, 20};
  const std::int16_t bpY[] = {0, 100};
  // Row y = 0 holds 1, 2, 3 and row y = 100 holds 4, 5, 6; at (10, 50) the column values 2 and 5
  // average to 3.5, which rounds up to 4.
  const std::int16_t grid[] = {1, 2, 3, 4, 5, 6};
  EXPECT_EQ(Interp2D(20, 0, bpX, bpY, 3, 2, grid), 3);
  EXPECT_EQ(Interp2D(0, 100, bpX, bpY, 3, 2, grid), 4);
  EXPECT_EQ(Interp2D(20, 100, bpX, bpY, 3, 2, grid), 6);
  EXPECT_EQ(Interp2D(10, 50, bpX, bpY, 3, 2, grid), 4);  // 3.5
  EXPECT_EQ(Interp2D(15, 50, bpX, bpY, 3, 2, grid), 4);  // 4.0

  // A zero count on either axis gives 0.
  EXPECT_EQ(Interp2D(1, 1, nullptr, bp, 0, 2, nullptr), 0);
  EXPECT_EQ(Interp2D(1, 1, bp, nullptr, 2, 0, nullptr), 0);
}

// The one-dimensional quotient is rounded in double precision; the two-dimensional one is first
// held as a 32-bit float. 60000 * 4221 / 65535 = 3864.49988..., which as a float is 3864.5.
TEST(Interp2D, QuotientIsHeldAsAFloat) {
  const std::int16_t bp[] = {-32768, 32767};
  const std::int16_t values[] = {-30000, 30000};
  const std::int16_t single[] = {0};
  // Both start from -30000 with the step 3864.4998.... Rounded in double it adds 3864, giving
  // -26136; held as the float 3864.5 it rounds to 3865, giving -26135.
  EXPECT_EQ(Interp1D(-28547, bp, values, 2), -26136);
  EXPECT_EQ(Interp2D(-28547, 0, bp, single, 2, 1, values), -26135);
}

// Values ix + 10 * iy + 100 * iz on X = Y = Z = 0, 10.
TEST(Interp3D, CornersAndInside) {
  // Values are laid out with x fastest, then y, then z; (5, 5, 5) is 0.5 + 5 + 50 = 55.5, which
  // rounds to 56.
  const std::int16_t bp[] = {0, 10};
  const std::int16_t values[] = {0, 1, 10, 11, 100, 101, 110, 111};
  std::int16_t negated[8];
  for (int i = 0; i < 8; ++i) negated[i] = static_cast<std::int16_t>(-values[i]);
  const struct {
    std::int16_t x, y, z;
    std::int32_t expected;
  } cases[] = {{5, 5, 5, 56}, {10, 0, 10, 101}, {0, 10, 0, 10}, {-5, 20, 20, 110}, {5, 0, 0, 1},
               {0, 5, 0, 5},  {0, 0, 5, 50},    {2, 8, 3, 38},  {10, 10, 10, 111}};
  // Running each case on the negated table checks that rounding is symmetric about zero: -55.5
  // must become -56.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + "," + std::to_string(c.z));
    EXPECT_EQ(Interp3D(c.x, c.y, c.z, bp, bp, bp, 2, 2, 2, values), c.expected);
    EXPECT_EQ(Interp3D(c.x, c.y, c.z, bp, bp, bp, 2, 2, 2, negated), -c.expected);
  }
  // A zero count on z gives 0.
  EXPECT_EQ(Interp3D(1, 1, 1, bp, bp, nullptr, 2, 2, 0, nullptr), 0);
}

// The weights and sums are single-precision floats: on this case the rounding of the float sum
// gives -10634 where exact arithmetic gives -10633.
TEST(Interp3D, SinglePrecisionArithmetic) {
  const std::int16_t bpX[] = {-5617, -2551};
  const std::int16_t bpY[] = {-26785, 18282};
  const std::int16_t bpZ[] = {-21543, 4404};
  const std::int16_t values[] = {-15512, 8542, -620, -27012, -22861, -11670, 20445, -18667};
  EXPECT_EQ(Interp3D(-3417, -614, -9064, bpX, bpY, bpZ, 2, 2, 2, values), -10634);
}

// A linear function sampled at the breakpoints comes back exactly everywhere inside the tables
// (and at the clamped point outside), which pins down both the weights and the value layout.
TEST(Interp, LinearFunctionsAreReproduced) {
  // The duplicate 7 in bpY makes an empty interval, and the x, y and z probes reach past both ends
  // of every axis, so clamping is exercised too.
  const std::int16_t bpX[] = {-20, -5, 0, 12, 40};
  const std::int16_t bpY[] = {0, 7, 7, 30};
  const std::int16_t bpZ[] = {-10, 10, 15};
  constexpr int nX = 5, nY = 4, nZ = 3;
  auto f = [](int x, int y, int z) { return 3 * x - 2 * y + z; };
  auto clamp = [](int v, const std::int16_t* bp, int n) {
    return std::clamp<int>(v, bp[0], bp[n - 1]);
  };
  // The table is filled in the layout the interpolators read, iz * nX * nY + iy * nX + ix; every
  // value fits in int16, ranging from -130 to 135.
  std::int16_t values[nX * nY * nZ];
  for (int iz = 0; iz < nZ; ++iz) {
    for (int iy = 0; iy < nY; ++iy) {
      for (int ix = 0; ix < nX; ++ix) {
        values[iz * nX * nY + iy * nX + ix] =
            static_cast<std::int16_t>(f(bpX[ix], bpY[iy], bpZ[iz]));
      }
    }
  }
  for (int x = -25; x <= 45; x += 2) {
    for (int y = -3; y <= 33; y += 3) {
      int cx = clamp(x, bpX, nX);
      int cy = clamp(y, bpY, nY);
      auto sx = static_cast<std::int16_t>(x);
      auto sy = static_cast<std::int16_t>(y);
      // The first z plane holds f(x, y, -10).
      ASSERT_EQ(Interp2D(sx, sy, bpX, bpY, nX, nY, values), f(cx, cy, -10)) << x << "," << y;
      for (int z = -12; z <= 17; z += 5) {
        ASSERT_EQ(Interp3D(sx, sy, static_cast<std::int16_t>(z), bpX, bpY, bpZ, nX, nY, nZ, values),
                  f(cx, cy, clamp(z, bpZ, nZ)))
            << x << "," << y << "," << z;
      }
    }
  }
}

// The rule the search must follow, written as plainly as possible.
template <typename T>
Pair Reference(T x, const std::vector<T>& t) {
  // first gives the index of a value's first occurrence. An x strictly between entries takes the
  // count of entries below it as the upper index, so 15 in {0, 10, 10, 20} gives (2, 3).
  auto first = [&](T v) {
    return static_cast<std::uint16_t>(std::find(t.begin(), t.end(), v) - t.begin());
  };
  if (x <= t.front()) return {0, 0};
  if (x >= t.back()) return {first(t.back()), first(t.back())};
  if (std::find(t.begin(), t.end(), x) != t.end()) return {first(x), first(x)};
  auto below =
      static_cast<std::uint16_t>(std::count_if(t.begin(), t.end(), [&](T v) { return v < x; }));
  return {static_cast<std::uint16_t>(below - 1), below};
}

// Runs the typed search, then CercaIntervallo on the same bits with the matching signedness flag.
// A disagreement records a failure, but the typed result is still returned for the comparison with
// the reference.
template <typename T>
Pair Search(T x, const std::vector<T>& t) {
  Pair p{0xFFFF, 0xFFFF};
  if constexpr (std::is_signed_v<T>) {
    SearchS16(p.first, p.second, x, t.data(), static_cast<std::uint16_t>(t.size()));
  } else {
    SearchU16(p.first, p.second, x, t.data(), static_cast<std::uint16_t>(t.size()));
  }
  // The same bits through the common entry point must agree.
  Pair q{0xFFFF, 0xFFFF};
  CercaIntervallo(q.first, q.second, static_cast<std::uint16_t>(x),
                  reinterpret_cast<const std::uint16_t*>(t.data()),
                  static_cast<std::uint16_t>(t.size()), std::is_signed_v<T> ? 1 : 0);
  EXPECT_EQ(p, q);
  return p;
}

// Sorted tables over few distinct values (many duplicates) or over the whole range.
template <typename T>
std::vector<T> RandomSortedTable(std::mt19937& rng, std::size_t n) {
  using Limits = std::numeric_limits<T>;
  // One int distribution covers the whole range of either type, since 0 to 65535 fits in int.
  std::uniform_int_distribution<int> whole(Limits::min(), Limits::max());
  // Draws one to six levels. Half the tables take every entry from these levels, giving long
  // duplicate runs, and the other half draw from the whole range.
  std::vector<T> levels(1 + rng() % 6);
  for (T& level : levels) level = static_cast<T>(whole(rng));
  bool fewValues = rng() % 2 == 0;
  std::vector<T> t(n);
  for (T& v : t) v = static_cast<T>(fewValues ? levels[rng() % levels.size()] : whole(rng));
  std::sort(t.begin(), t.end());
  return t;
}

// Each entry, its neighbours, the type's ends and random values.
template <typename T>
std::vector<T> Probes(std::mt19937& rng, const std::vector<T>& t) {
  using Limits = std::numeric_limits<T>;
  std::vector<T> xs{Limits::min(), Limits::max()};
  for (T v : t) {
    xs.push_back(v);
    // The guards keep the neighbours from wrapping around at the ends of the type.
    if (v != Limits::min()) xs.push_back(static_cast<T>(v - 1));
    if (v != Limits::max()) xs.push_back(static_cast<T>(v + 1));
  }
  std::uniform_int_distribution<int> whole(Limits::min(), Limits::max());
  for (int i = 0; i < 40; ++i) xs.push_back(static_cast<T>(whole(rng)));
  return xs;
}

template <typename T>
void CheckAgainstReference(std::size_t n, int tables) {
  // The seed depends on n, so each size gets its own tables and a failure reproduces run after
  // run.
  std::mt19937 rng(static_cast<std::uint32_t>(1234 + n));
  for (int k = 0; k < tables; ++k) {
    std::vector<T> t = RandomSortedTable<T>(rng, n);
    for (T x : Probes(rng, t)) {
      Pair got = Search(x, t);
      Pair want = Reference(x, t);
      ASSERT_EQ(got, want) << "n " << n << " table " << k << " x " << x;
    }
  }
}

// The parameter is the table length.
class SearchProperty : public testing::TestWithParam<std::size_t> {};

TEST_P(SearchProperty, SignedMatchesTheLinearRule) {
  CheckAgainstReference<std::int16_t>(GetParam(), 400);
}

TEST_P(SearchProperty, UnsignedMatchesTheLinearRule) {
  CheckAgainstReference<std::uint16_t>(GetParam(), 400);
}

// 16 and 32 take the fixed probe sequences; the neighbours and a few others bisect.
INSTANTIATE_TEST_SUITE_P(Sizes, SearchProperty,
                         testing::Values(16, 32, 1, 2, 3, 15, 17, 31, 33, 100));

// On an unsorted table an open pair still brackets x strictly, so no interpolation ever divides
// by a zero breakpoint distance and no result leaves the range of the values.
TEST(Search, UnsortedTablesStillGiveAStrictBracket) {
  std::mt19937 rng(99);
  // Breakpoints lie in -40..40 and probes in -45..45, so every probe sweep crosses both ends;
  // values are multiples of 800 up to 32000 in magnitude, which stays inside int16.
  std::uniform_int_distribution<int> some(-40, 40);
  for (std::size_t n : {16u, 32u, 5u, 20u}) {
    for (int k = 0; k < 300; ++k) {
      std::vector<std::int16_t> t(n);
      std::vector<std::int16_t> v(n);
      for (auto& e : t) e = static_cast<std::int16_t>(some(rng));
      for (auto& e : v) e = static_cast<std::int16_t>(some(rng) * 800);
      auto [vMin, vMax] = std::minmax_element(v.begin(), v.end());
      for (int x = -45; x <= 45; ++x) {
        auto sx = static_cast<std::int16_t>(x);
        Pair p = SearchSigned(sx, t.data(), static_cast<std::uint16_t>(n));
        // The upper index must lie inside the table even when the table is unsorted.
        ASSERT_LT(p.second, n);
        // A closed pair (first equal to second) needs no further check; an open pair must have
        // adjacent indices with t[first] < x < t[second].
        if (p.first != p.second) {
          ASSERT_EQ(p.second, p.first + 1);
          ASSERT_LT(t[p.first], x);
          ASSERT_LT(x, t[p.second]);
        }
        // The interpolated result must stay between the smallest and largest value.
        std::int32_t r = Interp1D(sx, t.data(), v.data(), static_cast<std::uint16_t>(n));
        ASSERT_GE(r, *vMin);
        ASSERT_LE(r, *vMax);
      }
    }
  }
}

}  // namespace
