// The texts of --help.
#include "help_texts.h"

// The program-wide usage line; each command's own usage line is in its kCommandTexts entry.
const char* const kProgramUsage = "Usage: orvane-cli COMMAND [OPTIONS]";

// A single line with no \n, unlike the multi-line texts below.
const char* const kProgramDescription =
    "The controller work of orvane-user from a terminal, one thread per link.";

// Lines are broken by hand with \n and kept short of 100 characters. In the fixed mapping each
// family has 32 names, so COM40 is 40 − 33 = 7 into the second block, ttyUSB7, and COM96 is
// ttyACM31, the last name mapped.
const char* const kPortText =
    "P is COMn, usb (the USB adapter, also V_CAN), a device path such as /dev/ttyUSB0, or a\n"
    "serial device server: rfc2217://HOST:PORT (the line set over the connection) or\n"
    "tcp://HOST:PORT (a raw byte pipe, its line set up on the server).\n"
    "COMn names a device as in orvane-user: ports/comN beside velkaris.ini, else the fixed\n"
    "mapping COM1-32 ttyS0-31, COM33-64 ttyUSB0-31, COM65-96 ttyACM0-31.";

// The numbers restate ExitCode in exit_codes.h, 0 through 6, and must be changed along with it.
// With several ports the highest code wins, so a transfer failure (5) on one unit outweighs a
// wrong controller (4) on another.
const char* const kExitText =
    "Exit status: 0 done, 1 diff found differences, 2 usage, 3 cannot open the link (or no\n"
    "controller answers on it), 4 wrong controller, 5 transfer failed, 6 bad file or an output\n"
    "that cannot be written (standard output included). With several ports, the highest of\n"
    "the units' codes.";

// Each entry holds the command name, a one-line summary, the usage line and the long description,
// in that order. There are seven entries, one per Run function in commands.h, so a command added
// there needs an entry here and kCommandCount to match. The descriptions name orvane-user's
// windows and commands (Load, Save, Send Param, the compare window, the live monitor), so they
// have to be kept in step with what those do.
const CommandText kCommandTexts[kCommandCount] = {
    {"ports", "the links that can be opened now, one per line", "Usage: orvane-cli ports [--json]",
     "Lists the links that can be opened now, as orvane-user's port list shows them: V_CAN for\n"
     "the USB adapter when present and free, then every COMn whose device exists and is not in\n"
     "use, one per line."},
    {"info", "connect and show the controller's identification",
     "Usage: orvane-cli info --port P... [--json]",
     "Connects as orvane-user does (ping, identification, firmware code and parameter letter,\n"
     "version text) and prints, one 'name: value' per line: firmware code, parameter letter,\n"
     "revision, version, product code, serial number and data-set name."},
    {"read", "read PARAM, CALIB and INFO into a parameter file",
     "Usage: orvane-cli read --port P... -o FILE|FOLDER|- [--force] [--json]",
     "Reads the PARAM, CALIB and INFO areas and writes them as a parameter file, as orvane-user's\n"
     "Save writes it after the three reads (every bypass flag clear). The file appears only when\n"
     "complete; an existing FILE is kept unless --force is given. -o - writes the file to\n"
     "standard output. With several ports -o names a folder, which gets one file per unit,\n"
     "SN<serial>.prd."},
    {"send", "send a parameter file's PARAM, keeping bypassed fields",
     "Usage: orvane-cli send FILE --port P... [--backup-dir DIR] [--use-backup] [--json]",
     "Loads FILE as orvane-user's Load does and sends its PARAM as Send Param does. Fields\n"
     "flagged in the file's bypass mask keep the controller's values: the controller's PARAM is\n"
     "read first and saved as P_SN<serial>.tmp in DIR (default: orvane-user's dati/), and\n"
     "that backup file is removed only after the send succeeded. When the controller's PARAM\n"
     "does not read back sound, --use-backup lets an earlier backup file of the unit stand in.\n"
     "The configuration name sent with PARAM is FILE's bare name."},
    {"diff", "the fields in which two sets differ (A, B: FILE or --port P)",
     "Usage: orvane-cli diff A B [--json]",
     "A and B are each a parameter file or --port P (the controller's areas, read). Prints the\n"
     "differing fields, one per line as the compare window lists them: area, caption, table\n"
     "element counted from 1 (- for a single value), A's value, B's value, tab-separated, values\n"
     "as the PARAM panel shows them (rings and toggles by their texts). --json prints the same as\n"
     "a JSON array. Exit status 0 when the sets agree, 1 when they differ."},
    {"live", "poll the live record and print its measurements",
     "Usage: orvane-cli live --port P... [--seconds N] [--csv FILE|FOLDER [--force]] [--json]",
     "Polls the live record as the live monitor does (every 0.2 s a ping or a live request) and\n"
     "prints each record as a spreadsheet line, the same line orvane-user's recording writes.\n"
     "Runs N seconds, or until interrupted (Ctrl-C) or until standard output is closed. With\n"
     "--csv the lines go to FILE, each on the disk as it comes; an existing FILE is kept unless\n"
     "--force is given. With several ports each line on standard output starts with the port\n"
     "and a tab, and --csv names a folder, which gets one file per unit, SN<serial>.csv."},
    // Its usage and description are the history command's own (HistoryHelpText).
    {"history", "the service history: units, entries, export, sync", nullptr, nullptr},
};
