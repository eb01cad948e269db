// A small model of a running generator, enough for the live monitor to show something alive:
// measurements that move with time, operating counters that advance while generating, status,
// alarm, warning and parallel flags, and an error list sent one entry per live record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace sim {

inline constexpr std::size_t kLiveRecordSize = 120;
inline constexpr std::size_t kLiveShortSize = 62;
inline constexpr std::size_t kLiveCommandSize = 7;
inline constexpr std::size_t kForcedRequestSize = 3;
inline constexpr std::size_t kMaxErrorEntries = 15;

struct ErrorEntry {
  std::uint16_t code;
  std::uint8_t repetitions;
  std::uint16_t hours;
  std::uint8_t minutes;
};

struct LiveModel {
  bool generating = true;
  bool previousStartSwitch = false;
  bool freq60 = false;
  bool limitPeak = false;
  std::uint8_t vOutLevel = 2;
  std::uint8_t pOutLevel = 0;
  std::uint8_t lastLiveCommand[kLiveCommandSize] = {0, 0, 0, 0, 0, 2, 0};
  std::uint16_t alarmFlags = 0;
  std::uint16_t warningFlags = 0;
  std::uint8_t parallelFlags = 0x40;  // serial present
  std::uint8_t codeErrSyncro = 0;
  std::uint8_t syncroRxError = 0;
  std::uint8_t syncroTxError = 0;
  double calibrationUntil = 0;
  std::uint32_t partMinutes = 12 * 60 + 5;      // partial operating time, in minutes
  std::uint32_t totalMinutes = 1523 * 60 + 17;  // total operating time, in minutes
  double minuteFraction = 0;
  double temperature1 = 250;  // 0.1 degree Celsius
  double temperature2 = 250;
  ErrorEntry errors[kMaxErrorEntries] = {{7, 3, 1234, 5}, {12, 1, 1400, 30}, {3, 2, 1501, 45}};
  std::size_t errorCount = 3;
  std::size_t nextError = 0;
  std::uint8_t lastForcedMode = 0;
  std::uint16_t lastForcedCode = 0;
  double lastUpdate = 0;
  double startTime = 0;
  std::uint32_t noise = 12345;
};

LiveModel& Model();
// Starts the model's clock; `now` is in seconds of the monotonic clock.
void StartLiveModel(double now);
// Lets time pass: temperatures follow the load, counters run while generating.
void AdvanceLiveModel(double now);

// The 7 switch and level bytes of a ping (command 3).
void ApplyLiveCommand(const std::uint8_t* bytes, std::size_t length, double now);
// The 3 bytes of a live request (command 6): mode, code high, code low.
void ApplyForcedRequest(const std::uint8_t* bytes, std::size_t length, double now);

// Writes the 120-byte live record, 16-bit fields big-endian. `nextEntry` moves the error list on
// to its next entry (live requests do; pings show the same record without moving it).
void BuildLiveRecord(std::uint8_t* out, double now, bool nextEntry);

// Control-line access to the model ("set <field> <value>", "get <field>").
bool SetModelField(const std::string& field, const std::string& value, std::string& error);
bool GetModelField(const std::string& field, std::string& value, std::string& error);

}  // namespace sim
