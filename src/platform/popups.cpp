// Modal popups, all through one replaceable handler.
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <cstring>

#include "platform/panels.h"

namespace ui {

namespace {

QString Q(const std::string& s) {
  return QString::fromUtf8(s.c_str());
}

// The extension of a file spec such as "*.prd" or "name.prd", without the dot; "" for none.
QString ExtensionOf(const QString& spec) {
  const int dot = spec.lastIndexOf(QLatin1Char('.'));
  if (dot < 0) return {};
  const QString ext = spec.mid(dot + 1);
  return ext.contains(QLatin1Char('*')) ? QString() : ext;
}

class DialogPopups : public PopupHandler {
 public:
  void message(const std::string& title, const std::string& text) override {
    QMessageBox::information(QApplication::activeWindow(), Q(title), Q(text));
  }

  int confirm(const std::string& title, const std::string& text) override {
    const auto answer = QMessageBox::question(QApplication::activeWindow(), Q(title), Q(text),
                                              QMessageBox::Yes | QMessageBox::No);
    return answer == QMessageBox::Yes ? 1 : 0;
  }

  int fileSelect(const FileSelectRequest& request, std::string& path) override {
    QFileDialog dialog(QApplication::activeWindow(), Q(request.title), Q(request.defaultDirectory));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ReadOnly, !request.allowMakeDirectory);
    const bool save = request.button == VAL_SAVE_BUTTON;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QString spec = Q(request.fileSpec);
    const QString ext = ExtensionOf(spec);
    QStringList filters;
    if (!ext.isEmpty()) filters << QStringLiteral("*.%1 (*.%1)").arg(ext);
    if (!request.restrictExtension || ext.isEmpty()) filters << QStringLiteral("All files (*)");
    dialog.setNameFilters(filters);
    if (request.restrictExtension && !ext.isEmpty()) dialog.setDefaultSuffix(ext);
    if (!spec.isEmpty() && !spec.contains(QLatin1Char('*'))) dialog.selectFile(spec);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return 0;
    QString chosen = dialog.selectedFiles().front();
    // A restricted extension is forced onto a name typed with another one.
    if (request.restrictExtension && !ext.isEmpty() &&
        QFileInfo(chosen).suffix().compare(ext, Qt::CaseInsensitive) != 0) {
      chosen += QLatin1Char('.') + ext;
      if (!save && !QFileInfo(chosen).isFile()) return 0;
    }
    path = chosen.toStdString();
    return QFileInfo(chosen).isFile() ? 1 : 2;
  }
};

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

int ConfirmPopup(const char* title, const char* text) {
  return gHandler->confirm(title ? title : "", text ? text : "") != 0 ? 1 : 0;
}

int FileSelectPopup(const FileSelectRequest& request, char* path, std::size_t size) {
  if (path == nullptr || size == 0) return detail::kErrBadArgument;
  std::string chosen;
  const int result = gHandler->fileSelect(request, chosen);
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

}  // namespace ui
