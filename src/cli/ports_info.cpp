// `ports` and `info`: which links can be opened, and who is at the other end of one.
#include <cstdio>
#include <string>

#include "commands.h"
#include "core/live_records.h"
#include "core/utils.h"
#include "device/controller_checks.h"
#include "device/open_link.h"
#include "exit_codes.h"
#include "file_reports.h"
#include "output.h"
#include "unit_batch.h"
#include "unit_session.h"

namespace {

constexpr std::size_t kDataNameSize = 32;

// The identification as `info` shows it, each value as its line prints it.
Json IdentificationOf(const InfoDataRecord& info, const char* version, const char* dataName) {
  char code[8],
      revision[3] = {ShownChar(info.firmwareRev(0)), ShownChar(info.firmwareRev(1)), '\0'};
  std::snprintf(code, sizeof code, "%04u", static_cast<unsigned>(info.firmwareCode()));
  // Characters as the monitor shows them: anything but a letter or digit as '_'.
  Json id;
  id["firmwareCode"] = code;
  id["parameterLetter"] = std::string(1, ShownChar(info.firmwareVerPar()));
  id["revision"] = revision;
  id["version"] = version;
  id["productCode"] = static_cast<unsigned>(info.productCode());
  id["dataSetName"] = dataName;
  return id;
}

// The controller's own texts may hold any byte: none of them reaches the terminal raw.
std::string IdentificationText(const Json& id, const std::string& serial) {
  return "firmware code: " + id["firmwareCode"].get<std::string>() +
         "\nparameter letter: " + id["parameterLetter"].get<std::string>() +
         "\nrevision: " + id["revision"].get<std::string>() +
         "\nversion: " + EscapedText(id["version"].get<std::string>()) +
         "\nproduct code: " + std::to_string(id["productCode"].get<unsigned>()) +
         "\nserial number: " + serial +
         "\ndata-set name: " + EscapedText(id["dataSetName"].get<std::string>()) + "\n";
}

void InfoOfUnit(UnitOutcome* outcome) {
  UnitSession unit;
  outcome->code = ConnectUnit(unit, outcome->port);
  if (outcome->code != EXIT_DONE) return;
  char version[device::VERSION_TEXT_SIZE] = "";
  char dataName[kDataNameSize] = "";
  const bool read = device::ReadFirmwareVersion(unit.link, version) &&
                    device::GetDataName(unit.link, dataName, sizeof dataName, 0);
  DisconnectUnit(unit);
  outcome->serial = ShownSerial(unit.records);
  if (!read) {
    std::fprintf(stderr, "orvane-cli: the controller on %s stopped answering\n",
                 outcome->port.c_str());
    outcome->code = EXIT_TRANSFER_FAILED;
    return;
  }
  const Json id = IdentificationOf(unit.records.infoData, version, dataName);
  outcome->json.update(id);
  outcome->text = IdentificationText(id, outcome->serial);
}

}  // namespace

int RunPorts(const CliOptions& options) {
  Json list = Json::array();
  std::string text;
  const device::PortSurvey survey = device::SurveyPorts(ProgramFiles().settingsFolder);
  for (const device::PortChoice& port : survey.available) {
    list.push_back(port.label);
    text += port.label + "\n";
  }
  // Those that are there but not the user's to open, with what to do about it.
  for (const device::DeniedPort& port : survey.denied) {
    const std::string advice =
        port.group.empty() ? "ask the administrator" : "join group " + port.group;
    text += port.label + " (no access: " + advice + ")\n";
  }
  WriteStandardOutput(options.json ? JsonLine(list) : text);
  return EXIT_DONE;
}

int RunInfo(const CliOptions& options) {
  const std::vector<std::string> ports = TargetPorts(options);
  if (ports.empty()) return NoPortsCode(options);
  return RunOnUnits(options, ports, InfoOfUnit);
}
