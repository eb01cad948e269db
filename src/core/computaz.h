// Interval search and interpolation over tables of 16-bit breakpoints and values.
//
// A breakpoint table holds n values in non-decreasing order. A search gives (lo, hi): lo == hi
// when x lies at or beyond a table end or exactly on a breakpoint (the first of a run of equal
// breakpoints), otherwise hi == lo + 1 with table[lo] < x < table[hi].
// Value tables are row-major with x fastest: (ix, iy, iz) is at iz * nX * nY + iy * nX + ix.
// Everything here is pure and allocation-free.
#pragma once

#include <cstdint>

// Searches `x` in `table`, both taken as int16 when `isSigned` is set and as uint16 otherwise.
// An empty table gives (0, 0) without reading it.
void CercaIntervallo(std::uint16_t& lo, std::uint16_t& hi, std::uint16_t x,
                     const std::uint16_t* table, std::uint16_t n, std::uint8_t isSigned);
void SearchS16(std::uint16_t& lo, std::uint16_t& hi, std::int16_t x, const std::int16_t* table,
               std::uint16_t n);
void SearchU16(std::uint16_t& lo, std::uint16_t& hi, std::uint16_t x, const std::uint16_t* table,
               std::uint16_t n);

// Index of the breakpoint nearest to x; a tie goes to the upper index. 0 for an empty table.
std::uint16_t GetNearest_S16(std::int16_t x, const std::int16_t* table, std::uint16_t n);

// Interpolated values, rounded to the nearest integer with halves away from zero; arguments
// outside the breakpoints take the end values. Any count of 0 gives 0. Every result lies between
// the smallest and the largest value of the table.
std::int32_t Interp1D(std::int16_t x, const std::int16_t* breakpoints, const std::int16_t* values,
                      std::uint16_t n);
std::int32_t Interp2D(std::int16_t x, std::int16_t y, const std::int16_t* breakpointsX,
                      const std::int16_t* breakpointsY, std::uint16_t nX, std::uint16_t nY,
                      const std::int16_t* values);
std::int32_t Interp3D(std::int16_t x, std::int16_t y, std::int16_t z,
                      const std::int16_t* breakpointsX, const std::int16_t* breakpointsY,
                      const std::int16_t* breakpointsZ, std::uint16_t nX, std::uint16_t nY,
                      std::uint16_t nZ, const std::int16_t* values);
