/*
 * Identifies the controller at the other end of a unit's link and checks that it is the one this
 * tool serves, each exchange being one TxCommand and RxResponse pair. VerifyController runs the
 * connect sequence: a ping, the identification record, CheckRevision, the version text and a
 * closing ping. It stops at the first failed step and reports that step. The ping may flip
 * unit.pingShortForm, and that flag holds for later pings. The overloads without a link or records
 * use ProgramLink, ProgramRecords or InfoData.
 */
#include "device/controller_checks.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/identity.h"
#include "core/live_records.h"
#include "core/utils.h"
#include "device/block_transfer.h"
#include "device/open_link.h"

namespace {

// One try per reply form, so that a ping follows the controller's form within one call.
constexpr int kPingTries = 2;

}  // namespace

bool CheckRevision(const InfoDataRecord& info, char* text) {
  // The text is written whether or not the check passes, so a caller can show what was found;
  // snprintf cuts it to REVISION_TEXT_SIZE, and firmware code 4 prints as "SW 0004".
  std::snprintf(text, REVISION_TEXT_SIZE, "SW %04u par. %c rev. %c%c",
                static_cast<unsigned>(info.firmwareCode()), info.firmwareVerPar(),
                info.firmwareRev(0), info.firmwareRev(1));
  return info.firmwareCode() == FIRMWARE_CODE && info.firmwareVerPar() == PARAM_VERSION_LETTER;
}

bool CheckRevision(char* text) {
  return CheckRevision(InfoData, text);
}

std::string WrongControllerCause(const InfoDataRecord& info) {
  std::string cause;
  if (info.firmwareCode() != FIRMWARE_CODE) {
    cause += "firmware code found " + std::to_string(info.firmwareCode()) + ", expected " +
             std::to_string(FIRMWARE_CODE);
  }
  // When both the code and the letter differ, both causes are given, joined by a line break.
  if (info.firmwareVerPar() != PARAM_VERSION_LETTER) {
    // The letter is the controller's own byte: shown escaped when it is no printable character.
    cause += std::string(cause.empty() ? "" : "\n") + "parameter letter found '" +
             EscapedText(std::string(1, info.firmwareVerPar())) + "', expected '" +
             PARAM_VERSION_LETTER + "'";
  }
  return cause;
}

std::string WrongControllerCause() {
  return WrongControllerCause(InfoData);
}

bool GetDataName(char* name, std::size_t size, unsigned char which) {
  return device::GetDataName(device::ProgramLink(), name, size, which);
}

namespace device {

bool GetDataName(UnitLink& unit, char* name, std::size_t size, unsigned char which) {
  // A zero size is refused because size - 1 below would wrap around.
  if (which != 0 || name == nullptr || size == 0) return false;
  std::uint8_t* reply = unit.replyBuffer;
  std::uint8_t length = 0;
  // Asked twice: the outcome of the first exchange is not trusted, only the second one counts.
  TxCommand(unit, FIRMWARE_CODE, CMD_DATA_NAME, &which, 1);
  RxResponse(unit, FIRMWARE_CODE, CMD_DATA_NAME, reply, frame::kMaxData, &length);
  if (TxCommand(unit, FIRMWARE_CODE, CMD_DATA_NAME, &which, 1) &&
      RxResponse(unit, FIRMWARE_CODE, CMD_DATA_NAME, reply, frame::kMaxData, &length) == 0) {
    // A name longer than the caller's buffer is cut, never written past it.
    const std::size_t kept = std::min<std::size_t>(length, size - 1);
    std::memcpy(name, reply, kept);
    name[kept] = '\0';
    return true;
  }
  name[0] = '\0';
  return false;
}

bool PingController(UnitLink& unit, const UnitRecords& records) {
  for (int attempt = 0; attempt < kPingTries; ++attempt) {
    // The expected size is taken again on each try because a failed try flips the form.
    const auto expected =
        static_cast<std::uint8_t>(unit.pingShortForm ? LIVE_DATA_SHORT_SIZE : LIVE_DATA_SIZE);
    std::uint8_t length = 0;
    if (TxCommand(unit, FIRMWARE_CODE, CMD_PING,
                  reinterpret_cast<const std::uint8_t*>(&records.liveCommand), LIVE_COMMAND_SIZE) &&
        RxResponse(unit, FIRMWARE_CODE, CMD_PING, unit.replyBuffer, expected, &length) == 0 &&
        length == expected) {
      return true;
    }
    // After two failed tries the flag is back where it started; a success leaves the form that
    // answered.
    unit.pingShortForm = !unit.pingShortForm;
  }
  return false;
}

bool ReadIdentification(UnitLink& unit, UnitRecords& records) {
  if (!unit.open) return false;
  // The send's result is not checked; a failed send shows up as a missing or bad reply below.
  TxCommand(unit, FIRMWARE_CODE, CMD_INFO_DATA, nullptr, 0);
  std::uint8_t length = 0;
  // Only a reply of exactly INFO_DATA_SIZE bytes is copied, so a failed read leaves
  // records.infoData unchanged.
  if (RxResponse(unit, FIRMWARE_CODE, CMD_INFO_DATA, unit.replyBuffer, INFO_DATA_SIZE, &length) !=
          0 ||
      length != INFO_DATA_SIZE) {
    return false;
  }
  std::memcpy(records.infoData.bytes, unit.replyBuffer, INFO_DATA_SIZE);
  SwapInfoData(records.infoData);
  return true;
}

bool ReadFirmwareVersion(UnitLink& unit, char* text) {
  std::uint8_t length = 0;
  if (!TxCommand(unit, FIRMWARE_CODE, CMD_VERSION, nullptr, 0) ||
      RxResponse(unit, FIRMWARE_CODE, CMD_VERSION, reinterpret_cast<std::uint8_t*>(text),
                 frame::kMaxData, &length) != 0) {
    return false;
  }
  // The reply can carry up to kMaxData bytes, hence the kMaxData + 1 bytes that text must hold.
  text[length] = '\0';
  return true;
}

ConnectCheck VerifyController(UnitLink& unit, UnitRecords& records, char* revision, char* version) {
  // The result is ignored; only the flip of the reply form matters here.
  PingController(unit, records);  // settles which reply form the controller uses
  if (!ReadIdentification(unit, records)) return ConnectCheck::NoIdentification;
  if (!CheckRevision(records.infoData, revision)) return ConnectCheck::WrongController;
  if (!ReadFirmwareVersion(unit, version)) return ConnectCheck::NoVersion;
  if (!PingController(unit, records)) return ConnectCheck::NoPing;
  return ConnectCheck::Verified;
}

bool PingController() {
  return PingController(ProgramLink(), ProgramRecords());
}

bool ReadIdentification() {
  return ReadIdentification(ProgramLink(), ProgramRecords());
}

bool ReadFirmwareVersion(char* text) {
  return ReadFirmwareVersion(ProgramLink(), text);
}

ConnectCheck VerifyController(char* revision, char* version) {
  return VerifyController(ProgramLink(), ProgramRecords(), revision, version);
}

}  // namespace device
