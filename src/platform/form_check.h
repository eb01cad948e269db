// The forms of the panel resource and what each must hold: every control of its panel's list,
// once, of the control's kind, with a registered callback and an accessible name. A form that
// breaks any of this is refused with one line on standard error that names the form, the control
// and the fault, so a form edited in Designer fails at start-up with a reason, never later.
#pragma once

#include <QByteArray>
#include <QFileInfo>
#include <QResource>
#include <QString>
#include <QStringList>
#include <functional>
#include <span>

#include "platform/start_up.h"
#include "screen.h"

class QWidget;

namespace platform::detail {

struct FormEntry {
  int resource;
  const char* file;  // inside the resource, e.g. ":/PARAM.ui"
  std::span<const screen::ControlSpec> controls;
};

std::span<const FormEntry> PanelForms();
const FormEntry* FindForm(int resource);

// The resource file's full path: relative names are taken in the data folder (GetFileLocations).
QString ResourcePath(const char* uirFile);

// The one line that says why a form was refused; `control` may be empty.
QString FormFaultLine(const QString& uirPath, const FormEntry& form, const QString& control,
                      const QString& fault);
// Writes a fault line on standard error.
void ReportFormFault(const QString& line);

// What a control of `kind` must be, in words for the fault line.
QString KindNeeds(screen::Kind kind);

// Whether a built widget is a control of `kind`.
bool KindMatches(QWidget* w, screen::Kind kind);

// The callbacks a resource's forms name, by name.
struct FormCallbacks {
  QStringList control;
  QStringList panel;
};

// Reads one form's XML (without building it) and checks it: the line of its first fault, or an
// empty one. It writes nothing, so that it can run on a worker thread. The resource must be
// registered. Given `named`, the callbacks the form names are added to it instead of being looked
// up among the registered ones: a check made where the program's callbacks are not registered.
QString CheckFormXml(const QString& uirPath, const FormEntry& form, FormCallbacks* named = nullptr);

// Registers the resource for the time of `work`, which gives the line of its fault or an empty
// one: the widgets keep everything they took from it. Registering is safe from any thread.
template <typename Work>
QString WithResource(const QString& uirPath, const FormEntry& entry, Work work) {
  if (uirPath.isEmpty() || !QFileInfo(uirPath).isFile() || !QResource::registerResource(uirPath)) {
    return FormFaultLine(uirPath, entry, {}, QStringLiteral("the panel resource cannot be read"));
  }
  QString fault = work();
  QResource::unregisterResource(uirPath);
  return fault;
}

// The line of the first fault of the resource's forms that `pick` chooses, or an empty one;
// `named` as for CheckFormXml.
QString CheckForms(const QString& uirPath, const std::function<bool(const FormEntry&)>& pick,
                   FormCallbacks* named = nullptr);

// The digest that tells the bytes of the resource at `uirPath` (hex), as the build records it
// and the program compares it; empty when the file cannot be read. BLAKE2b: a start-up pays for
// it before the first paint, at an eighth of SHA-256's cost in Qt's portable code.
QByteArray ResourceDigest(const QString& uirPath);

// Whether the resource at `uirPath` holds the very bytes `checked` vouches for, and every
// callback its forms name is registered: then its forms need no reading before they are built.
bool CheckedAtBuild(const QString& uirPath, const CheckedResource* checked);

}  // namespace platform::detail
