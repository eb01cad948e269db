// The live record as the controller sends it (command 6, and the ping reply).
#include <cmath>
#include <cstring>

#include "areas.h"
#include "live_model.h"
#include "wire_bytes.h"

namespace sim {
namespace {

// Indexed by level, clamped to 3 by Level.
constexpr std::uint16_t kVoltsByLevel[4] = {2100, 2200, 2300, 2400};  // 0.1 V
constexpr std::uint16_t kAmpsByLevel[4] = {40, 80, 120, 160};         // 0.1 A
constexpr std::uint16_t kPeakLimitedAmps = 100;
constexpr std::uint16_t kBusVolts = 4000;  // 0.1 V
constexpr std::uint16_t kCoolingAbove = 500;
constexpr std::uint16_t kParamErrorBit = 1u << 5;

enum StatusBit : std::uint16_t {
  kGeneration = 1u << 0,
  kCalibration = 1u << 1,
  kAlternator = 1u << 2,
  kCooling = 1u << 3,
  kEnableStart = 1u << 4,
};

// Field offsets of the live record.
enum Offset : std::size_t {
  // 16-bit fields sit at even offsets and one-byte fields fill the gaps. Bytes 62 to 77 stay zero,
  // so the 62-byte short form ends just before them and leaves out the extra words.
  kVAc = 0,
  kIAc = 2,
  kFreq = 4,
  kRpm = 6,
  kTemp1 = 8,
  kTemp2 = 10,
  kVDcBus = 12,
  kPwmScale = 14,
  kAdVAc = 16,
  kAdIAc = 18,
  kIAcRx = 20,
  kIAcRef = 22,
  kDeltaI = 24,
  kDeltaIFilt = 26,
  kVDcBusCorr = 28,
  kDvCurrentBal = 30,
  kDvCurrentCorr = 31,
  kDcBusBusy = 32,
  kSyncroRx = 34,
  kSyncroTx = 35,
  kLvlIload = 36,
  kLvlVout = 37,
  kPartHours = 38,
  kPartMinutes = 40,
  kTotHours = 42,
  kTotMinutes = 44,
  kErrCode = 46,
  kErrHours = 48,
  kErrListPos = 50,
  kErrRep = 51,
  kErrMinutes = 52,
  kStatus = 54,
  kAlarm = 56,
  kWarning = 58,
  kParallel = 60,
  kCodeErrSyncro = 61,
  kExtraWords = 78,
};

// A slow swing plus a little noise, so successive records differ like real readings.
double Wobble(double now, double period, double amplitude) {
  // Each call advances the shared linear congruential state, so the order of Wobble calls decides
  // the values.
  LiveModel& m = Model();
  m.noise = m.noise * 1103515245u + 12345u;
  // Jitter runs from -1.00 to 0.99 in steps of 0.01, so the result stays within about 4/3 of the
  // amplitude.
  const double jitter = static_cast<double>((m.noise >> 16) % 200) / 100.0 - 1.0;
  const double phase = 2.0 * std::acos(-1.0) * (now - m.startTime) / period;
  return amplitude * std::sin(phase) + amplitude * jitter / 3.0;
}

std::uint16_t Level(const std::uint16_t* table, std::uint8_t level) {
  // Levels above 3 read the last entry.
  return table[level > 3 ? 3 : level];
}

void Put(std::uint8_t* out, std::size_t offset, double value) {
  // Rounds, then wraps negatives through int32 into 16 bits. For example, -3 goes out as 0xFFFD.
  PutBe16(out + offset, static_cast<std::uint16_t>(static_cast<std::int32_t>(std::lround(value))));
}

void PutMeasurements(std::uint8_t* out, double now) {
  const LiveModel& m = Model();
  // When stopped, only the converter readings are set, to midscale 2048. Every other measurement
  // stays zero.
  if (!m.generating) {
    Put(out, kAdVAc, 2048);
    Put(out, kAdIAc, 2048);
    return;
  }
  std::uint16_t amps = Level(kAmpsByLevel, m.pOutLevel);
  // The cap affects levels 2 and 3 (12.0 and 16.0 A), which drop to 10.0 A.
  if (m.limitPeak && amps > kPeakLimitedAmps) amps = kPeakLimitedAmps;
  const double vAc = Level(kVoltsByLevel, m.vOutLevel) + Wobble(now, 7, 6);
  const double iAc = amps + Wobble(now, 5, 3);
  const double iAcRx = iAc + Wobble(now, 3, 2);
  Put(out, kVAc, vAc);
  Put(out, kIAc, iAc);
  Put(out, kFreq, (m.freq60 ? 600 : 500) + Wobble(now, 11, 1));
  // Level 1 gives about 3150. Levels above 3 wrap through the mask, so level 5 also gives 3150.
  Put(out, kRpm, 3000 + 150.0 * (m.pOutLevel & 3) + Wobble(now, 13, 15));
  Put(out, kVDcBus, kBusVolts + Wobble(now, 9, 15));
  Put(out, kPwmScale, 800 + iAc / 2);
  // For example, 230.0 V gives 2048 + 2300 / 4 = 2623.
  Put(out, kAdVAc, 2048 + vAc / 4);
  Put(out, kAdIAc, 2048 + iAc);
  Put(out, kIAcRx, iAcRx);
  Put(out, kIAcRef, amps);
  Put(out, kDeltaI, iAcRx - amps);
  Put(out, kDeltaIFilt, (iAcRx - amps) / 2);
  Put(out, kVDcBusCorr, 12 + Wobble(now, 17, 2));
  out[kDvCurrentBal] =
      static_cast<std::uint8_t>(static_cast<std::int8_t>(std::lround(Wobble(now, 19, 8))));
  out[kDvCurrentCorr] = 4;
  out[kDcBusBusy] = 1;
}

void PutErrorEntry(std::uint8_t* out, bool nextEntry) {
  LiveModel& m = Model();
  // An empty list leaves all the error fields zero.
  if (m.errorCount == 0) return;
  // Wraps to the first entry when the index lies past the list.
  if (m.nextError >= m.errorCount) m.nextError = 0;
  const ErrorEntry& entry = m.errors[m.nextError];
  PutBe16(out + kErrCode, entry.code);
  PutBe16(out + kErrHours, entry.hours);
  // Count in the high nibble and index in the low one. For example, 3 entries at index 1 give
  // 0x31.
  out[kErrListPos] = static_cast<std::uint8_t>((m.errorCount << 4) | m.nextError);
  out[kErrRep] = entry.repetitions;
  out[kErrMinutes] = entry.minutes;
  // Pings pass false, so repeated pings show the same entry.
  if (nextEntry) m.nextError = (m.nextError + 1) % m.errorCount;
}

std::uint16_t StatusFlags(double now) {
  const LiveModel& m = Model();
  std::uint16_t flags = 0;
  if (m.generating) flags |= kGeneration | kAlternator;
  if (now < m.calibrationUntil) flags |= kCalibration;
  // Above 50.0 degrees on the first sensor.
  if (m.temperature1 > kCoolingAbove) flags |= kCooling;
  // Offered under the same conditions ApplyLiveCommand needs to start: stopped and no alarms.
  if (!m.generating && m.alarmFlags == 0) flags |= kEnableStart;
  return flags;
}

}  // namespace

void BuildLiveRecord(std::uint8_t* out, double now, bool nextEntry) {
  // Advancing first makes the temperatures and counters current before they are written.
  AdvanceLiveModel(now);
  const LiveModel& m = Model();
  std::memset(out, 0, kLiveRecordSize);
  PutMeasurements(out, now);
  Put(out, kTemp1, m.temperature1);
  Put(out, kTemp2, m.temperature2);
  out[kSyncroRx] = m.syncroRxError;
  out[kSyncroTx] = m.syncroTxError;
  out[kLvlIload] = m.pOutLevel;
  out[kLvlVout] = m.vOutLevel;
  // For example, 725 minutes go out as 12 hours and 5 minutes.
  PutBe16(out + kPartHours, static_cast<std::uint16_t>(m.partMinutes / 60));
  PutBe16(out + kPartMinutes, static_cast<std::uint16_t>(m.partMinutes % 60));
  PutBe16(out + kTotHours, static_cast<std::uint16_t>(m.totalMinutes / 60));
  PutBe16(out + kTotMinutes, static_cast<std::uint16_t>(m.totalMinutes % 60));
  PutErrorEntry(out, nextEntry);
  PutBe16(out + kStatus, StatusFlags(now));
  // A PARAM area whose own checksum is wrong raises the controller's parameter alarm.
  PutBe16(out + kAlarm, m.alarmFlags | (RecordChecksumValid(1) ? 0 : kParamErrorBit));
  PutBe16(out + kWarning, m.warningFlags);
  out[kParallel] = m.parallelFlags;
  out[kCodeErrSyncro] = m.codeErrSyncro;
  PutBe16(out + kExtraWords, 0x0102);
  PutBe16(out + kExtraWords + 2, 0x0304);
  // Seconds since the model started, truncated to 16 bits.
  PutBe16(out + kExtraWords + 4, static_cast<std::uint16_t>(now - m.startTime));
}

}  // namespace sim
