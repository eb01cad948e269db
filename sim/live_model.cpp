/*
 * Holds the single LiveModel and changes it as time passes and commands arrive. AdvanceLiveModel
 * credits the time elapsed since the last update under the state that held during it. Both apply
 * functions therefore call it before they change anything. Temperatures move exponentially toward
 * a load-dependent target, while the operating counters gain whole minutes only while generating.
 */
#include "live_model.h"

#include <cmath>

namespace sim {
namespace {

// One counter minute per real second.
constexpr double kCounterMinutesPerSecond = 1.0;  // time-lapse, so the counters visibly move
constexpr double kTemperatureTau = 30.0;          // seconds to get 63 % of the way
constexpr double kAmbient = 250;                  // 0.1 degree Celsius
constexpr double kCalibrationSeconds = 2.0;

enum ForcedMode : std::uint8_t { kNoRequest = 0, kResetFunction = 1, kAnalogCalibration = 2 };
enum ResetCode : std::uint16_t {
  kAlarmReset = 0,
  kLifeReset = 1,
  kErrorListReset = 2,
  kSystemReset = 10,
  kGenerationReset = 11,
};

LiveModel model;

// For example, level 2 on the hot sensor gives 550 + 30 * 2 = 610, which is 61.0 degrees. When
// stopped, the target is ambient, 25.0 degrees.
double TemperatureTarget(double hot) {
  if (!model.generating) return kAmbient;
  return hot + 30.0 * model.pOutLevel;
}

// Closed-form first-order step: after dt = 30 s the value covers 1 - e^-1, about 63 % of the gap.
// For example, from 250 toward 550 it reaches about 440, whatever the number of updates in
// between.
void Approach(double& value, double target, double dt) {
  value += (target - value) * (1.0 - std::exp(-dt / kTemperatureTau));
}

void RunReset(std::uint16_t code) {
  switch (code) {
    case kAlarmReset:
      model.alarmFlags = 0;
      break;
    case kLifeReset:
      model.partMinutes = 0;
      model.minuteFraction = 0;
      break;
    case kErrorListReset:
      model.errorCount = 0;
      model.nextError = 0;
      break;
    case kSystemReset:
      model.generating = false;
      model.alarmFlags = 0;
      model.warningFlags = 0;
      model.calibrationUntil = 0;
      model.syncroRxError = 0;
      model.syncroTxError = 0;
      model.codeErrSyncro = 0;
      break;
    case kGenerationReset:
      model.alarmFlags = 0;
      // Generation resumes only if the last ping had the start switch on and the stop switch off.
      model.generating = model.lastLiveCommand[0] != 0 && model.lastLiveCommand[1] == 0;
      break;
    default:
      break;
  }
}

}  // namespace

LiveModel& Model() {
  return model;
}

void StartLiveModel(double now) {
  model.startTime = now;
  model.lastUpdate = now;
}

void AdvanceLiveModel(double now) {
  const double dt = now - model.lastUpdate;
  // A non-advancing clock leaves lastUpdate as it is.
  if (dt <= 0) return;
  model.lastUpdate = now;
  Approach(model.temperature1, TemperatureTarget(550), dt);
  Approach(model.temperature2, TemperatureTarget(400), dt);
  if (!model.generating) return;
  // Whole minutes move to the counters and the remainder carries over. For example, 0.7 + 0.6
  // gives 1 whole minute and 0.3 left.
  model.minuteFraction += dt * kCounterMinutesPerSecond;
  const auto whole = static_cast<std::uint32_t>(model.minuteFraction);
  model.minuteFraction -= whole;
  model.partMinutes += whole;
  model.totalMinutes += whole;
}

void ApplyLiveCommand(const std::uint8_t* bytes, std::size_t length, double now) {
  // A ping of the wrong length is ignored entirely, without even advancing the model.
  if (length != kLiveCommandSize) return;
  AdvanceLiveModel(now);
  for (std::size_t i = 0; i < kLiveCommandSize; ++i) model.lastLiveCommand[i] = bytes[i];
  const bool start = bytes[0] != 0;
  const bool stop = bytes[1] != 0;
  // Alarms are cleared before the start check, so one ping can both reset an alarm and start.
  if (bytes[2] != 0) model.alarmFlags = 0;
  // The start switch starts on its rising edge, and only a unit without alarms.
  if (start && !model.previousStartSwitch && !stop && model.alarmFlags == 0)
    model.generating = true;
  // Stop overrides start within the same ping.
  if (stop) model.generating = false;
  // Recorded on every valid ping, so a start switch held on after a stop needs to go off and on
  // again.
  model.previousStartSwitch = start;
  model.freq60 = bytes[3] != 0;
  model.limitPeak = bytes[4] != 0;
  model.vOutLevel = bytes[5];
  model.pOutLevel = bytes[6];
}

void ApplyForcedRequest(const std::uint8_t* bytes, std::size_t length, double now) {
  // Mode 0 or a wrong length leaves the model untouched, including lastForcedMode and
  // lastForcedCode.
  if (length != kForcedRequestSize || bytes[0] == kNoRequest) return;
  AdvanceLiveModel(now);
  model.lastForcedMode = bytes[0];
  model.lastForcedCode = static_cast<std::uint16_t>((bytes[1] << 8) | bytes[2]);
  if (bytes[0] == kResetFunction) RunReset(model.lastForcedCode);
  // StatusFlags shows the calibration bit until this moment passes.
  if (bytes[0] == kAnalogCalibration) model.calibrationUntil = now + kCalibrationSeconds;
}

}  // namespace sim
