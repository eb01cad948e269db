// Answers a modal dialog that the code under test opens, from inside that dialog's own loop.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <functional>

// Calls `act` with the first dialog in front that `wanted` accepts, looking from the next pass of
// the event loop on, for as long as `context` lives. Should another dialog stand in front for
// twenty seconds instead, the case fails and that dialog is turned down, so that the case ends
// rather than waits for ever in the other dialog's loop.
inline void AnswerDialog(QObject* context, std::function<bool(QDialog*)> wanted,
                         std::function<void(QDialog*)> act) {
  auto* look = new QTimer(context);
  look->setInterval(10);
  QElapsedTimer since;
  since.start();
  QObject::connect(look, &QTimer::timeout, look, [look, since, wanted, act] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    const bool awaited = dialog != nullptr && wanted(dialog);
    if (!awaited && (dialog == nullptr || since.elapsed() < 20000)) return;
    look->stop();
    look->deleteLater();
    if (awaited) {
      act(dialog);
      return;
    }
    ADD_FAILURE() << "the awaited dialog did not come; in front: "
                  << dialog->windowTitle().toStdString();
    dialog->reject();
  });
  look->start();
}

// `wanted`s for AnswerDialog: a dialog of that class, or of that object name.
template <typename Dialog>
std::function<bool(QDialog*)> OfKind() {
  return [](QDialog* dialog) { return qobject_cast<Dialog*>(dialog) != nullptr; };
}
inline std::function<bool(QDialog*)> Named(const char* name) {
  return [name](QDialog* dialog) { return dialog->objectName() == QLatin1String(name); };
}
