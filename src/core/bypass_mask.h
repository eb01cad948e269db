// The bypass mask's effect on the records: which areas have flagged fields, and the merge of the
// controller's own values into the record before a send.
#pragma once

#include <cstdint>

struct UnitRecords;

// True when any bypass flag of the area's rows is set (PARAM and CALIB; false for any other).
bool ActiveByPass(UnitRecords& records, std::uint16_t area);
bool ActiveByPass(std::uint16_t area);
// Copies every bypassed field of the area from its backup copy into the record and recomputes
// the checksums; false for an area other than PARAM and CALIB. Without a record set: the
// program-wide one.
bool CheckByPass(UnitRecords& records, std::uint16_t area);
bool CheckByPass(std::uint16_t area);
// Clears all 128 flags of the records' mask; the checksum word stays.
void ClearByPassFlags(UnitRecords& records);
// Clears all 128 flags of the program-wide mask and of its reference copy; the checksum words
// stay.
void DeleteByPass();
