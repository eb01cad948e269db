// The exchanges that tell who is at the other end of the link: ping, identification record,
// version text and data-set name, and the checks a connect makes with them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/frame.h"
#include "core/unit_records.h"
#include "device/unit_link.h"

// The panel tool's link: the controller answers pings in the 62-byte form.
extern bool& pingShortForm;

// Writes "SW %04u par. %c rev. %c%c" into `text` (>= 24 bytes) from an identification record
// (without one: InfoData); true for the controller this tool serves.
inline constexpr std::size_t REVISION_TEXT_SIZE = 24;
bool CheckRevision(const InfoDataRecord& info, char* text);
bool CheckRevision(char* text);
// What makes an identification record (without one: InfoData) another controller than the one
// this tool serves, one line per difference ("firmware code found 5, expected 4"); "" when it is
// the one served.
std::string WrongControllerCause(const InfoDataRecord& info);
std::string WrongControllerCause();
// The controller's data-set name into `name` (never more than size - 1 characters and a
// terminator); `which` must be 0. Without a unit: over the panel tool's link.
bool GetDataName(char* name, std::size_t size, unsigned char which);

namespace device {

bool GetDataName(UnitLink& unit, char* name, std::size_t size, unsigned char which);
// One ping with the live switches of `records`; a controller of the other reply form is
// followed within the call. False when neither form was answered.
bool PingController(UnitLink& unit, const UnitRecords& records);
// Reads the identification record (command 11) into the records' infoData; false with the link
// closed or on a missing or wrong reply, which leaves it as it was.
bool ReadIdentification(UnitLink& unit, UnitRecords& records);
// The controller's version text (command 1) into `text` (kMaxData + 1 bytes), terminated.
inline constexpr std::size_t VERSION_TEXT_SIZE = frame::kMaxData + 1;
bool ReadFirmwareVersion(UnitLink& unit, char* text);

// How far the checks of a freshly opened link got.
enum class ConnectCheck {
  Verified,          // the controller this tool serves, answering
  NoIdentification,  // the identification record could not be read
  WrongController,   // another firmware code or parameter letter (see the revision text)
  NoVersion,         // the version text could not be read
  NoPing,            // the closing ping went unanswered
};
// The checks in the order a connect makes them: a ping that settles the reply form, the
// identification, firmware and parameter letter, the version text, a last ping. `revision`
// (REVISION_TEXT_SIZE) gets the revision text once the identification is read, `version`
// (VERSION_TEXT_SIZE) the version text once it is read.
ConnectCheck VerifyController(UnitLink& unit, UnitRecords& records, char* revision, char* version);

// The same on the panel tool's link and records.
bool PingController();
bool ReadIdentification();
bool ReadFirmwareVersion(char* text);
ConnectCheck VerifyController(char* revision, char* version);

}  // namespace device
