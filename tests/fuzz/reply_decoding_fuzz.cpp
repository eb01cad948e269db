// Reply decoding against a controller played by the fuzzer: each RxResponse gives exactly the
// documented result for the bytes it read (0 valid reply, 1 nothing arrived, -1 anything else,
// with the receive queue purged on -1 only), sets *length only once the length has passed its
// test, and copies no byte beyond the reply's length into the caller's buffer, which is exactly
// maxLength bytes long so that a write past it is caught.
#include <cstdint>
#include <memory>

#include "core/identity.h"
#include "device/block_transfer.h"
#include "device/open_link.h"
#include "fuzz_check.h"
#include "fuzz_link.h"

namespace {

constexpr std::uint8_t kUntouched = 0xEE;
constexpr std::uint8_t kCanary = 0xC3;
constexpr int kMaxCalls = 4;

struct Call {
  std::uint16_t code;
  std::uint8_t command;
  std::uint8_t maxLength;
  bool noBuffer;
};

struct Expected {
  int result;
  int reads;        // how many reads the call must make
  bool lengthSet;   // *length holds the reply's length byte
  bool dataCopied;  // the reply's data bytes are in the buffer
};

Expected Predict(const Call& call, const std::vector<fuzz::FuzzLink::Read>& reads) {
  if (call.maxLength > 128 || (call.maxLength > 0 && call.noBuffer)) return {-1, 0, false, false};
  FUZZ_CHECK(!reads.empty() && reads[0].asked == 6);
  const auto& header = reads[0];
  if (header.result == 0) return {1, 1, false, false};
  if (header.result != 6) return {-1, 1, false, false};
  const std::uint8_t* h = header.bytes.data();
  if (h[0] != 0xAA || h[1] != 0xF0 || h[2] > call.maxLength) return {-1, 1, false, false};
  if (h[3] != call.command || h[4] != (call.code >> 8) || h[5] != (call.code & 0xFF))
    return {-1, 1, true, false};
  const std::size_t n = h[2];
  FUZZ_CHECK(reads.size() >= 2 && reads[1].asked == n + 1);
  const auto& rest = reads[1];
  if (rest.result == 0) return {1, 2, true, false};
  if (rest.result != static_cast<long>(n + 1)) return {-1, 2, true, false};
  unsigned sum = h[2] + h[3] + h[4] + h[5];
  for (std::size_t i = 0; i < n; ++i) sum += rest.bytes[i];
  return {(sum & 0xFF) == rest.bytes[n] ? 0 : -1, 2, true, true};
}

void CheckCall(const Call& call, fuzz::FuzzLink& link) {
  std::unique_ptr<std::uint8_t[]> buffer;
  if (!call.noBuffer && call.maxLength > 0) {
    buffer = std::make_unique<std::uint8_t[]>(call.maxLength);
    std::memset(buffer.get(), kCanary, call.maxLength);
  }
  std::uint8_t length = kUntouched;
  link.clearReads();
  link.replyTo(call.command);
  const int flushes = link.inputFlushes();

  const int result = RxResponse(call.code, call.command, buffer.get(), call.maxLength, &length);

  const auto& reads = link.reads();
  const Expected expected = Predict(call, reads);
  FUZZ_CHECK(result == expected.result);
  FUZZ_CHECK(static_cast<int>(reads.size()) == expected.reads);
  FUZZ_CHECK((link.inputFlushes() > flushes) == (result == -1));
  const std::size_t n = expected.lengthSet ? reads[0].bytes[2] : 0;
  FUZZ_CHECK(length == (expected.lengthSet ? n : kUntouched));
  if (result == 0) FUZZ_CHECK(length <= call.maxLength);
  const std::size_t copied = expected.dataCopied ? n : 0;
  for (std::size_t i = 0; i < copied; ++i) FUZZ_CHECK(buffer[i] == reads[1].bytes[i]);
  for (std::size_t i = copied; i < (buffer ? call.maxLength : 0u); ++i)
    FUZZ_CHECK(buffer[i] == kCanary);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const std::uint8_t setup = in.byte();
  const int calls = 1 + (setup >> 1) % kMaxCalls;
  Call plan[kMaxCalls];
  for (int i = 0; i < calls; ++i) {
    const std::uint8_t command = in.byte();
    const std::uint8_t maxLength = in.byte();
    const std::uint8_t flags = in.byte();
    plan[i] = {static_cast<std::uint16_t>(flags & 2 ? 0x0104 : FIRMWARE_CODE), command, maxLength,
               (flags & 1) != 0};
  }
  auto owned = std::make_unique<fuzz::FuzzLink>(in);
  fuzz::FuzzLink& link = *owned;
  device::AdoptLink(std::move(owned), (setup & 1) != 0);
  for (int i = 0; i < calls; ++i) CheckCall(plan[i], link);
  device::CloseLink();
  return 0;
}
