// LoadPanel: builds a form from the panel resource and checks it against the control lists.
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QResource>
#include <QSet>
#include <QStackedLayout>
#include <QTableWidget>
#include <QTimer>
#include <span>

#include "platform/control_events.h"
#include "platform/form_reader.h"
#include "platform/panel_frames.h"
#include "platform/panels.h"
#include "platform/table_cells.h"
#include "platform/widgets.h"

namespace ui {
namespace detail {

using screen::Kind;

namespace {

struct FormEntry {
  int resource;
  const char* form;
  std::span<const screen::ControlSpec> controls;
};

const FormEntry kForms[] = {
    {screen::MAIN, ":/MAIN.ui", MainCtl::kControls},
    {screen::PARAM, ":/PARAM.ui", ParamCtl::kControls},
    {screen::LIVE, ":/LIVE.ui", LiveCtl::kControls},
};

constexpr double kDefaultTimerSeconds = 1.0;
constexpr double kMillisecondsPerSecond = 1000.0;

const FormEntry* FindForm(int resource) {
  for (const FormEntry& f : kForms) {
    if (f.resource == resource) return &f;
  }
  return nullptr;
}

QString ResourcePath(const char* uirFile) {
  const QString file = QString::fromLocal8Bit(uirFile);
  if (QFileInfo(file).isAbsolute()) return file;
  char dir[4096];
  if (GetProjectDir(dir, sizeof dir) < 0) return {};
  return QDir(QString::fromLocal8Bit(dir)).filePath(file);
}

// Builds the form from the binary resource. The resource is registered only for the time of the
// build: the widgets hold everything they took from it.
QWidget* BuildForm(const QString& uirPath, const char* formName) {
  if (uirPath.isEmpty() || !QFileInfo(uirPath).isFile()) return nullptr;
  if (!QResource::registerResource(uirPath)) return nullptr;
  QWidget* form = nullptr;
  QFile file(QString::fromLatin1(formName));
  if (file.open(QIODevice::ReadOnly)) form = ReadForm(&file);
  QResource::unregisterResource(uirPath);
  return form;
}

bool KindMatches(QWidget* w, Kind kind) {
  switch (kind) {
    case Kind::Numeric:
      return qobject_cast<NumericBox*>(w) != nullptr;
    case Kind::Table: {
      auto* t = qobject_cast<QTableWidget*>(w);
      return t != nullptr && t->columnCount() == 1;
    }
    case Kind::Toggle: {
      auto* b = qobject_cast<QPushButton*>(w);
      return b != nullptr && b->isCheckable();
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
      return w->property("interval").isValid();
  }
  return false;
}

// What one walk over a form's widgets gathers for binding.
struct FormIndex {
  QHash<QString, QWidget*> byName;
  QSet<QString> twice;  // names that more than one widget carries
  QHash<QWidget*, QLabel*> captions;
  bool callbacksKnown = true;
};

// Every callback a form names must be registered, whether or not the control is in a list.
FormIndex IndexForm(QWidget* form) {
  FormIndex index;
  const QString panelName = form->property("panelCallback").toString();
  if (!panelName.isEmpty()) LookUpPanelCallback(panelName, &index.callbacksKnown);
  for (QWidget* w : form->findChildren<QWidget*>()) {
    const QString name = w->objectName();
    if (!name.isEmpty() && index.byName.contains(name)) index.twice.insert(name);
    index.byName.insert(name, w);
    if (auto* label = qobject_cast<QLabel*>(w); label != nullptr && label->buddy() != nullptr) {
      index.captions.insert(label->buddy(), label);
    }
    // The forms name callbacks as dynamic properties; most widgets (those inside the
    // controls) have none, and asking them by name searches all their declared ones first.
    if (w->dynamicPropertyNames().isEmpty()) continue;
    const QString callback = w->property("callback").toString();
    bool found = true;
    if (!callback.isEmpty()) LookUpCtrlCallback(callback, &found);
    index.callbacksKnown = index.callbacksKnown && found;
  }
  return index;
}

void PrepareRing(QComboBox* ring) {
  const QStringList values =
      ring->property("itemValues").toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
  for (int i = 0; i < ring->count(); ++i) {
    ring->setItemData(i, i < values.size() ? values[i].trimmed().toInt() : i);
  }
}

void PrepareTable(Control& c) {
  auto* t = static_cast<QTableWidget*>(c.widget.data());
  t->setProperty("formEditTriggers", static_cast<int>(t->editTriggers()));
  c.formReadOnly = t->editTriggers() == QAbstractItemView::NoEditTriggers;
  PrepareCells(c, t->property("precision").toInt());
}

void PrepareNumeric(Control& c) {
  auto* box = static_cast<NumericBox*>(c.widget.data());
  c.formReadOnly = box->isReadOnly();
  const QVariant min = box->property("entryMin");
  const QVariant max = box->property("entryMax");
  box->setEntryRange(min.isValid() ? min.toDouble() : box->minimumEntry(),
                     max.isValid() ? max.toDouble() : box->maximumEntry());
  box->setPrecision(box->property("precision").toInt());
  c.lastValue = box->value();
}

void PrepareTimer(Panel& p, Control& c) {
  c.widget->hide();
  c.timer = new QTimer(p.frame);
  const QVariant seconds = c.widget->property("interval");
  const double interval = seconds.toDouble() > 0.0 ? seconds.toDouble() : kDefaultTimerSeconds;
  c.timer->setInterval(static_cast<int>(interval * kMillisecondsPerSecond));
  const int handle = p.handle;
  const int id = c.id;
  QObject::connect(c.timer, &QTimer::timeout, c.timer, [handle, id] {
    Control* t = FindControl(handle, id);
    Panel* owner = FindPanel(handle);
    if (t != nullptr && owner != nullptr) FireControl(*owner, *t, EVENT_TIMER_TICK, 0, 0);
  });
  const QVariant enabled = c.widget->property("timerEnabled");
  if (!enabled.isValid() || enabled.toBool()) c.timer->start();
}

void PrepareControl(Panel& p, Control& c) {
  switch (c.kind) {
    case Kind::Ring:
      PrepareRing(static_cast<QComboBox*>(c.widget.data()));
      break;
    case Kind::Table:
      PrepareTable(c);
      break;
    case Kind::Numeric:
      PrepareNumeric(c);
      break;
    case Kind::String: {
      auto* edit = static_cast<QLineEdit*>(c.widget.data());
      c.formReadOnly = edit->isReadOnly();
      c.lastText = edit->text();
      break;
    }
    case Kind::Timer:
      PrepareTimer(p, c);
      break;
    default:
      break;
  }
  ReadDefaultLook(c);
  ApplyLook(c);
}

// Fills the panel's control table from the form; false when a listed control is missing, twice
// present or of another kind.
bool BindControls(Panel& p, const FormIndex& index, std::span<const screen::ControlSpec> specs) {
  for (const screen::ControlSpec& spec : specs) {
    const QString name = QString::fromLatin1(spec.name);
    QWidget* w = index.byName.value(name, nullptr);
    if (w == nullptr || index.twice.contains(name) || !KindMatches(w, spec.kind)) return false;
    Control& c = p.controls[spec.id];
    c.id = spec.id;
    c.kind = spec.kind;
    c.widget = w;
    c.label = index.captions.value(w, nullptr);
    bool found = false;
    c.callback = LookUpCtrlCallback(w->property("callback").toString(), &found);
  }
  return true;
}

}  // namespace
}  // namespace detail

int LoadPanel(int parent, const char* uirFile, int resource) {
  using namespace detail;
  const FormEntry* entry = FindForm(resource);
  if (entry == nullptr || uirFile == nullptr) return kErrBadArgument;
  Panel* parentPanel = nullptr;
  if (parent != 0 && (parentPanel = FindPanel(parent)) == nullptr) return kErrNoPanel;
  QWidget* form = BuildForm(ResourcePath(uirFile), entry->form);
  if (form == nullptr) return kErrFile;
  auto panel = std::make_unique<Panel>();
  panel->content = form;
  const FormIndex index = IndexForm(form);
  if (!index.callbacksKnown || !BindControls(*panel, index, entry->controls)) {
    delete form;
    return kErrForm;
  }
  static int nextHandle = 1;
  panel->handle = nextHandle++;
  panel->resource = resource;
  panel->parent = parent;
  bool found = false;
  panel->callback = LookUpPanelCallback(form->property("panelCallback").toString(), &found);
  panel->title = form->windowTitle();
  BuildFrame(*panel, parentPanel);
  for (auto& [id, control] : panel->controls) PrepareControl(*panel, control);
  panel->events = new ControlEvents(*panel, panel->frame);
  for (auto& [id, control] : panel->controls) panel->events->attach(control);
  const int handle = panel->handle;
  Panels().emplace(handle, std::move(panel));
  return handle;
}

}  // namespace ui
