// The forms of the panel resource and what each must hold: every control of its panel's list,
// once, of the control's kind, with a registered callback and an accessible name. A form that
// breaks any of this is refused with one line on standard error that names the form, the control
// and the fault, so a form edited in Designer fails at start-up with a reason, never later.
#pragma once

#include <QString>
#include <span>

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

// Reads one form's XML (without building it) and checks it: the line of its first fault, or an
// empty one. It writes nothing, so that it can run on a worker thread. The resource must be
// registered.
QString CheckFormXml(const QString& uirPath, const FormEntry& form);

}  // namespace platform::detail
