// `ports` and `info`: which links can be opened, and who is at the other end of one.
#include <cstdio>

#include "commands.h"
#include "core/live_records.h"
#include "core/utils.h"
#include "device/controller_checks.h"
#include "device/open_link.h"
#include "exit_codes.h"
#include "unit_session.h"

namespace {

constexpr std::size_t kDataNameSize = 32;

}  // namespace

int RunPorts(const CliOptions& options) {
  if (!options.sources.empty()) {
    std::fputs("orvane-cli: ports takes no operands\n", stderr);
    return EXIT_USAGE;
  }
  for (const device::PortChoice& port : device::AvailablePorts(ProgramFiles().settingsFolder))
    std::printf("%s\n", port.label.c_str());
  return EXIT_DONE;
}

int RunInfo(const CliOptions& options) {
  const std::vector<std::string> ports = PortsOf(options);
  if (ports.size() != 1 || !FilesOf(options).empty()) {
    std::fputs("orvane-cli: info needs one --port\n", stderr);
    return EXIT_USAGE;
  }
  const int connected = ConnectUnit(ports[0]);
  if (connected != EXIT_DONE) return connected;
  char version[device::VERSION_TEXT_SIZE] = "";
  char dataName[kDataNameSize] = "";
  const bool read =
      device::ReadFirmwareVersion(version) && GetDataName(dataName, sizeof dataName, 0);
  DisconnectUnit();
  if (!read) {
    std::fprintf(stderr, "orvane-cli: the controller on %s stopped answering\n", ports[0].c_str());
    return EXIT_TRANSFER_FAILED;
  }
  const auto serial = static_cast<std::int32_t>(std::uint32_t{InfoData.productSerialExt()} << 16 |
                                                InfoData.productSerialNum());
  std::printf("firmware code: %04u\n", static_cast<unsigned>(InfoData.firmwareCode()));
  // Characters as the monitor shows them: anything but a letter or digit as '_'.
  std::printf("parameter letter: %c\n", ShownChar(InfoData.firmwareVerPar()));
  std::printf("revision: %c%c\n", ShownChar(InfoData.firmwareRev(0)),
              ShownChar(InfoData.firmwareRev(1)));
  // The controller's own texts may hold any byte: none of them reaches the terminal raw.
  std::printf("version: %s\n", EscapedText(version).c_str());
  std::printf("product code: %u\n", static_cast<unsigned>(InfoData.productCode()));
  std::printf("serial number: %09d\n", serial);
  std::printf("data-set name: %s\n", EscapedText(dataName).c_str());
  return EXIT_DONE;
}
