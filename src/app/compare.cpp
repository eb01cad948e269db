// The compare flows: the other side's areas are read without touching the records, the differences
// come from the core comparison, and only the bypass flags change, as the operator ticks them.
#include "app/compare.h"

#include <cstring>
#include <string>
#include <vector>

#include "app/com_port.h"
#include "app/compare_lines.h"
#include "app/event_pump.h"
#include "app/field_controls.h"
#include "app/panel_handles.h"
#include "app/par_files.h"
#include "app/param_panel.h"
#include "app/send_read_flows.h"
#include "app/send_request_par.h"
#include "app/service_history.h"
#include "core/area_image.h"
#include "core/identity.h"
#include "core/par_file_image.h"
#include "core/popup_texts.h"
#include "core/record_compare.h"
#include "core/records.h"
#include "core/unit_records.h"
#include "device/block_transfer.h"
#include "platform/compare_window.h"
#include "platform/ui.h"
#include "screen.h"

namespace {

constexpr const char* kTitle = "Compare";
constexpr const char* kLinkClosedText = "The link is closed!";
constexpr const char* kDamagedParam = "Controller data not valid!\nChecksum error - PARAM";
constexpr const char* kDamagedCalib = "Controller data not valid!\nChecksum error - CALIB";

// Each listed field that may carry a flag ends with the flag its tick shows; nothing else changes.
void SetTickedFlags(const std::vector<FieldDifference>& differences,
                    const std::vector<platform::CompareLine>& lines) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i].tickable) continue;
    const ParDescriptor& row = ParTable[differences[i].row];
    const std::uint8_t flag = lines[i].keep ? 1 : 0;
    if ((ByPassMask[differences[i].row] != 0) == (flag != 0)) continue;
    ByPassMask[differences[i].row] = flag;
    SetByPassColor(flag, ControlOf(row), row.count, row.kind);  // not examined
  }
}

void ShowDifferences(const ParSet& theirs, const char* theirsHeading) {
  const ParSet panel{ParamRecord, CalibRecord, InfoRecord, ByPassMask};
  const std::vector<FieldDifference> differences = CompareParSets(panel, theirs);
  std::vector<platform::CompareLine> lines = CompareLinesOf(differences);
  if (platform::CompareWindow(CompareSummary(differences), theirsHeading, lines) == 1) {
    SetTickedFlags(differences, lines);
  }
}

// One area through the ordinary block read into the comparison's own records, checked as a send
// checks the area it secures. The text of the failure, or nullptr.
const char* ReadControllerArea(UnitRecords& controller, std::uint16_t area,
                               const std::uint8_t* record, std::size_t size,
                               const char* damagedText) {
  switch (device::ReadAreaTelling(device::ProgramLink(), controller, area, false)) {
    case device::AreaRead::Failed:
      return GENERIC_ERROR_TEXT;
    case device::AreaRead::Damaged:
      return damagedText;
    case device::AreaRead::Done:
      break;
  }
  return RecordCheckSumValid(record, size) ? nullptr : damagedText;
}

const char* ReadControllerAreas(UnitRecords& controller) {
  const char* failure = ReadControllerArea(controller, AREA_PARAM, controller.param,
                                           PARAM_RECORD_SIZE, kDamagedParam);
  return failure != nullptr ? failure
                            : ReadControllerArea(controller, AREA_CALIB, controller.calib,
                                                 CALIB_RECORD_SIZE, kDamagedCalib);
}

// The areas are read through the panel tool's transfer images, as Read Param reads them: the
// bytes a Send does not set (the name field past the name, the trailer) go out as the last read
// of the area left them, and a Compare is such a read.
const char* ReadThroughProgramImages(UnitRecords& controller) {
  std::memcpy(controller.imgParam, imgParam, sizeof imgParam);
  std::memcpy(controller.imgCalib, imgCalib, sizeof imgCalib);
  const char* failure = ReadControllerAreas(controller);
  std::memcpy(imgParam, controller.imgParam, sizeof imgParam);
  std::memcpy(imgCalib, controller.imgCalib, sizeof imgCalib);
  return failure;
}

}  // namespace

std::uint8_t DoCompare() {
  if (!fCommOpen) {
    platform::MessagePopup(kTitle, kLinkClosedText);
    return 0;
  }
  // Marked as a read, so the poll stays off the wire and the read buttons stay dimmed meanwhile.
  fReadBusy = true;
  platform::SetCtrlAttribute(hParamPanel, ParamCtl::CBcompare, platform::ATTR_DIMMED, 1);
  const int cursor = ShowWaitCursor();
  platform::ProcessDrawEvents();
  // The controller's side in records of the comparison's own: neither the panel's records nor
  // the backup copies a send secures are touched.
  UnitRecords controller;
  const char* failure = ReadThroughProgramImages(controller);
  platform::SetMouseCursor(cursor);
  // The result comes first; the bar goes once the operator has seen it, as after a read.
  if (failure != nullptr) {
    platform::MessagePopup(kTitle, failure);
  } else {
    ShowDifferences({controller.param, controller.calib, nullptr, nullptr}, "Controller");
  }
  SetProgressBar(0, 0);
  RecordCompare(failure, controller);
  fReadBusy = false;
  return failure == nullptr ? 1 : 0;
}

std::uint8_t DoCompareWithFile() {
  std::uint8_t image[PARFILE_SIZE];
  const int read = ReadParFileToCompare(image);
  if (read == 0) return 0;
  if (read != 1) {
    ShowParFileMessage(kTitle, read);
    return 0;
  }
  ShowDifferences({image + PARFILE_PARAM_OFFSET, image + PARFILE_CALIB_OFFSET,
                   image + PARFILE_INFO_OFFSET, nullptr},
                  "File");
  return 1;
}
