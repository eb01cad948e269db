// Answers the program's popups from a script and records every one of them, so a test can
// check titles and texts exactly and never blocks on a modal dialog.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/ui.h"

namespace testing_support {

struct Popup {
  enum Kind { Message, Confirm, FileSelect, Prompt } kind;
  std::string title;
  std::string text;                     // for FileSelect: the proposed file spec
  platform::FileSelectRequest request;  // FileSelect only
  std::string details = {};             // a message's details, "" when it has none
};

class RecordingPopups : public platform::PopupHandler {
 public:
  RecordingPopups();            // installs itself
  ~RecordingPopups() override;  // restores the previous handler

  // Scripted answers, used in order; a confirm without a scripted answer says no, a file
  // dialog without one is cancelled.
  void answerConfirm(int yesOrNo) { confirms_.push_back(yesOrNo); }
  void answerFile(int result, const std::string& path) { files_.push_back({result, path}); }
  // A prompt without a scripted answer is cancelled.
  void answerPrompt(const std::string& typed) { prompts_.push_back(typed); }

  const std::vector<Popup>& seen() const { return seen_; }
  void clear() { seen_.clear(); }

  void message(const std::string& title, const std::string& text) override;
  void detailedMessage(const std::string& title, const std::string& text,
                       const std::string& details) override;
  int confirm(const std::string& title, const std::string& text) override;
  int fileSelect(const platform::FileSelectRequest& request, std::string& path) override;
  int prompt(const std::string& title, const std::string& text, std::string& response) override;

 private:
  struct FileAnswer {
    int result;
    std::string path;
  };
  platform::PopupHandler* previous_;
  std::deque<int> confirms_;
  std::deque<FileAnswer> files_;
  std::deque<std::string> prompts_;
  std::vector<Popup> seen_;
};

}  // namespace testing_support
