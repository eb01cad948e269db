#include "history/entry_records.h"

#include <cstring>

#include "core/bypass_mask.h"
#include "core/par_file_image.h"
#include "core/records.h"

namespace history {

namespace {

// The part of `record` at `offset` in the entry's parameter file, when that file is valid.
bool FromParFile(const Entry& entry, std::size_t offset, std::uint8_t* record, std::size_t size) {
  if (entry.prdFile.size() != PARFILE_SIZE || CheckParFileImage(entry.prdFile.data()) != 0)
    return false;
  std::memcpy(record, entry.prdFile.data() + offset, size);
  return true;
}

bool Take(const Entry& entry, const Bytes& area, std::size_t offset, std::uint8_t* record,
          std::size_t size) {
  if (area.size() == size) {
    std::memcpy(record, area.data(), size);
  } else if (!FromParFile(entry, offset, record, size)) {
    return false;
  }
  return RecordCheckSumValid(record, size);
}

// The mask as it was; without one (or a damaged one) no field is bypassed.
bool SoundMask(const Entry& entry) {
  return entry.mask.size() == BYPASS_MASK_SIZE &&
         RecordCheckSumValid(entry.mask.data(), BYPASS_MASK_SIZE);
}

}  // namespace

bool LoadEntryRecords(const Entry& entry, UnitRecords& records, std::string* why) {
  std::uint8_t param[PARAM_RECORD_SIZE], calib[CALIB_RECORD_SIZE], info[INFO_RECORD_SIZE];
  const struct {
    const Bytes& area;
    std::size_t offset;
    std::uint8_t* record;
    std::size_t size;
    const char* name;
  } parts[] = {{entry.param, PARFILE_PARAM_OFFSET, param, sizeof param, "PARAM"},
               {entry.calib, PARFILE_CALIB_OFFSET, calib, sizeof calib, "CALIB"},
               {entry.info, PARFILE_INFO_OFFSET, info, sizeof info, "INFO"}};
  for (const auto& part : parts) {
    if (!Take(entry, part.area, part.offset, part.record, part.size)) {
      *why = std::string("the entry holds no sound ") + part.name + " area";
      return false;
    }
  }
  std::memcpy(records.param, param, sizeof param);
  std::memcpy(records.calib, calib, sizeof calib);
  std::memcpy(records.info, info, sizeof info);
  if (SoundMask(entry)) {
    std::memcpy(records.mask, entry.mask.data(), BYPASS_MASK_SIZE);
  } else {
    ClearByPassFlags(records);
  }
  return true;
}

bool LoadEntryRecords(const Entry& entry, std::string* why) {
  if (!LoadEntryRecords(entry, ProgramRecords(), why)) return false;
  if (!SoundMask(entry)) DeleteByPass();
  return true;
}

}  // namespace history
