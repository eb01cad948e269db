// A panel resource checked when the program was built needs no second reading of its forms at
// start-up: a digest tells the same bytes at a small part of the cost of reading the XML, and
// only the callbacks, which the running program registers, remain to be looked up.
#include <QCryptographicHash>
#include <QFile>

#include "platform/form_check.h"
#include "platform/loaded_panels.h"

namespace platform::detail {

namespace {

bool AllRegistered(std::span<const char* const> names, bool panel) {
  for (const char* name : names) {
    bool found = false;
    if (panel) {
      LookUpPanelCallback(QString::fromLatin1(name), &found);
    } else {
      LookUpCtrlCallback(QString::fromLatin1(name), &found);
    }
    if (!found) return false;
  }
  return true;
}

}  // namespace

QByteArray ResourceDigest(const QString& uirPath) {
  QFile file(uirPath);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QCryptographicHash hash(QCryptographicHash::Blake2b_256);
  if (!hash.addData(&file)) return {};
  return hash.result().toHex();
}

bool CheckedAtBuild(const QString& uirPath, const CheckedResource* checked) {
  if (checked == nullptr || checked->digest == nullptr || checked->digest[0] == '\0') return false;
  return ResourceDigest(uirPath) == checked->digest &&
         AllRegistered(checked->controlCallbacks, false) &&
         AllRegistered(checked->panelCallbacks, true);
}

}  // namespace platform::detail
