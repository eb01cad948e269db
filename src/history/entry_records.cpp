/*
 * Restores an entry's PARAM, CALIB and INFO records into a unit's records. Each record comes from
 * the entry's stored area of exactly the record's size, or else from its parameter file when
 * CheckParFileImage accepts it. PlaceOf maps an area number to the entry member, file offset, size
 * and name by indexing from AREA_PARAM.
 */
#include "history/entry_records.h"

#include <cstring>

#include "core/par_file_image.h"
#include "core/records.h"

namespace history {

namespace {

struct AreaPlace {
  Bytes Entry::*bytes;
  std::size_t offset;  // in a parameter file
  std::size_t size;
  const char* name;
};

const AreaPlace* PlaceOf(std::uint16_t area) {
  static const AreaPlace places[] = {
      {&Entry::param, PARFILE_PARAM_OFFSET, PARAM_RECORD_SIZE, "PARAM"},
      {&Entry::calib, PARFILE_CALIB_OFFSET, CALIB_RECORD_SIZE, "CALIB"},
      {&Entry::info, PARFILE_INFO_OFFSET, INFO_RECORD_SIZE, "INFO"}};
  return area >= AREA_PARAM && area <= AREA_INFO ? &places[area - AREA_PARAM] : nullptr;
}

std::uint8_t* RecordOf(UnitRecords& records, std::uint16_t area) {
  // Any area other than PARAM or CALIB yields INFO; only the three areas reach it.
  return area == AREA_PARAM ? records.param : area == AREA_CALIB ? records.calib : records.info;
}

}  // namespace

const std::uint8_t* EntryRecord(const Entry& entry, std::uint16_t area) {
  const AreaPlace* place = PlaceOf(area);
  if (place == nullptr) return nullptr;
  const Bytes& bytes = entry.*place->bytes;
  // A stored area of any other size is passed over in favour of the file.
  if (bytes.size() == place->size) return bytes.data();
  if (entry.prdFile.size() == PARFILE_SIZE && CheckParFileImage(entry.prdFile.data()) == 0)
    return entry.prdFile.data() + place->offset;
  return nullptr;
}

// Two passes: every area is checked before any is copied, so a refusal leaves `records` untouched.
bool LoadEntryRecords(const Entry& entry, UnitRecords& records, std::string* why, Missing missing) {
  const std::uint8_t* taken[3] = {};
  for (const std::uint16_t area : {AREA_PARAM, AREA_CALIB, AREA_INFO}) {
    const AreaPlace& place = *PlaceOf(area);
    const std::uint8_t* record = EntryRecord(entry, area);
    // With KeepRecord a missing CALIB or INFO stays nullptr and is not copied, but one present
    // with a wrong checksum still refuses the load.
    const bool needed = area == AREA_PARAM || missing == Missing::Refuse;
    if ((record == nullptr && needed) ||
        (record != nullptr && !RecordCheckSumValid(record, place.size))) {
      *why = std::string("the entry holds no sound ") + place.name + " area";
      return false;
    }
    taken[area - AREA_PARAM] = record;
  }
  for (const std::uint16_t area : {AREA_PARAM, AREA_CALIB, AREA_INFO}) {
    if (taken[area - AREA_PARAM] != nullptr)
      std::memcpy(RecordOf(records, area), taken[area - AREA_PARAM], PlaceOf(area)->size);
  }
  // The mask as it was; without one (or a damaged one) no field is bypassed, and the mask's
  // checksum word is sound, as in a file. The reference copy is the caller's: a load renews it,
  // a save leaves it.
  if (entry.mask.size() == BYPASS_MASK_SIZE &&
      RecordCheckSumValid(entry.mask.data(), BYPASS_MASK_SIZE)) {
    std::memcpy(records.mask, entry.mask.data(), BYPASS_MASK_SIZE);
  } else {
    constexpr std::uint16_t kFlags = BYPASS_MASK_SIZE - 2;
    std::memset(records.mask, 0, kFlags);
    // The checksum goes in low byte first: a sum of 0x1234 stores 0x34, then 0x12.
    const std::uint16_t sum = ParamCheckSum(records.mask, kFlags);
    records.mask[kFlags] = static_cast<std::uint8_t>(sum & 0xFF);
    records.mask[kFlags + 1] = static_cast<std::uint8_t>(sum >> 8);
  }
  return true;
}

}  // namespace history
