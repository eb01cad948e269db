// Saving a picture of a window for the screenshot programs, with a line saying where it went.
#pragma once

#include <QPixmap>
#include <QString>

namespace testing_support {

// Saves `picture` as `folder`/`name`; false (and a line on standard error) when it is empty or
// cannot be written.
bool SavePicture(const QPixmap& picture, const QString& folder, const QString& name);

}  // namespace testing_support
