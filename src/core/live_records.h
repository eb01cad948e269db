// The records the live monitor exchanges with the controller. On the wire multi-byte fields are
// big-endian; SwapInfoData / SwapLiveData convert them in place right after a read, so that the
// accessors below read host-order values.
//
// Also the pure part of the live display: which value each measurement field shows and how it is
// scaled, the error-list rule, the lamp bits and the character rule, so it all tests without a
// panel. A field's name is its LIVE form control's name without the kind prefix (NUMvAc shows vAc).
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t INFO_DATA_SIZE = 18;
inline constexpr std::size_t LIVE_DATA_SIZE = 120;
inline constexpr std::size_t LIVE_DATA_SHORT_SIZE = 62;
inline constexpr std::size_t LIVE_COMMAND_SIZE = 7;
inline constexpr std::size_t FORCED_REQUEST_SIZE = 3;

// Host-order word / signed word of a converted record at byte offset `at`.
std::uint16_t RecordWord(const std::uint8_t* record, std::size_t at);
std::int16_t RecordSignedWord(const std::uint8_t* record, std::size_t at);

// Byte image of InfoData (reply to command 11); fields at these offsets.
struct InfoDataRecord {
  std::uint8_t bytes[INFO_DATA_SIZE];
  std::uint16_t firmwareCode() const;      // offset 0
  char firmwareRev(int i) const;           // offsets 2, 3
  char firmwareVerIO() const;              // offset 4
  char firmwareVerPar() const;             // offset 5
  std::uint16_t productCode() const;       // offset 6
  std::uint8_t productVer() const;         // offset 8
  char productDevRev() const;              // offset 9
  char productNumRev() const;              // offset 10
  std::uint8_t productDay() const;         // offset 11
  std::uint8_t productMonth() const;       // offset 12
  std::uint8_t productYear() const;        // offset 13
  std::uint16_t productSerialExt() const;  // offset 14
  std::uint16_t productSerialNum() const;  // offset 16
};
// The panel tool's live records: parts of the program-wide record set (ProgramRecords).
extern InfoDataRecord& InfoData;

// The live data record (reply to command 6, 62 or 120 bytes).
extern std::uint8_t (&LiveData)[LIVE_DATA_SIZE];

// Byte offsets of the LiveData fields.
namespace LiveField {
inline constexpr std::size_t vAc = 0, iAc = 2, freq = 4, rpm = 6, temperature_1 = 8,
                             temperature_2 = 10, vDcBus = 12, pwmScale = 14, AD_vAc = 16,
                             AD_iAc = 18, iAcRx = 20, iAcRef = 22, deltaI = 24, deltaIFilt = 26,
                             vDcBusCorr = 28, dVCurrentBal = 30, dVCurrentCorr = 31, dCBusBusy = 32,
                             syncroRxError = 34, syncroTxError = 35, lvlIload = 36, lvlVout = 37,
                             partHours = 38, partMinutes = 40, totHours = 42, totMinutes = 44,
                             errCode = 46, errHours = 48, errListPos = 50, errRep = 51,
                             errMinutes = 52, statusFlags = 54, alarmFlags = 56, warningFlags = 58,
                             parallelFlags = 60, codeErrSyncro = 61, extraWords = 78;
}  // namespace LiveField

// The live switches and levels sent with every ping (command 3).
struct LiveCommandRecord {
  std::uint8_t activeGeneration;
  std::uint8_t stopGeneration;
  std::uint8_t resetAlarm;
  std::uint8_t active60HzOut;
  std::uint8_t limPeakCurrent;
  std::int8_t vOutLevel;
  std::int8_t pOutLevel;
};
static_assert(sizeof(LiveCommandRecord) == LIVE_COMMAND_SIZE);
extern LiveCommandRecord& LiveCommand;
// All switches off, vOutLevel 2, pOutLevel 0.
void SetLiveCommandDefaults(LiveCommandRecord& command);
void SetLiveCommandDefaults();

// A pending reset or calibration request, sent with the next live request.
struct ForcedRequestRecord {
  std::uint8_t forcedMode;  // 0 none, 1 reset selected by forcedCode, 2 analog calibration
  std::uint16_t forcedCode;
};
extern ForcedRequestRecord& ForcedRequest;
extern std::uint8_t& errListReset;
// Entries of the controller's error list collected so far (cleared with a list reset).
extern std::uint8_t& errListCount;
// The 3 bytes of ForcedRequest on the wire: mode, code high byte, code low byte.
void ForcedRequestBytes(const ForcedRequestRecord& request, std::uint8_t out[FORCED_REQUEST_SIZE]);
void ForcedRequestBytes(std::uint8_t out[FORCED_REQUEST_SIZE]);

void SwapInfoData(InfoDataRecord& info);    // 16-bit fields at offsets 0, 6, 14, 16
void SwapLiveData(std::uint8_t* liveData);  // 16-bit fields at 0..28, 38..48, 54, 56, 58, 78..84
void SwapInfoData();                        // of InfoData
void SwapLiveData();                        // of LiveData

// ---------------------------------------------------------------- display rules

// How one measurement control gets its value.
enum class LiveValue : std::uint8_t {
  Word,         // unsigned 16-bit field / divisor
  SignedWord,   // signed 16-bit field / divisor
  Byte,         // unsigned byte / divisor
  SignedByte,   // signed byte / divisor
  Power,        // iAc x vAc / 100000 (kW)
  BusFilt,      // the filtered bus voltage
  BusCorrCalc,  // the operator's reference bus voltage minus the filtered one
};
struct LiveMeasure {
  const char* field;  // "vAc"
  LiveValue kind;
  std::uint8_t offset;
  double divisor;
};
inline constexpr int LIVE_MEASURES = 30;
// The measurements in the order they are written.
extern const LiveMeasure kLiveMeasures[LIVE_MEASURES];
// The value of a Word, SignedWord, Byte, SignedByte or Power row from a converted record.
double LiveMeasureValue(const LiveMeasure& row, const std::uint8_t* liveData);
// One step of the bus-voltage filter: 0 resets it, the first non-zero reading starts it, then
// (filt x 5 + v) / 6.
double FilterBusVoltage(double filt, double v);

// The lamps: one bit of one flag field each.
struct LiveLamp {
  const char* field;  // "enableStart"
  std::uint8_t offset;
  bool word;  // a 16-bit field (else a byte)
  std::uint8_t bit;
};
inline constexpr int LIVE_LAMPS = 26;
extern const LiveLamp kLiveLamps[LIVE_LAMPS];
int LampState(const LiveLamp& lamp, const std::uint8_t* liveData);  // 0 or 1

// The error list: ten lines collected over successive records.
inline constexpr int ERR_LIST_LINES = 10;
inline constexpr std::size_t ERR_LIST_TEXT_SIZE = 40;
inline constexpr const char* ERR_LIST_BLANK_TEXT = "Err:00000 Rep:00 - 00000h 00m";
// The text of the entry carried in a converted record.
void FormatErrListEntry(const std::uint8_t* liveData, char text[ERR_LIST_TEXT_SIZE]);
enum class ErrLine : std::uint8_t { Keep, Blank, Entry };
// Takes the entry count from errListPos into *count when it reports entries, and tells what each
// of the ten lines becomes.
void CollectErrList(std::uint8_t errListPos, std::uint8_t* count, ErrLine lines[ERR_LIST_LINES]);

// A character as the panel shows it: letters and digits as themselves, anything else as '_'.
char ShownChar(char c);
// Two characters as "a b" (each through ShownChar), into 4 bytes.
void FormatCharPair(char first, char second, char text[4]);
