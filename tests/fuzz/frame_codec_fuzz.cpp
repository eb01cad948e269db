// The frame codec on arbitrary fields and headers: a built frame has the documented layout and
// checksum, and the header check gives the first verdict that applies, in its documented order.
#include <cstdint>

#include "core/frame.h"
#include "fuzz_check.h"

namespace {

std::uint8_t SumOf(const std::uint8_t* bytes, std::size_t from, std::size_t to) {
  unsigned sum = 0;
  for (std::size_t i = from; i < to; ++i) sum += bytes[i];
  return static_cast<std::uint8_t>(sum);
}

void CheckBuild(fuzz::Input& in) {
  const std::uint16_t code = static_cast<std::uint16_t>(in.byte() << 8 | in.byte());
  const std::uint8_t command = in.byte();
  const std::size_t length = in.byte();  // up to 255: lengths above 128 must be refused
  std::uint8_t data[256] = {};
  in.take(data, length);
  std::uint8_t out[frame::kMaxFrame + 1];
  std::memset(out, 0x5C, sizeof out);

  const std::size_t size = frame::Build(out, code, command, data, length);
  if (length > frame::kMaxData) {
    FUZZ_CHECK(size == 0);
    for (std::uint8_t b : out) FUZZ_CHECK(b == 0x5C);  // nothing written
    return;
  }
  FUZZ_CHECK(size == length + 7);
  FUZZ_CHECK(out[0] == 0xAA && out[1] == 0xF0);
  FUZZ_CHECK(out[2] == length && out[3] == command);
  FUZZ_CHECK(out[4] == (code >> 8) && out[5] == (code & 0xFF));
  FUZZ_CHECK(std::memcmp(out + 6, data, length) == 0);
  FUZZ_CHECK(out[6 + length] == SumOf(out, 2, 6 + length));
  for (std::size_t i = size; i < sizeof out; ++i) FUZZ_CHECK(out[i] == 0x5C);

  // A built frame passes the check it was built for, and fails it for anything else.
  FUZZ_CHECK(frame::CheckHeader(out, code, command, length) == frame::HeaderCheck::Ok);
  if (length > 0)
    FUZZ_CHECK(frame::CheckHeader(out, code, command, length - 1) == frame::HeaderCheck::TooLong);
  FUZZ_CHECK(frame::CheckHeader(out, code, static_cast<std::uint8_t>(command + 1), length) ==
             frame::HeaderCheck::WrongCommand);
  FUZZ_CHECK(frame::CheckHeader(out, static_cast<std::uint16_t>(code ^ 0x0100), command, length) ==
             frame::HeaderCheck::WrongCode);
}

void CheckHeaderVerdict(fuzz::Input& in) {
  std::uint8_t header[frame::kHeaderSize] = {};
  in.take(header, sizeof header);
  const std::uint16_t code = static_cast<std::uint16_t>(in.byte() << 8 | in.byte());
  const std::uint8_t command = in.byte();
  const std::size_t maxLength = in.byte();

  frame::HeaderCheck expected = frame::HeaderCheck::Ok;
  if (header[0] != 0xAA || header[1] != 0xF0)
    expected = frame::HeaderCheck::BadStart;
  else if (header[2] > maxLength)
    expected = frame::HeaderCheck::TooLong;
  else if (header[3] != command)
    expected = frame::HeaderCheck::WrongCommand;
  else if (header[4] != (code >> 8) || header[5] != (code & 0xFF))
    expected = frame::HeaderCheck::WrongCode;
  FUZZ_CHECK(frame::CheckHeader(header, code, command, maxLength) == expected);
  FUZZ_CHECK(frame::HeaderLength(header) == header[2]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  if (in.byte() & 1)
    CheckHeaderVerdict(in);
  else
    CheckBuild(in);
  return 0;
}
