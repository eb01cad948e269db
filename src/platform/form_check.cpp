/*
 * Checks the Qt Designer forms in the panel resource against each panel's list of controls, either
 * as XML before building or as built widgets. ReadWidgets streams one form's XML into flat
 * XmlWidget records in document order, FirstFault compares them with the form's control specs, and
 * CheckFormXml turns the first fault into one line through FormFaultLine. CheckForms runs that
 * check for each chosen form inside WithResource, because a form path such as ":/PARAM.ui" opens
 * only while the resource file is registered. KindMatches applies the same kind rules to widgets
 * that are already built.
 */
#include "platform/form_check.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QXmlStreamReader>
#include <cstdio>
#include <vector>

#include "platform/loaded_panels.h"
#include "platform/widgets.h"

namespace platform::detail {

using namespace Qt::Literals::StringLiterals;
using screen::Kind;

namespace {

// The forms the resource must hold, in the order PanelForms gives them and CheckForms checks them;
// FindForm searches this same table.
const FormEntry kForms[] = {
    {screen::MAIN, ":/MAIN.ui", MainCtl::kControls},
    {screen::PARAM, ":/PARAM.ui", ParamCtl::kControls},
    {screen::LIVE, ":/LIVE.ui", LiveCtl::kControls},
};

// What the check needs of one <widget> element of a form.
struct XmlWidget {
  QString className;
  QString name;
  bool checkable = false;
  // Stays -1 when the form gives no columnCount property; XmlKindMatches then falls back on the
  // counted column elements.
  int columnCount = -1;  // the property, when the form gives it
  int columnElements = 0;
  bool pixmap = false;
  // Set by the property's presence alone, whatever interval value it holds.
  bool interval = false;
  QString accessibleName;
  QString callback;
  QString panelCallback;
};

// Compares XML class names, so a numeric control must be written as QDoubleSpinBox in the form. A
// QLabel with a pixmap matches both TextMsg and Picture.
bool XmlKindMatches(const XmlWidget& w, Kind kind) {
  switch (kind) {
    case Kind::Numeric:
      return w.className == "QDoubleSpinBox"_L1;
    case Kind::Table: {
      // With no columnCount property and two column elements, columns is 2, so the table is
      // refused.
      const int columns = w.columnCount >= 0 ? w.columnCount : w.columnElements;
      return w.className == "QTableWidget"_L1 && columns == 1;
    }
    case Kind::Toggle:  // a toggle button, or a check box (checkable by its nature)
      return (w.className == "QPushButton"_L1 && w.checkable) || w.className == "QCheckBox"_L1;
    case Kind::Button:
      return w.className == "QPushButton"_L1 && !w.checkable;
    case Kind::Ring:
      return w.className == "QComboBox"_L1;
    case Kind::String:
      return w.className == "QLineEdit"_L1;
    case Kind::TextMsg:
      return w.className == "QLabel"_L1;
    case Kind::Led:
      return w.className == "OrvaneLamp"_L1;
    case Kind::Slide:
      return w.className == "QProgressBar"_L1;
    case Kind::Picture:
      return w.className == "QLabel"_L1 && w.pixmap;
    case Kind::Timer:
      // Any class is accepted for a timer, as long as it carries the interval property.
      return w.interval;
  }
  return false;
}

// Reads the value of the <property> the reader stands on, through its end tag.
void ReadProperty(QXmlStreamReader& xml, XmlWidget& w) {
  const QString name = xml.attributes().value("name"_L1).toString();
  // An empty element such as a self-closing property leaves the reader on the property's own end
  // tag. ReadWidgets pushed nothing for it, so its stack stays balanced.
  if (!xml.readNextStartElement()) return;  // an empty property: nothing to read
  // Only the value element's own text is kept; the checks need nothing more than booleans,
  // integers and strings.
  const QString value = xml.readElementText(QXmlStreamReader::SkipChildElements);
  if (name == "checkable"_L1) w.checkable = value == "true"_L1;
  if (name == "columnCount"_L1) w.columnCount = value.toInt();
  if (name == "pixmap"_L1) w.pixmap = !value.isEmpty();
  if (name == "interval"_L1) w.interval = true;
  if (name == "accessibleName"_L1) w.accessibleName = value;
  if (name == "callback"_L1) w.callback = value;
  if (name == "panelCallback"_L1) w.panelCallback = value;
  // Moves past the property's end tag, which ReadWidgets never sees, for the same balance.
  xml.skipCurrentElement();
}

// Every <widget> of the form, the top one first; false when the XML cannot be read.
bool ReadWidgets(QFile& file, std::vector<XmlWidget>& widgets, QString& error) {
  QXmlStreamReader xml(&file);
  if (!xml.readNextStartElement() || xml.name() != "ui"_L1) {
    error = u"not a Qt Designer form"_s;
    return false;
  }
  // Each start tag pushes one entry and each end tag pops one, so the back of the stack is always
  // the innermost open element.
  std::vector<int> open;  // for each open element: its widget's index, or -1
  // Stands for the already-read ui root, so its end tag pops this entry.
  open.push_back(-1);
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isEndElement()) {
      open.pop_back();
      continue;
    }
    if (!xml.isStartElement()) continue;
    const int owner = open.back();
    // A property of a layout or of an item has owner -1; it falls through, is pushed as -1 and is
    // ignored.
    if (xml.name() == "property"_L1 && owner >= 0) {
      ReadProperty(xml, widgets[static_cast<std::size_t>(owner)]);
      continue;
    }
    // A column is counted for its table, then pushed as -1, so its own text property is not taken
    // as the table's.
    if (xml.name() == "column"_L1 && owner >= 0) {
      ++widgets[static_cast<std::size_t>(owner)].columnElements;
    }
    int index = -1;
    if (xml.name() == "widget"_L1) {
      index = static_cast<int>(widgets.size());
      const QXmlStreamAttributes a = xml.attributes();
      XmlWidget& w = widgets.emplace_back();
      w.className = a.value("class"_L1).toString();
      w.name = a.value("name"_L1).toString();
    }
    // Properties belong to the widget they stand directly in, not to a layout or an item.
    open.push_back(xml.name() == "widget"_L1 ? index : -1);
  }
  // Reached for malformed XML or a premature end; the line number points to the spot where reading
  // stopped.
  if (xml.hasError()) {
    error = u"line %1: %2"_s.arg(xml.lineNumber()).arg(xml.errorString());
    return false;
  }
  // FirstFault relies on at least one widget, since it reads widgets.front() as the top widget.
  if (widgets.empty()) {
    error = u"the form has no widget"_s;
    return false;
  }
  return true;
}

// An empty name means no callback and is accepted. With `named`, each name is recorded once and
// always accepted, so the lookup is left to the caller.
bool CallbackKnown(const QString& name, bool panel, FormCallbacks* named) {
  bool found = true;
  if (name.isEmpty()) return true;
  if (named != nullptr) {
    QStringList& list = panel ? named->panel : named->control;
    if (!list.contains(name)) list.append(name);
    return true;
  }
  if (panel) {
    LookUpPanelCallback(name, &found);
  } else {
    LookUpCtrlCallback(name, &found);
  }
  return found;
}

// The first fault of the form's widgets against its control list, as (control, fault).
std::pair<QString, QString> FirstFault(const std::vector<XmlWidget>& widgets,
                                       std::span<const screen::ControlSpec> controls,
                                       FormCallbacks* named) {
  // Only the first widget in document order, the form's top widget, is checked for a panel
  // callback; a panelCallback on any other widget is ignored.
  const XmlWidget& top = widgets.front();
  if (!CallbackKnown(top.panelCallback, true, named)) {
    return {top.name, u"panel callback \"%1\" is not registered"_s.arg(top.panelCallback)};
  }
  // byName keeps the last widget of each name, and count finds duplicates, but only names on the
  // control list are ever tested for duplicates.
  QHash<QString, const XmlWidget*> byName;
  QHash<QString, int> count;
  for (const XmlWidget& w : widgets) {
    // Every widget's callback is checked before any control, so an unknown callback on a widget
    // that is not on the list is reported first.
    if (!CallbackKnown(w.callback, false, named)) {
      return {w.name, u"callback \"%1\" is not registered"_s.arg(w.callback)};
    }
    byName.insert(w.name, &w);
    ++count[w.name];
  }
  for (const screen::ControlSpec& spec : controls) {
    const QString name = QString::fromLatin1(spec.name);
    const XmlWidget* w = byName.value(name, nullptr);
    if (w == nullptr) return {name, u"no widget of that name"_s};
    if (count.value(name) > 1) return {name, u"more than one widget of that name"_s};
    if (!XmlKindMatches(*w, spec.kind)) {
      return {name, u"is a %1, but %2"_s.arg(w->className, KindNeeds(spec.kind))};
    }
    // A timer is the one kind that needs no accessible name.
    if (spec.kind != Kind::Timer && w->accessibleName.isEmpty()) {
      return {name, u"has no accessible name"_s};
    }
  }
  // An empty fault means the form passed; CheckFormXml tests only the fault text.
  return {};
}

}  // namespace

std::span<const FormEntry> PanelForms() {
  return kForms;
}

const FormEntry* FindForm(int resource) {
  for (const FormEntry& f : kForms) {
    if (f.resource == resource) return &f;
  }
  return nullptr;
}

// When no data folder is known, this returns an empty path, which WithResource reports as an
// unreadable resource.
QString ResourcePath(const char* uirFile) {
  QString file = QString::fromLocal8Bit(uirFile);
  if (QFileInfo(file).isAbsolute()) return file;
  const std::string dir = GetFileLocations().dataFolder;
  if (dir.empty()) return {};
  return QDir(QString::fromLocal8Bit(dir.c_str())).filePath(file);
}

QString FormFaultLine(const QString& uirPath, const FormEntry& form, const QString& control,
                      const QString& fault) {
  // Skips the ":/" prefix: ":/PARAM.ui" gives "panel.uir: PARAM.ui: ctl: no widget of that name"
  // for a resource named panel.uir.
  QString line = QFileInfo(uirPath).fileName() + u": "_s + QString::fromLatin1(form.file + 2);
  if (!control.isEmpty()) line += u": "_s + control;
  line += u": "_s + fault;
  // One line, whatever a form's name or an XML error message holds.
  return line.replace(QLatin1Char('\n'), QLatin1Char(' '));
}

void ReportFormFault(const QString& line) {
  // Flushed at once, so the line is written before anything that follows.
  std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
  std::fflush(stderr);
}

QString KindNeeds(Kind kind) {
  switch (kind) {
    case Kind::Numeric:
      return u"a numeric control is a QDoubleSpinBox"_s;
    case Kind::Table:
      return u"a table is a QTableWidget with one column"_s;
    case Kind::Toggle:
      return u"a toggle is a checkable QPushButton or a QCheckBox"_s;
    case Kind::Button:
      return u"a command button is a QPushButton that is not checkable"_s;
    case Kind::Ring:
      return u"a ring is a QComboBox"_s;
    case Kind::String:
      return u"a string is a QLineEdit"_s;
    case Kind::TextMsg:
      return u"a text message is a QLabel"_s;
    case Kind::Led:
      return u"a lamp is an OrvaneLamp"_s;
    case Kind::Slide:
      return u"a progress bar is a QProgressBar"_s;
    case Kind::Picture:
      return u"a picture is a QLabel with a pixmap"_s;
    case Kind::Timer:
      return u"a timer is a widget with the property \"interval\""_s;
  }
  return {};
}

// Counterpart of XmlKindMatches for built widgets: a numeric control must be a NumericBox, which
// CreateFormWidget builds from a QDoubleSpinBox entry.
bool KindMatches(QWidget* w, Kind kind) {
  switch (kind) {
    case Kind::Numeric:
      return qobject_cast<NumericBox*>(w) != nullptr;
    case Kind::Table: {
      auto* t = qobject_cast<QTableWidget*>(w);
      return t != nullptr && t->columnCount() == 1;
    }
    case Kind::Toggle: {
      const bool toggleClass = qobject_cast<QPushButton*>(w) || qobject_cast<QCheckBox*>(w);
      auto* b = qobject_cast<QAbstractButton*>(w);
      // b is non-null here whenever toggleClass is true, because both classes derive from
      // QAbstractButton.
      return toggleClass && b->isCheckable();
    }
    case Kind::Button: {
      auto* b = qobject_cast<QPushButton*>(w);
      return b != nullptr && !b->isCheckable();
    }
    case Kind::Ring:
      return qobject_cast<QComboBox*>(w) != nullptr;
    case Kind::String:
      return qobject_cast<QLineEdit*>(w) != nullptr;
    case Kind::TextMsg:
      return qobject_cast<QLabel*>(w) != nullptr;
    case Kind::Led:
      return qobject_cast<Lamp*>(w) != nullptr;
    case Kind::Slide:
      return qobject_cast<QProgressBar*>(w) != nullptr;
    case Kind::Picture: {
      auto* l = qobject_cast<QLabel*>(w);
      return l != nullptr && !l->pixmap().isNull();
    }
    case Kind::Timer:
      // True for a declared or dynamic property named interval.
      return w->property("interval").isValid();
  }
  return false;
}

QString CheckFormXml(const QString& uirPath, const FormEntry& form, FormCallbacks* named) {
  // form.file is a resource path, so this open fails unless the caller has registered the
  // resource.
  QFile file(QString::fromLatin1(form.file));
  if (!file.open(QIODevice::ReadOnly)) {
    return FormFaultLine(uirPath, form, {}, u"the form is not in the panel resource"_s);
  }
  std::vector<XmlWidget> widgets;
  QString error;
  if (!ReadWidgets(file, widgets, error)) return FormFaultLine(uirPath, form, {}, error);
  const auto [control, fault] = FirstFault(widgets, form.controls, named);
  if (fault.isEmpty()) return {};
  return FormFaultLine(uirPath, form, control, fault);
}

QString CheckForms(const QString& uirPath, const std::function<bool(const FormEntry&)>& pick,
                   FormCallbacks* named) {
  for (const FormEntry& entry : PanelForms()) {
    // Each chosen form registers and unregisters the resource on its own, and the first faulty
    // form ends the loop.
    if (!pick(entry)) continue;
    QString fault =
        WithResource(uirPath, entry, [&] { return CheckFormXml(uirPath, entry, named); });
    if (!fault.isEmpty()) return fault;
  }
  return {};
}

}  // namespace platform::detail
