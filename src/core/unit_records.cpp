// The program-wide record set, and the names the panel's code reads it by.
#include "core/unit_records.h"

namespace {
// One set lives for the whole program; the names below are references into it.
UnitRecords programRecords;
}  // namespace

// The same object on every call, the one ParamRecord, bakParam and the other names below stand
// for.
UnitRecords& ProgramRecords() {
  return programRecords;
}

// Each name binds to a member of programRecords, so a write through the name and one through
// ProgramRecords() reach the same bytes; there is no copy to keep in step.
std::uint8_t (&ParamRecord)[PARAM_RECORD_SIZE] = programRecords.param;
std::uint8_t (&CalibRecord)[CALIB_RECORD_SIZE] = programRecords.calib;
std::uint8_t (&InfoRecord)[INFO_RECORD_SIZE] = programRecords.info;
std::uint8_t (&ByPassMask)[BYPASS_MASK_SIZE] = programRecords.mask;
std::uint8_t (&bakParam)[PARAM_RECORD_SIZE] = programRecords.bakParam;
std::uint8_t (&bakCalib)[CALIB_RECORD_SIZE] = programRecords.bakCalib;
std::uint8_t (&imgParam)[PARAM_IMAGE_SIZE] = programRecords.imgParam;
std::uint8_t (&imgCalib)[CALIB_IMAGE_SIZE] = programRecords.imgCalib;
std::uint8_t (&imgInfo)[INFO_IMAGE_SIZE] = programRecords.imgInfo;
InfoDataRecord& InfoData = programRecords.infoData;
std::uint8_t (&LiveData)[LIVE_DATA_SIZE] = programRecords.liveData;
LiveCommandRecord& LiveCommand = programRecords.liveCommand;
ForcedRequestRecord& ForcedRequest = programRecords.forcedRequest;
std::uint8_t& errListReset = programRecords.errListReset;
std::uint8_t& errListCount = programRecords.errListCount;
