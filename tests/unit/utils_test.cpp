// The common helpers: file names, byte order, the transfer checksum and fixed-width number text.
#include "core/utils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

namespace {

// Bytes a helper must not touch start out as this.
constexpr char kUntouched = '#';

struct ExtensionCase {
  const char* path;
  const char* extension;  // the text from the position GetFileExtension gives
  const char* withPrd;    // the path after SetFileExtension(path, "prd")
};

// An extension is what follows the last point of the final name, after either separator, and only
// when that is one to four characters: abcd counts, while abcde and backup do not, and a point in
// a directory never does. Without an extension, the position given is the terminating zero, and
// SetFileExtension appends .prd, reusing a bare trailing point.
const ExtensionCase kExtensionCases[] = {
    {"C:\\a\\set.old", "old", "C:\\a\\set.prd"},
    {"C:\\a\\set", "", "C:\\a\\set.prd"},
    {"C:\\a\\set.", "", "C:\\a\\set.prd"},
    {"C:\\a.b\\set", "", "C:\\a.b\\set.prd"},
    {"C:\\a\\set.backup", "", "C:\\a\\set.backup.prd"},
    {"C:\\a.b\\s", "", "C:\\a.b\\s.prd"},  // the point is followed by only 3 characters
    {"/home/t/sets/unitA.prd", "prd", "/home/t/sets/unitA.prd"},
    {"/home/t/a.b/set", "", "/home/t/a.b/set.prd"},
    {"/home/t/a.b/s", "", "/home/t/a.b/s.prd"},
    {"/home/t/sets/unitA.", "", "/home/t/sets/unitA.prd"},
    {"C:/a.b\\set", "", "C:/a.b\\set.prd"},
    {"D:\\x\\a.b/set", "", "D:\\x\\a.b/set.prd"},
    {"set.abcd", "abcd", "set.prd"},
    {"set.abcde", "", "set.abcde.prd"},
    {"a.tar.gz", "gz", "a.tar.prd"},
    {"set", "", "set.prd"},
    {"", "", ""},
};

TEST(FileExtension, FindsAndSetsTheExtension) {
  for (const ExtensionCase& c : kExtensionCases) {
    SCOPED_TRACE(c.path);
    char path[64];
    std::strcpy(path, c.path);
    char* at = GetFileExtension(path);
    EXPECT_STREQ(at, c.extension);
    // The const overload must give the same position as the call on a writable buffer.
    EXPECT_EQ(GetFileExtension(static_cast<const char*>(path)), at);

    std::memset(path, kUntouched, sizeof path);
    std::strcpy(path, c.path);
    EXPECT_EQ(SetFileExtension(path, "prd"), path);
    EXPECT_STREQ(path, c.withPrd);
    // Refilling with # lets this catch any byte written past the end of the longer of the old and
    // new paths.
    EXPECT_EQ(path[std::max(std::strlen(c.path), std::strlen(c.withPrd)) + 1], kUntouched);
  }
}

// With an empty path, nothing is appended, not even .prd.
TEST(FileExtension, EmptyPathWritesNothing) {
  char path[8];
  std::memset(path, kUntouched, sizeof path);
  path[0] = '\0';
  SetFileExtension(path, "prd");
  EXPECT_EQ(path[0], '\0');
  EXPECT_EQ(path[1], kUntouched);
}

struct SplitCase {
  const char* path;
  const char* name;
  const char* extension;
};

const SplitCase kSplitCases[] = {
    {"C:\\sets\\unitA.prd", "unitA", "prd"},
    {"C:\\sets\\unitA", "unitA", ""},
    {"C:\\sets\\", "", ""},
    {"C:\\sets\\unitA.", "unitA", ""},
    {"C:\\a.b\\set", "set", ""},
    {"C:\\a\\set.backup", "set.backup", ""},
    {"/home/t/sets/unitA.prd", "unitA", "prd"},
    {"/home/t/a.b/set", "set", ""},
    {"/home/t/sets/", "", ""},
    {"unitA.prd", "unitA", "prd"},
    {"unitA", "unitA", ""},
    {"", "", ""},
};

TEST(SplitFileName, GivesTheBareName) {
  for (const SplitCase& c : kSplitCases) {
    SCOPED_TRACE(c.path);
    char name[64];
    std::memset(name, kUntouched, sizeof name);
    const char* ext = SplitFileName(c.path, name);
    EXPECT_STREQ(name, c.name);
    // The returned pointer points into the given path, at the same place GetFileExtension finds.
    EXPECT_EQ(ext, GetFileExtension(c.path));
    EXPECT_STREQ(ext, c.extension);
  }
}

// Bytes are read as Latin-1 and written as UTF-8. Below 0x80 they are unchanged; 0x80 to 0xBF
// become C2 followed by the byte; 0xC0 to 0xFF become C3 followed by the byte less 0x40, so 0xFC
// gives C3 BC.
TEST(TextOfBytes, EachByteIsTheCharacterOfItsCode) {
  const struct {
    const char* bytes;
    std::string text;
  } cases[] = {
      {"", ""},
      {"0004pcAC", "0004pcAC"},
      {"M\xFCller", "M\xC3\xBCller"},
      {"\x7F\x80\xBF\xC0\xFF", "\x7F\xC2\x80\xC2\xBF\xC3\x80\xC3\xBF"},
  };
  for (const auto& c : cases) EXPECT_EQ(TextOfBytes(c.bytes), c.text) << c.bytes;
}

// Controller text on a terminal: nothing in it is taken as a control sequence or a line break.
TEST(EscapedText, LeavesOnlyPrintableAscii) {
  // Printable ASCII stays and a backslash is doubled. Any other byte becomes \x with two
  // upper-case hex digits, including the trailing zero kept by the std::string.
  const struct {
    std::string bytes;
    const char* text;
  } cases[] = {
      {"SHOP-7 a/b", "SHOP-7 a/b"},
      {"\x1b[2J\r\n", "\\x1B[2J\\x0D\\x0A"},
      {"a\\b", "a\\\\b"},
      {std::string("\x7f\x9b\xe9\0", 4), "\\x7F\\x9B\\xE9\\x00"},
  };
  for (const auto& c : cases) EXPECT_EQ(EscapedText(c.bytes), c.text) << c.text;
}

// Separators, the colon, control bytes and DEL become underscores, as does each point of a name
// made only of points; points followed by other characters stay.
TEST(PlainFileName, KeepsABareName) {
  const struct {
    const char* name;
    const char* plain;
  } cases[] = {
      {"UNIT-7 line 2", "UNIT-7 line 2"},
      {"../up", ".._up"},
      {"/abs\\win", "_abs_win"},
      {"C:name", "C_name"},
      {"a\nb\x7f", "a_b_"},
      {"...", "___"},
      {".hidden", ".hidden"},
  };
  for (const auto& c : cases) EXPECT_EQ(PlainFileName(c.name), c.plain) << c.name;
}

TEST(ByteOrder, SwapsExchangeTheBytes) {
  EXPECT_EQ(Swap16(0x1234), 0x3412);
  EXPECT_EQ(Swap16(0x00FF), 0xFF00);
  EXPECT_EQ(Swap32(0x12345678u), 0x78563412u);
  EXPECT_EQ(Swap32(0x000000FFu), 0xFF000000u);
  for (std::uint32_t v : {0u, 1u, 0x8001u, 0xA5C3u, 0xDEADBEEFu, 0xFFFFFFFFu}) {
    EXPECT_EQ(Swap16(Swap16(static_cast<std::uint16_t>(v))), static_cast<std::uint16_t>(v));
    EXPECT_EQ(Swap32(Swap32(v)), v);
  }
}

// The result is 0xFF less the sum of every byte after the first, modulo 256: for 10 20 30 that is
// FF minus 50, or AF.
TEST(GetChecksum, SumsAllButTheFirstByte) {
  const std::uint8_t bytes[] = {0x10, 0x20, 0x30};
  EXPECT_EQ(GetChecksum(bytes, 3), 0xAF);
  EXPECT_EQ(GetChecksum(bytes, 2), 0xDF);
  EXPECT_EQ(GetChecksum(bytes, 1), 0xFF);
  EXPECT_EQ(GetChecksum(nullptr, 0), 0xFF);

  const std::uint8_t wraps[] = {0x00, 0xFF, 0x02, 0x80, 0x80};
  // FF, 02, 80 and 80 sum to 0x201, which wraps to 01, giving FE.
  EXPECT_EQ(GetChecksum(wraps, 5), 0xFE);

  std::uint8_t first[] = {0x00, 0x20, 0x30};
  // The first byte never enters the sum, checked for all 256 of its values.
  for (int b = 0; b <= 0xFF; ++b) {
    first[0] = static_cast<std::uint8_t>(b);
    EXPECT_EQ(GetChecksum(first, 3), 0xAF) << "first byte " << b;
  }
}

struct PadrCase {
  const char* text;
  int length;
  char fill;
  const char* expected;
};

// Padr cuts the text to length or pads it with the fill character; length 0 empties it, and a
// negative length leaves it as it was.
const PadrCase kPadrCases[] = {
    {"abc", 5, '*', "abc**"}, {"abcdef", 3, '*', "abc"}, {"abc", 3, '*', "abc"},
    {"", 2, ' ', "  "},       {"abc", 0, '*', ""},       {"abc", -1, '*', "abc"},
};

TEST(Padr, CutsOrPadsToTheLength) {
  for (const PadrCase& c : kPadrCases) {
    SCOPED_TRACE(std::string(c.text) + " to " + std::to_string(c.length));
    char text[16];
    std::memset(text, kUntouched, sizeof text);
    std::strcpy(text, c.text);
    Padr(text, c.length, c.fill);
    EXPECT_STREQ(text, c.expected);
    std::size_t end = std::max<std::size_t>(std::strlen(c.text), std::strlen(c.expected));
    // At most the longer text and its terminating zero may be written.
    EXPECT_EQ(text[end + 1], kUntouched);
  }
}

TEST(Byte2Bin, WritesEightBitsHighFirst) {
  const struct {
    std::uint8_t value;
    const char* expected;
  } cases[] = {{0x00, "00000000"}, {0xFF, "11111111"}, {0x80, "10000000"},
               {0x01, "00000001"}, {0xA5, "10100101"}, {0x3C, "00111100"}};
  for (const auto& c : cases) {
    char text[10];
    std::memset(text, kUntouched, sizeof text);
    Byte2Bin(c.value, text);
    EXPECT_STREQ(text, c.expected);
    // Eight digits and the zero fill text[0] to text[8], so text[9] must stay untouched.
    EXPECT_EQ(text[9], kUntouched);
  }
}

struct ItoaCase {
  std::int32_t value;
  int width;
  int decimals;
  int sign;
  char fill;
  const char* expected;
};

// Digits fill the width from the right, with a point before the last decimals digits. A zero goes
// before the point only when there is room: 0.05 in width 4, but .05 in width 3. When the digits
// don't fit, the least significant ones stay and the sign flag keeps the minus, as -12345 gives
// -2345; without the flag, -1 is read as 4294967295.
const ItoaCase kItoaCases[] = {
    {4, 4, 0, 0, '0', "0004"},  // the parameter file header
    {-1234, 8, 2, 1, ' ', "  -12.34"},
    {5, 4, 2, 0, '0', "0.05"},
    {5, 4, 2, 1, '0', "0.05"},
    {0, 3, 0, 0, ' ', "  0"},
    {0, 3, 0, 1, ' ', "  0"},
    {1234, 2, 0, 0, '0', "34"},  // too long: the least significant digits stay
    {12345, 7, 2, 0, ' ', " 123.45"},
    {7, 5, 3, 1, '0', "0.007"},
    {-5, 5, 2, 1, ' ', "-0.05"},
    {-1234, 5, 0, 1, ' ', "-1234"},
    {-12345, 5, 0, 1, ' ', "-2345"},
    {-1, 4, 0, 0, ' ', "7295"},  // without the sign flag: 4294967295
    {-7, 3, 0, 1, ' ', " -7"},
    {5, 3, 2, 0, '0', ".05"},
    {1234567890, 10, 0, 0, ' ', "1234567890"},
    {INT32_MIN, 11, 0, 1, ' ', "-2147483648"},
};

TEST(Itoa, WritesAFixedWidthField) {
  for (const ItoaCase& c : kItoaCases) {
    SCOPED_TRACE(std::to_string(c.value) + " width " + std::to_string(c.width) + " decimals " +
                 std::to_string(c.decimals));
    char text[16];
    std::memset(text, kUntouched, sizeof text);
    Itoa(c.value, text, static_cast<std::int8_t>(c.width), static_cast<std::int8_t>(c.decimals),
         static_cast<std::uint8_t>(c.sign), c.fill);
    // Itoa writes no terminating zero, so exactly width characters are compared and the next one
    // must be untouched.
    EXPECT_EQ(std::string(text, static_cast<std::size_t>(c.width)), c.expected);
    EXPECT_EQ(text[c.width], kUntouched);
  }
}

TEST(Htoa, WritesUpperCaseHexDigits) {
  const struct {
    std::uint32_t value;
    int width;
    const char* expected;
  } cases[] = {{0x1A2B, 4, "1A2B"}, {0xABCDEF, 4, "CDEF"}, {0x0F, 2, "0F"}, {0x5, 1, "5"},
               {0x0, 3, "000"},     {0xFFFF, 4, "FFFF"},   {0x7, 0, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    char text[8];
    std::memset(text, kUntouched, sizeof text);
    // The lowest width hex digits are written, padded with zeros and without a terminator; width 0
    // writes nothing.
    Htoa(c.value, text, static_cast<std::int8_t>(c.width));
    EXPECT_EQ(std::string(text, static_cast<std::size_t>(c.width)), c.expected);
    EXPECT_EQ(text[c.width], kUntouched);
  }
}

// The ends stay, and each inner value is replaced by a point on the straight line between them.
// For four values the step is (9-0)/3, giving 3 and 6. For three it is (4-1)/2, giving 2.5. From
// 10 down to 0 over five steps, each falls by 2.
TEST(InterpArray, FillsLinearlyBetweenTheEnds) {
  double four[] = {0, 77, -77, 9};
  InterpArray(four, 4);
  EXPECT_DOUBLE_EQ(four[0], 0);
  EXPECT_DOUBLE_EQ(four[1], 3);
  EXPECT_DOUBLE_EQ(four[2], 6);
  EXPECT_DOUBLE_EQ(four[3], 9);

  double three[] = {1, 99, 4};
  InterpArray(three, 3);
  EXPECT_DOUBLE_EQ(three[1], 2.5);

  double falling[] = {10, 0, 0, 0, 0, 0};
  InterpArray(falling, 6);
  for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(falling[i], 10 - 2 * i);

  double two[] = {5, 7};
  InterpArray(two, 2);
  EXPECT_DOUBLE_EQ(two[0], 5);
  EXPECT_DOUBLE_EQ(two[1], 7);
  // A null array of length 0 must not be touched.
  InterpArray(nullptr, 0);
}

}  // namespace
