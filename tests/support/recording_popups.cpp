/*
 * Installs itself as the platform's popup handler for its lifetime, appends each popup it is shown
 * to seen_, and answers confirms, file dialogs and prompts from their own queues, front first.
 */
#include "recording_popups.h"

namespace testing_support {

RecordingPopups::RecordingPopups() : previous_(platform::SetPopupHandler(this)) {}

RecordingPopups::~RecordingPopups() {
  platform::SetPopupHandler(previous_);
}

void RecordingPopups::message(const std::string& title, const std::string& text) {
  seen_.push_back({Popup::Message, title, text, {}});
}

void RecordingPopups::detailedMessage(const std::string& title, const std::string& text,
                                      const std::string& details) {
  // A detailed message is recorded as a Message, told apart only by its details.
  seen_.push_back({Popup::Message, title, text, {}, details});
}

int RecordingPopups::confirm(const std::string& title, const std::string& text) {
  seen_.push_back({Popup::Confirm, title, text, {}});
  // With the queue empty, 0 is returned; the popup has been recorded either way.
  if (confirms_.empty()) return 0;
  const int answer = confirms_.front();
  confirms_.pop_front();
  return answer;
}

int RecordingPopups::fileSelect(const platform::FileSelectRequest& request, std::string& path) {
  seen_.push_back({Popup::FileSelect, request.title, request.fileSpec, request});
  if (files_.empty()) return 0;
  const FileAnswer answer = files_.front();
  files_.pop_front();
  path = answer.path;
  return answer.result;
}

int RecordingPopups::prompt(const std::string& title, const std::string& text,
                            std::string& response) {
  seen_.push_back({Popup::Prompt, title, text, {}});
  if (prompts_.empty()) return 0;
  response = prompts_.front();
  prompts_.pop_front();
  // A scripted prompt returns 1 whatever was typed, even an empty string.
  return 1;
}

}  // namespace testing_support
