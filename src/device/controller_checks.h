// The exchanges that tell who is at the other end of the link: ping, identification record,
// version text and data-set name, and the checks a connect makes with them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/frame.h"

extern thread_local bool pingShortForm;  // the controller answers pings in the 62-byte form

// Writes "SW %04u par. %c rev. %c%c" into `text` (>= 24 bytes) from the identification record;
// true for the controller this tool serves.
inline constexpr std::size_t REVISION_TEXT_SIZE = 24;
bool CheckRevision(char* text);
// What makes the identification read last another controller than the one this tool serves, one
// line per difference ("firmware code found 5, expected 4"); "" when it is the one served.
std::string WrongControllerCause();
// The controller's data-set name into `name` (never more than size - 1 characters and a
// terminator); `which` must be 0.
bool GetDataName(char* name, std::size_t size, unsigned char which);

namespace device {

// One ping with the live switches; a controller of the other reply form is followed within the
// call. False when neither form was answered.
bool PingController();
// Reads the identification record (command 11) into InfoData; false with the link closed or on
// a missing or wrong reply, which leaves InfoData as it was.
bool ReadIdentification();
// The controller's version text (command 1) into `text` (kMaxData + 1 bytes), terminated.
inline constexpr std::size_t VERSION_TEXT_SIZE = frame::kMaxData + 1;
bool ReadFirmwareVersion(char* text);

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
ConnectCheck VerifyController(char* revision, char* version);

}  // namespace device
