/*
 * Builds the CLI11 command line from kCommandTexts, one subcommand each, declares every command's
 * options into CliOptions, and turns parse failures into a short usage message and EXIT_USAGE.
 * ParseCommandLine returns -1 when a command should run and an exit status otherwise. Ports and
 * operands are kept in the order given as sources, which PortsOf and FilesOf split again.
 */
#include "options.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>
#include <sstream>

#include "commands.h"
#include "exit_codes.h"
#include "help_texts.h"
#include "orvane_version.h"

namespace {

// Only subcommands have a parent, so the top-level app gets nullptr and falls back to the
// program's usage and description.
const CommandText* TextOf(const CLI::App* app) {
  for (const CommandText& text : kCommandTexts)
    if (app->get_parent() != nullptr && app->get_name() == text.name) return &text;
  return nullptr;
}

// CLI11's layout of the options, under the usage line and the description the commands have
// always had.
class HelpFormatter : public CLI::Formatter {
 public:
  // A command whose text has no usage line gets its whole HistoryHelpText in place of usage and
  // description.
  std::string make_help(const CLI::App* app, std::string, CLI::AppFormatMode mode) const override {
    if (mode == CLI::AppFormatMode::Sub) return make_expanded(app);
    const CommandText* text = TextOf(app);
    std::ostringstream out;
    if (text != nullptr && text->usage == nullptr)
      out << HistoryHelpText();
    else
      out << (text ? text->usage : kProgramUsage) << "\n"
          << (text ? text->description : kProgramDescription) << "\n";
    out << make_positionals(app) << make_groups(app, mode) << make_subcommands(app, mode);
    if (text == nullptr) out << "\n'orvane-cli COMMAND --help' tells more about a command.\n";
    out << "\n" << kPortText << "\n\n" << kExitText << "\n";
    return out.str();
  }
};

// Where CLI11 stores the values of --port and the operands; the option pointers let CollectSources
// recognise them in parse_order.
struct Declared {
  std::vector<std::string> ports, files;
  CLI::Option* port = nullptr;
  CLI::Option* file = nullptr;
};

void AddPorts(CLI::App* command, Declared* declared, bool orAll, CliOptions* options) {
  declared->port = command->add_option("--port", declared->ports, "a link: COMn, usb or a path");
  // Each --port takes exactly one value, and repeating it keeps every value.
  declared->port->type_name("P")->expected(1)->allow_extra_args(false);
  declared->port->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  if (!orAll) return;
  declared->port->description("a link: COMn, usb or a path; may be given for several units");
  // --all-ports and --port cannot be used together.
  command->add_flag("--all-ports", options->allPorts, "every link 'orvane-cli ports' lists")
      ->excludes(declared->port);
}

void AddJson(CLI::App* command, CliOptions* options) {
  command->add_flag("--json", options->json, "JSON for scripts instead of text");
}

void AddForce(CLI::App* command, CliOptions* options) {
  command->add_flag("--force", options->force, "replace an existing file");
}

// An empty returned string means the value passes, so "0.5" passes while "0", "-1" and "abc" are
// refused.
CLI::Validator PositiveSeconds() {
  return CLI::Validator(
      [](std::string& text) {
        double seconds = 0.0;
        const bool good = CLI::detail::lexical_cast(text, seconds) && seconds > 0.0;
        return good ? std::string() : std::string("needs a number of seconds greater than 0");
      },
      "N");
}

void DeclareCommand(CLI::App* command, Declared* d, CliOptions* o) {
  const std::string name = command->get_name();
  AddJson(command, o);
  // ports takes only --json; diff has --port without --all-ports and up to two files.
  if (name == "ports") return;
  if (name == "history") {
    d->file = command->add_option("WORD", d->files, "show ID, export ID or sync")->expected(0, 2);
    command->add_option("--serial", o->serial, "the unit whose entries to list")->type_name("N");
    command->add_option("-o,--output", o->output, "the file export writes")->type_name("FILE");
    AddForce(command, o);
    return;
  }
  if (name == "diff") {
    AddPorts(command, d, false, o);
    d->file = command->add_option("FILE", d->files, "a parameter file")->expected(0, 2);
    return;
  }
  AddPorts(command, d, true, o);
  if (name == "read") {
    command->add_option("-o,--output", o->output, "the file, the folder, or - (standard output)")
        ->type_name("FILE");
    AddForce(command, o);
  } else if (name == "send") {
    d->file = command->add_option("FILE", d->files, "the parameter file to send")->required();
    command->add_option("--backup-dir", o->backupDir, "where the backup files go")
        ->type_name("DIR");
    command->add_flag("--use-backup", o->useBackup,
                      "let an earlier backup file stand in for a damaged PARAM");
  } else if (name == "live") {
    command->add_option("--seconds", o->seconds, "run this long")
        ->type_name("N")
        ->check(PositiveSeconds());
    command->add_option("--csv", o->csv, "write the lines to FILE (several ports: a folder)")
        ->type_name("FILE");
    AddForce(command, o);
  }
}

// The operands and ports in the order given, which decides A and B of a diff.
void CollectSources(const CLI::App& command, const Declared& d, CliOptions* options) {
  // Walks the options in the order parsed, taking the next unused value of that kind each time its
  // option comes up, so `diff --port usb a.prd` makes the port A and the file B.
  std::size_t port = 0, file = 0;
  for (const CLI::Option* option : command.parse_order()) {
    if (option == d.port && port < d.ports.size())
      options->sources.push_back({d.ports[port++], true});
    else if (option == d.file && d.file != nullptr && file < d.files.size())
      options->sources.push_back({d.files[file++], false});
  }
}

// The problem, and where to read more: the whole help would bury the one line that matters.
int UsageError(const CLI::App& app, const std::string& problem) {
  const std::vector<CLI::App*> chosen = app.get_subcommands();
  const CommandText* text = chosen.empty() ? nullptr : TextOf(chosen[0]);
  // The usage line is the program's when no command was chosen or the command has none, as for
  // history, whose hint then reads "orvane-cli history --help".
  std::fprintf(stderr, "orvane-cli: %s\n%s\n'orvane-cli %s--help' tells more.\n", problem.c_str(),
               text && text->usage ? text->usage : kProgramUsage,
               text ? (std::string(text->name) + " ").c_str() : "");
  return EXIT_USAGE;
}

// What CLI11 left over: an option the command does not have, a word that is no command, or one
// operand too many.
std::string LeftOverProblem(const std::string& word, bool commandGiven) {
  // "-" alone counts as an operand, not an option.
  if (word.size() > 1 && word[0] == '-') return "unknown option " + word;
  return commandGiven ? "unexpected operand " + word : "unknown command " + word;
}

}  // namespace

int ParseCommandLine(int argc, char** argv, CliOptions* options) {
  CLI::App app(kProgramDescription, "orvane-cli");
  app.formatter(std::make_shared<HelpFormatter>());
  app.set_version_flag("--version", std::string("orvane-cli ") + ORVANE_VERSION);
  // Extras are allowed so leftovers reach LeftOverProblem instead of a CLI11 error; no command is
  // allowed at parse time so that --help and --version work alone.
  app.allow_extras();
  app.require_subcommand(0, 1);
  Declared declared[kCommandCount];
  for (int i = 0; i < kCommandCount; ++i) {
    CLI::App* command = app.add_subcommand(kCommandTexts[i].name, kCommandTexts[i].summary);
    command->group("Commands")->allow_extras();
    DeclareCommand(command, &declared[i], options);
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& help) {
    // CLI11 prints the help or version and returns its exit code, which becomes the process
    // status.
    return app.exit(help);
  } catch (const CLI::CallForVersion& version) {
    return app.exit(version);
  } catch (const CLI::ParseError& error) {
    return UsageError(app, error.what());
  }
  const std::vector<CLI::App*> chosen = app.get_subcommands();
  // remaining(true) also gathers what the subcommands left over.
  const std::vector<std::string> leftOver = app.remaining(true);
  if (!leftOver.empty()) return UsageError(app, LeftOverProblem(leftOver[0], !chosen.empty()));
  if (chosen.empty()) return UsageError(app, "no command given");
  options->command = chosen[0]->get_name();
  for (int i = 0; i < kCommandCount; ++i)
    if (options->command == kCommandTexts[i].name) CollectSources(*chosen[0], declared[i], options);
  return -1;
}

// The ports in the order given on the command line.
std::vector<std::string> PortsOf(const CliOptions& options) {
  std::vector<std::string> ports;
  for (const CliOptions::Source& s : options.sources)
    if (s.isPort) ports.push_back(s.name);
  return ports;
}

std::vector<std::string> FilesOf(const CliOptions& options) {
  std::vector<std::string> files;
  for (const CliOptions::Source& s : options.sources)
    if (!s.isPort) files.push_back(s.name);
  return files;
}
