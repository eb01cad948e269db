/*
 * Writes a window picture to folder/name and prints its path and size, or prints a line on
 * standard error when the picture is empty or cannot be saved.
 */
#include "screenshot_file.h"

#include <QDir>
#include <cstdio>

namespace testing_support {

bool SavePicture(const QPixmap& picture, const QString& folder, const QString& name) {
  const QString path = QDir(folder).filePath(name);
  if (picture.width() == 0 || picture.height() == 0 || !picture.save(path)) {
    std::fprintf(stderr, "cannot save %s\n", qPrintable(path));
    return false;
  }
  std::printf("%s: %dx%d\n", qPrintable(path), picture.width(), picture.height());
  return true;
}

}  // namespace testing_support
