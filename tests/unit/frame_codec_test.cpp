// The command frame as bytes: building, checking a received header, the checksum.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "core/frame.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds into a zeroed buffer the size of the largest frame and keeps only the bytes Build reports
// written; empty data goes in as a null pointer with size zero, which Build accepts.
Bytes Built(std::uint16_t code, std::uint8_t command, const Bytes& data) {
  std::array<std::uint8_t, frame::kMaxFrame> out{};
  const std::size_t size =
      frame::Build(out.data(), code, command, data.empty() ? nullptr : data.data(), data.size());
  return Bytes(out.begin(), out.begin() + static_cast<long>(size));
}

struct KnownFrame {
  std::uint16_t code;
  std::uint8_t command;
  Bytes data;
  Bytes wire;
};

class KnownFrames : public ::testing::TestWithParam<KnownFrame> {};

TEST_P(KnownFrames, BuildGivesTheWireBytes) {
  const KnownFrame& k = GetParam();
  EXPECT_EQ(Built(k.code, k.command, k.data), k.wire);
}

// Each frame is AA F0, the data length, the command, the code high byte then low byte, the data,
// and a checksum: the sum mod 256 of length, command, both code bytes and data. For code 0x1234,
// command 3 and data 01 02 that is 2+3+0x12+0x34+1+2 = 78 = 0x4E; for data FF FF it is
// 2+5+4+255+255 = 521, which wraps to 9.
INSTANTIATE_TEST_SUITE_P(
    Frames, KnownFrames,
    ::testing::Values(
        KnownFrame{4, 1, {}, {0xAA, 0xF0, 0x00, 0x01, 0x00, 0x04, 0x05}},
        KnownFrame{4, 11, {}, {0xAA, 0xF0, 0x00, 0x0B, 0x00, 0x04, 0x0F}},
        KnownFrame{4, 14, {0x00}, {0xAA, 0xF0, 0x01, 0x0E, 0x00, 0x04, 0x00, 0x13}},
        // Both code bytes count, high byte first on the wire.
        KnownFrame{0x1234, 3, {0x01, 0x02}, {0xAA, 0xF0, 0x02, 0x03, 0x12, 0x34, 0x01, 0x02, 0x4E}},
        // The sum wraps at 256.
        KnownFrame{4, 5, {0xFF, 0xFF}, {0xAA, 0xF0, 0x02, 0x05, 0x00, 0x04, 0xFF, 0xFF, 0x09}}));

// 128 data bytes is the most a frame carries: six header bytes, 128 data bytes and one checksum
// make 135, and 128+5+4 plus 0+1+...+127 = 8128 gives 8265, which is 0x49 mod 256.
TEST(FrameBuild, FullFrameOf128DataBytes) {
  Bytes data(128);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i);
  Bytes expected = {0xAA, 0xF0, 0x80, 0x05, 0x00, 0x04};
  expected.insert(expected.end(), data.begin(), data.end());
  expected.push_back(0x49);  // (128 + 5 + 0 + 4 + 0 + 1 + ... + 127) mod 256

  const Bytes wire = Built(4, 5, data);
  EXPECT_EQ(wire.size(), 135u);
  EXPECT_EQ(wire, expected);
}

// The buffer is one byte larger than kMaxFrame and prefilled, so any write would show, even a
// header written before the size is refused. A null data pointer with a nonzero size is refused
// too.
TEST(FrameBuild, RefusesWhatDoesNotFitAndWritesNothing) {
  const Bytes data(129, 0x11);
  std::array<std::uint8_t, frame::kMaxFrame + 1> out;
  out.fill(0x5A);
  EXPECT_EQ(frame::Build(out.data(), 4, 5, data.data(), 129), 0u);
  EXPECT_EQ(frame::Build(out.data(), 4, 5, nullptr, 1), 0u);
  for (std::uint8_t b : out) ASSERT_EQ(b, 0x5A);
}

struct HeaderCase {
  const char* what;
  Bytes header;
  std::size_t maxLength;
  frame::HeaderCheck expected;
};

class HeaderChecks : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderChecks, Verdict) {
  const HeaderCase& c = GetParam();
  EXPECT_EQ(frame::CheckHeader(c.header.data(), 4, 11, c.maxLength), c.expected) << c.what;
}

using HC = frame::HeaderCheck;
// CheckHeader is called with code 4 and command 11. The length byte may equal maxLength but not
// exceed it, and the code must match as the pair 00 04, high byte first, so 04 00 fails.
INSTANTIATE_TEST_SUITE_P(
    Headers, HeaderChecks,
    ::testing::Values(
        HeaderCase{"good", {0xAA, 0xF0, 0x12, 0x0B, 0x00, 0x04}, 128, HC::Ok},
        HeaderCase{"length at the maximum", {0xAA, 0xF0, 0x12, 0x0B, 0x00, 0x04}, 18, HC::Ok},
        HeaderCase{
            "length over the maximum", {0xAA, 0xF0, 0x13, 0x0B, 0x00, 0x04}, 18, HC::TooLong},
        HeaderCase{"no data wanted", {0xAA, 0xF0, 0x01, 0x0B, 0x00, 0x04}, 0, HC::TooLong},
        HeaderCase{"first start byte", {0xAB, 0xF0, 0x12, 0x0B, 0x00, 0x04}, 18, HC::BadStart},
        HeaderCase{"second start byte", {0xAA, 0xF1, 0x12, 0x0B, 0x00, 0x04}, 18, HC::BadStart},
        // The start bytes are checked before the length.
        HeaderCase{"start before length", {0xAA, 0x00, 0xFF, 0x0B, 0x00, 0x04}, 18, HC::BadStart},
        // The length is checked before the command.
        HeaderCase{"length before command", {0xAA, 0xF0, 0x13, 0x0C, 0x00, 0x04}, 18, HC::TooLong},
        HeaderCase{"command", {0xAA, 0xF0, 0x12, 0x0C, 0x00, 0x04}, 18, HC::WrongCommand},
        HeaderCase{"code high byte", {0xAA, 0xF0, 0x12, 0x0B, 0x01, 0x04}, 18, HC::WrongCode},
        HeaderCase{"code low byte", {0xAA, 0xF0, 0x12, 0x0B, 0x00, 0x05}, 18, HC::WrongCode},
        HeaderCase{"code byte order", {0xAA, 0xF0, 0x12, 0x0B, 0x04, 0x00}, 18, HC::WrongCode}));

TEST(FrameChecksum, SumsLengthCommandCodeAndData) {
  const std::uint8_t data[] = {0x10, 0x20, 0xF0};
  // 3 + 8 + 0x01 + 0x02 + 0x10 + 0x20 + 0xF0 = 0x12E
  EXPECT_EQ(frame::Checksum(3, 8, 0x0102, data), 0x2E);
  EXPECT_EQ(frame::Checksum(0, 11, 4, nullptr), 0x0F);
}

}  // namespace
