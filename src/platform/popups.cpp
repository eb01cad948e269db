// Modal popups, all through one replaceable handler.
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/utils.h"
#include "platform/dialog_parent.h"
#include "platform/loaded_panels.h"

namespace platform {

namespace {

QString Q(const std::string& s) {
  return QString::fromUtf8(s.c_str());
}

// The extension of a file spec such as "*.prd" or "name.prd", without the dot; "" for none.
QString ExtensionOf(const QString& spec) {
  const qsizetype dot = spec.lastIndexOf(QLatin1Char('.'));
  if (dot < 0) return {};
  const QString ext = spec.mid(dot + 1);
  return ext.contains(QLatin1Char('*')) ? QString() : ext;
}

// The message boxes show their texts as they are: a text may carry bytes from a file or the
// controller, which must never be read as markup.
int ShowMessageBox(QMessageBox::Icon icon, const std::string& title, const std::string& text,
                   QMessageBox::StandardButtons buttons, const std::string& details = {}) {
  detail::GiveProgramIcon();  // a message at start-up may come before MAIN has painted
  QMessageBox box(icon, Q(title), Q(text), buttons, detail::DialogParent());
  box.setTextFormat(Qt::PlainText);
  box.setDetailedText(Q(details));  // plain text always; none when empty
  return box.exec();
}

// The plain message (OK, no details: the "Done!" of every transfer) is built once over its parent
// and shown again: building, polishing and laying out a new box costs the end of a flow more than
// anything else between its last block and its box on the screen. A message that comes while the
// box is up (from another's event loop), or with no window to stand over, gets a box of its own.
class KeptMessage {
 public:
  void show(const std::string& title, const std::string& text) {
    const detail::KeptWindowPlace place = detail::PlaceKeptWindow(box_.data());
    if (!place.kept) {
      ShowMessageBox(QMessageBox::Information, title, text, QMessageBox::Ok);
      return;
    }
    QWidget* parent = place.parent;
    detail::GiveProgramIcon();
    if (box_.isNull() || box_->parentWidget() != parent) {
      delete box_.data();
      box_ =
          new QMessageBox(QMessageBox::Information, QString(), QString(), QMessageBox::Ok, parent);
      box_->setTextFormat(Qt::PlainText);
    }
    box_->setWindowTitle(Q(title));
    box_->setText(Q(text));
    box_->exec();
  }

 private:
  QPointer<QMessageBox> box_;  // goes with its parent
};

class DialogPopups : public PopupHandler {
 public:
  void message(const std::string& title, const std::string& text) override {
    kept_.show(title, text);
  }

  void detailedMessage(const std::string& title, const std::string& text,
                       const std::string& details) override {
    ShowMessageBox(QMessageBox::Information, title, text, QMessageBox::Ok, details);
  }

  int confirm(const std::string& title, const std::string& text) override {
    const int answer =
        ShowMessageBox(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No);
    return answer == QMessageBox::Yes ? 1 : 0;
  }

  // Only the operator's pick: the extension and the question about replacing a file are settled
  // afterwards, for every handler alike.
  int fileSelect(const FileSelectRequest& request, std::string& path) override {
    QFileDialog dialog(detail::DialogParent(), Q(request.title), Q(request.defaultDirectory));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ReadOnly, !request.allowMakeDirectory);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const bool save = request.button == VAL_SAVE_BUTTON;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QString spec = Q(request.fileSpec);
    const QString ext = ExtensionOf(spec);
    QStringList filters;
    if (!ext.isEmpty()) filters << QStringLiteral("*.%1 (*.%1)").arg(ext);
    if (!request.restrictExtension || ext.isEmpty()) filters << QStringLiteral("All files (*)");
    dialog.setNameFilters(filters);
    if (!spec.isEmpty() && !spec.contains(QLatin1Char('*'))) dialog.selectFile(spec);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return 0;
    const QString chosen = dialog.selectedFiles().front();
    path = chosen.toStdString();
    return QFileInfo(chosen).isFile() ? 1 : 2;
  }

  int prompt(const std::string& title, const std::string& text, std::string& response) override {
    QInputDialog dialog(detail::DialogParent());
    dialog.setWindowTitle(Q(title));
    dialog.setLabelText(Q(text));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextValue(Q(response));
    if (dialog.exec() != QDialog::Accepted) return 0;
    response = dialog.textValue().toStdString();
    return 1;
  }

 private:
  KeptMessage kept_;
};

// The extension a request restricts the choice to, or "" when it restricts none.
std::string RestrictedExtension(const FileSelectRequest& request) {
  return request.restrictExtension ? ExtensionOf(Q(request.fileSpec)).toStdString() : std::string();
}

std::string WithExtension(const std::string& path, const std::string& ext) {
  std::vector<char> buffer(path.size() + ext.size() + 2);
  std::memcpy(buffer.data(), path.c_str(), path.size() + 1);
  return SetFileExtension(buffer.data(), ext.c_str());
}

bool HasExtension(const std::string& path, const std::string& ext) {
  return QString::fromStdString(GetFileExtension(path.c_str()))
             .compare(QString::fromStdString(ext), Qt::CaseInsensitive) == 0;
}

DialogPopups gDialogs;
PopupHandler* gHandler = &gDialogs;

}  // namespace

PopupHandler* SetPopupHandler(PopupHandler* handler) {
  PopupHandler* previous = gHandler == &gDialogs ? nullptr : gHandler;
  gHandler = handler == nullptr ? &gDialogs : handler;
  return previous;
}

int MessagePopup(const char* title, const char* text) {
  gHandler->message(title ? title : "", text ? text : "");
  return 0;
}

int MessagePopup(const char* title, const char* text, const std::string& details) {
  if (details.empty()) return MessagePopup(title, text);
  gHandler->detailedMessage(title ? title : "", text ? text : "", details);
  return 0;
}

int ConfirmPopup(const char* title, const char* text) {
  return gHandler->confirm(title ? title : "", text ? text : "") != 0 ? 1 : 0;
}

int PopupHandler::prompt(const std::string&, const std::string&, std::string&) {
  return 0;
}

int PromptPopup(const char* title, const char* text, char* response, std::size_t size) {
  if (response == nullptr || size == 0) return detail::kErrBadArgument;
  std::string typed;
  const int result = gHandler->prompt(title ? title : "", text ? text : "", typed);
  if (result != 1) {
    response[0] = '\0';
    return 0;
  }
  const std::size_t n = std::min(typed.size(), size - 1);
  std::memcpy(response, typed.data(), n);
  response[n] = '\0';
  return 1;
}

namespace {

// What the operator's pick comes to, for the real dialog and any other handler alike.
int SettleFileChoice(const FileSelectRequest& request, int result, std::string& path) {
  if (result <= 0) return result;
  const bool save = request.button == VAL_SAVE_BUTTON;
  // A file to read keeps an extension that matches in any letter case: it names that very file.
  // A file to write always gets the extension as the request spells it.
  const std::string ext = RestrictedExtension(request);
  if (!ext.empty() && (save || !HasExtension(path, ext))) path = WithExtension(path, ext);
  if (!save) return result;
  const QFileInfo final(QString::fromStdString(path));
  if (!final.exists()) return 2;
  // The question names the file that would really be replaced, which the dialog never saw
  // when the extension was forced.
  const std::string question =
      final.fileName().toStdString() + " already exists.\nDo you want to replace it?";
  return ConfirmPopup(request.title.c_str(), question.c_str()) == 1 ? 1 : 0;
}

}  // namespace

int FileSelectPopup(const FileSelectRequest& request, char* path, std::size_t size) {
  if (path == nullptr || size == 0) return detail::kErrBadArgument;
  std::string chosen;
  const int result = SettleFileChoice(request, gHandler->fileSelect(request, chosen), chosen);
  if (result <= 0) {
    path[0] = '\0';
    return result;
  }
  // A path that does not fit is refused rather than cut into another file's name.
  if (chosen.size() >= size) {
    path[0] = '\0';
    return detail::kErrBadArgument;
  }
  std::memcpy(path, chosen.c_str(), chosen.size() + 1);
  return result;
}

}  // namespace platform
