/*
 * Saves a plot's picture as PNG or its samples as text. The operator picks the file in a save
 * dialog, which offers a name stamped with the current time. The content is written through
 * QSaveFile, and a failure to open, write or commit is shown in a message popup with the reason
 * and the path.
 */
#include "platform/plot_files.h"

#include <QDateTime>
#include <QPixmap>
#include <QSaveFile>
#include <QWidget>
#include <string>

#include "platform/ui.h"

namespace platform::detail {

namespace {

constexpr const char* kImageTitle = "Save image";
constexpr const char* kDataTitle = "Save data";
constexpr const char* kNotWrittenText = "The file could not be written.";
constexpr std::size_t kPathSize = 1024;

// "curves_2026-12-16_03-40-00.png": the moment of saving, as the recording names its files.
std::string DefaultName(const char* extension) {
  return QDateTime::currentDateTime()
             .toString(QStringLiteral("'curves_'yyyy-MM-dd_HH-mm-ss'.'"))
             .toStdString() +
         extension;
}

// The file the operator chooses, "" when he cancels.
std::string ChooseFile(const char* title, const char* extension) {
  FileSelectRequest request;
  request.fileSpec = DefaultName(extension);
  request.title = title;
  request.button = VAL_SAVE_BUTTON;
  request.allowMakeDirectory = true;
  char path[kPathSize];
  // Any result not above zero, a cancel included, gives the empty path that the savers take as
  // nothing to do.
  return FileSelectPopup(request, path, sizeof path) > 0 ? path : "";
}

// The file is written aside and takes the chosen name only once it is whole.
template <typename Write>
void WriteFile(const char* title, const std::string& path, Write write) {
  QSaveFile file(QString::fromStdString(path));
  // The checks run in order and stop at the first failure, so commit, which gives the file its
  // name, runs only after a whole write.
  if (!file.open(QIODevice::WriteOnly) || !write(file) || !file.commit())
    MessagePopup(title, kNotWrittenText, file.errorString().toStdString() + ": " + path);
}

}  // namespace

void SavePlotImage(QWidget* chart) {
  const std::string path = ChooseFile(kImageTitle, "png");
  if (path.empty()) return;
  const QPixmap picture = chart->grab();
  WriteFile(kImageTitle, path, [&](QSaveFile& file) { return picture.save(&file, "PNG"); });
}

void SavePlotData(const PlotSpan& span, PlotDataFormat format) {
  const std::string path = ChooseFile(kDataTitle, "csv");
  if (path.empty()) return;
  const std::string text = format(span);
  WriteFile(kDataTitle, path, [&](QSaveFile& file) {
    // A short write counts as a failure.
    return file.write(text.data(), static_cast<qint64>(text.size())) ==
           static_cast<qint64>(text.size());
  });
}

}  // namespace platform::detail
