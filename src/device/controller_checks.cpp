#include "device/controller_checks.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/identity.h"
#include "core/live_records.h"
#include "core/utils.h"
#include "device/frame_exchange.h"
#include "device/open_link.h"

thread_local bool pingShortForm = false;

namespace {

// One try per reply form, so that a ping follows the controller's form within one call.
constexpr int kPingTries = 2;

// Reply buffers live as long as the program: nothing is allocated per exchange. Replies land
// here first and reach a record only when they are good.
thread_local std::uint8_t pingReply[LIVE_DATA_SIZE];
thread_local std::uint8_t replyBuffer[frame::kMaxData];

}  // namespace

bool CheckRevision(char* text) {
  std::snprintf(text, REVISION_TEXT_SIZE, "SW %04u par. %c rev. %c%c",
                static_cast<unsigned>(InfoData.firmwareCode()), InfoData.firmwareVerPar(),
                InfoData.firmwareRev(0), InfoData.firmwareRev(1));
  return InfoData.firmwareCode() == FIRMWARE_CODE &&
         InfoData.firmwareVerPar() == PARAM_VERSION_LETTER;
}

std::string WrongControllerCause() {
  std::string cause;
  if (InfoData.firmwareCode() != FIRMWARE_CODE) {
    cause += "firmware code found " + std::to_string(InfoData.firmwareCode()) + ", expected " +
             std::to_string(FIRMWARE_CODE);
  }
  if (InfoData.firmwareVerPar() != PARAM_VERSION_LETTER) {
    // The letter is the controller's own byte: shown escaped when it is no printable character.
    cause += std::string(cause.empty() ? "" : "\n") + "parameter letter found '" +
             EscapedText(std::string(1, InfoData.firmwareVerPar())) + "', expected '" +
             PARAM_VERSION_LETTER + "'";
  }
  return cause;
}

bool GetDataName(char* name, std::size_t size, unsigned char which) {
  if (which != 0 || name == nullptr || size == 0) return false;
  std::uint8_t length = 0;
  // Asked twice: the outcome of the first exchange is not trusted, only the second one counts.
  TxCommand(FIRMWARE_CODE, CMD_DATA_NAME, &which, 1);
  RxResponse(FIRMWARE_CODE, CMD_DATA_NAME, replyBuffer, frame::kMaxData, &length);
  if (TxCommand(FIRMWARE_CODE, CMD_DATA_NAME, &which, 1) &&
      RxResponse(FIRMWARE_CODE, CMD_DATA_NAME, replyBuffer, frame::kMaxData, &length) == 0) {
    // A name longer than the caller's buffer is cut, never written past it.
    const std::size_t kept = std::min<std::size_t>(length, size - 1);
    std::memcpy(name, replyBuffer, kept);
    name[kept] = '\0';
    return true;
  }
  name[0] = '\0';
  return false;
}

namespace device {

bool PingController() {
  for (int attempt = 0; attempt < kPingTries; ++attempt) {
    const auto expected =
        static_cast<std::uint8_t>(pingShortForm ? LIVE_DATA_SHORT_SIZE : LIVE_DATA_SIZE);
    std::uint8_t length = 0;
    if (TxCommand(FIRMWARE_CODE, CMD_PING, reinterpret_cast<const std::uint8_t*>(&LiveCommand),
                  LIVE_COMMAND_SIZE) &&
        RxResponse(FIRMWARE_CODE, CMD_PING, pingReply, expected, &length) == 0 &&
        length == expected) {
      return true;
    }
    pingShortForm = !pingShortForm;
  }
  return false;
}

bool ReadIdentification() {
  if (!fCommOpen) return false;
  TxCommand(FIRMWARE_CODE, CMD_INFO_DATA, nullptr, 0);
  std::uint8_t length = 0;
  if (RxResponse(FIRMWARE_CODE, CMD_INFO_DATA, replyBuffer, INFO_DATA_SIZE, &length) != 0 ||
      length != INFO_DATA_SIZE) {
    return false;
  }
  std::memcpy(InfoData.bytes, replyBuffer, INFO_DATA_SIZE);
  SwapInfoData();
  return true;
}

bool ReadFirmwareVersion(char* text) {
  std::uint8_t length = 0;
  if (!TxCommand(FIRMWARE_CODE, CMD_VERSION, nullptr, 0) ||
      RxResponse(FIRMWARE_CODE, CMD_VERSION, reinterpret_cast<std::uint8_t*>(text), frame::kMaxData,
                 &length) != 0) {
    return false;
  }
  text[length] = '\0';
  return true;
}

ConnectCheck VerifyController(char* revision, char* version) {
  PingController();  // settles which reply form the controller uses
  if (!ReadIdentification()) return ConnectCheck::NoIdentification;
  if (!CheckRevision(revision)) return ConnectCheck::WrongController;
  if (!ReadFirmwareVersion(version)) return ConnectCheck::NoVersion;
  if (!PingController()) return ConnectCheck::NoPing;
  return ConnectCheck::Verified;
}

}  // namespace device
