// LoadPanel: builds a form from the panel resource and checks it against the control lists.
#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QResource>
#include <QSet>
#include <QSizePolicy>
#include <QStackedLayout>
#include <QTableWidget>
#include <QTimer>
#include <QUiLoader>
#include <future>
#include <optional>
#include <span>

#include "platform/control_events.h"
#include "platform/form_check.h"
#include "platform/loaded_panels.h"
#include "platform/panel_frames.h"
#include "platform/start_up.h"
#include "platform/table_cells.h"
#include "platform/widgets.h"

namespace platform {
namespace detail {

using screen::Kind;

namespace {

constexpr double kDefaultTimerSeconds = 1.0;
constexpr double kMillisecondsPerSecond = 1000.0;

// Builds the forms with our controls in place of the Qt classes they extend.
class FormLoader : public QUiLoader {
 public:
  using QUiLoader::QUiLoader;
  QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override {
    QWidget* w = nullptr;
    if (className == QLatin1String("QDoubleSpinBox")) {
      w = new NumericBox(parent);
    } else if (className == QLatin1String("OrvaneLamp")) {
      w = new Lamp(parent);
    } else {
      return QUiLoader::createWidget(className, parent, name);
    }
    w->setObjectName(name);
    return w;
  }
};

// Builds the form from the registered resource into `form`: the line that says why it cannot,
// or an empty one.
QString BuildForm(const QString& uirPath, const FormEntry& entry, QWidget*& form) {
  QFile file(QString::fromLatin1(entry.file));
  if (!file.open(QIODevice::ReadOnly)) {
    return FormFaultLine(uirPath, entry, {},
                         QStringLiteral("the form is not in the panel resource"));
  }
  // The loader scans the library paths for Designer plugins when it is constructed; the forms
  // use none, and one of them (the Quick widget's) drags in all of QML. The paths come back at
  // once, since the run-time still loads its own plugins from them.
  const QStringList libraryPaths = QCoreApplication::libraryPaths();
  QCoreApplication::setLibraryPaths({});
  FormLoader loader;
  QCoreApplication::setLibraryPaths(libraryPaths);
  loader.setTranslationEnabled(false);
  form = loader.load(&file, nullptr);
  if (form == nullptr) return FormFaultLine(uirPath, entry, {}, loader.errorString());
  return {};
}

// What is wrong with a form, for the one line that reports it.
struct Fault {
  QString control;
  QString what;
};

// What one walk over a form's widgets gathers for binding.
struct FormIndex {
  QHash<QString, QWidget*> byName;
  QSet<QString> twice;  // names that more than one widget carries
  QHash<QWidget*, QLabel*> captions;
  std::optional<Fault> unknownCallback;
};

std::optional<Fault> UnknownCallback(QWidget* w, const char* property, bool panel) {
  const QString name = w->property(property).toString();
  bool found = true;
  if (name.isEmpty()) return std::nullopt;
  if (panel) {
    LookUpPanelCallback(name, &found);
  } else {
    LookUpCtrlCallback(name, &found);
  }
  if (found) return std::nullopt;
  return Fault{w->objectName(), QStringLiteral("%1 \"%2\" is not registered")
                                    .arg(panel ? "panel callback" : "callback", name)};
}

// Every callback a form names must be registered, whether or not the control is in a list.
FormIndex IndexForm(QWidget* form) {
  FormIndex index;
  index.unknownCallback = UnknownCallback(form, "panelCallback", true);
  for (QWidget* w : form->findChildren<QWidget*>()) {
    const QString name = w->objectName();
    if (!name.isEmpty() && index.byName.contains(name)) index.twice.insert(name);
    index.byName.insert(name, w);
    if (auto* label = qobject_cast<QLabel*>(w); label != nullptr && label->buddy() != nullptr) {
      index.captions.insert(label->buddy(), label);
    }
    // The forms name callbacks as dynamic properties; most widgets (those inside the
    // controls) have none, and asking them by name searches all their declared ones first.
    if (w->dynamicPropertyNames().isEmpty() || index.unknownCallback) continue;
    index.unknownCallback = UnknownCallback(w, "callback", false);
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

// A picture is drawn with as many pixels as the screen has for it: the form's image (an @2x one,
// so that it is sharp at twice the scale) is resampled smoothly to the screen's pixel ratio once.
void PreparePicture(Control& c) {
  auto* label = static_cast<QLabel*>(c.widget.data());
  const QPixmap source = label->pixmap();
  const qreal ratio = qGuiApp->devicePixelRatio();  // the highest of all screens
  if (qFuzzyCompare(source.devicePixelRatio(), ratio)) return;
  const QSize logical = (QSizeF(source.size()) / source.devicePixelRatio()).toSize();
  QPixmap resampled =
      source.scaled(logical * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  resampled.setDevicePixelRatio(ratio);
  label->setPixmap(resampled);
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
    case Kind::Picture:
      PreparePicture(c);
      break;
    case Kind::Button:
      GiveKeyShortcut(static_cast<QAbstractButton*>(c.widget.data()));
      break;
    case Kind::Toggle:
      GiveToggleInterface(c.widget);
      break;
    case Kind::TextMsg: {
      auto* label = static_cast<QLabel*>(c.widget.data());
      NameByText(label, label->accessibleName());
      break;
    }
    case Kind::Slide:
      // A progress bar comes and goes with every long operation; in a place of its own it moves
      // nothing around it, and the panel is neither laid out again nor repainted whole.
      OwnPlace::Give(c.widget);
      break;
    default:
      break;
  }
  ReadDefaultLook(c);
  ApplyLook(c);
}

// Fills the panel's control table from the form; the fault when a listed control is missing,
// twice present, of another kind or without an accessible name.
std::optional<Fault> BindControls(Panel& p, const FormIndex& index,
                                  std::span<const screen::ControlSpec> specs) {
  for (const screen::ControlSpec& spec : specs) {
    const QString name = QString::fromLatin1(spec.name);
    QWidget* w = index.byName.value(name, nullptr);
    if (w == nullptr) return Fault{name, QStringLiteral("no widget of that name")};
    if (index.twice.contains(name)) {
      return Fault{name, QStringLiteral("more than one widget of that name")};
    }
    if (!KindMatches(w, spec.kind)) {
      return Fault{
          name, QStringLiteral("is a %1, but %2")
                    .arg(QString::fromLatin1(w->metaObject()->className()), KindNeeds(spec.kind))};
    }
    if (spec.kind != Kind::Timer && w->accessibleName().isEmpty()) {
      return Fault{name, QStringLiteral("has no accessible name")};
    }
    Control& c = p.controls[spec.id];
    c.id = spec.id;
    c.kind = spec.kind;
    c.widget = w;
    c.label = index.captions.value(w, nullptr);
    bool found = false;
    c.callback = LookUpCtrlCallback(w->property("callback").toString(), &found);
  }
  return std::nullopt;
}

}  // namespace
}  // namespace detail

int LoadPanelAndCheckResource(const char* uirFile, int resource, const CheckedResource* checked) {
  using namespace detail;
  const FormEntry* entry = FindForm(resource);
  if (entry == nullptr || uirFile == nullptr) return kErrBadArgument;
  const QString uirPath = ResourcePath(uirFile);
  if (CheckedAtBuild(uirPath, checked)) return LoadPanel(0, uirFile, resource);
  // The other forms, PARAM's and LIVE's the largest by far, are read on a worker thread while
  // this panel is checked and built; their fault line waits, so that only one is ever written.
  // This panel's own form is checked before it is built: Qt's loader writes a warning of its own
  // on a form it cannot read.
  std::future<QString> othersChecked = std::async(std::launch::async, [uirPath, resource] {
    return CheckForms(uirPath, [resource](const FormEntry& e) { return e.resource != resource; });
  });
  const QString ownFault =
      CheckForms(uirPath, [resource](const FormEntry& e) { return e.resource == resource; });
  const int handle = ownFault.isEmpty() ? LoadPanel(0, uirFile, resource) : kErrForm;
  const QString othersFault = othersChecked.get();
  if (!ownFault.isEmpty()) ReportFormFault(ownFault);
  if (handle < 0) return handle;
  if (!othersFault.isEmpty()) {
    DiscardPanel(handle);
    ReportFormFault(othersFault);
    return kErrForm;
  }
  return handle;
}

int LoadPanel(int parent, const char* uirFile, int resource) {
  using namespace detail;
  const FormEntry* entry = FindForm(resource);
  if (entry == nullptr || uirFile == nullptr) return kErrBadArgument;
  Panel* parentPanel = nullptr;
  if (parent != 0 && (parentPanel = FindPanel(parent)) == nullptr) return kErrNoPanel;
  const QString uirPath = ResourcePath(uirFile);
  QWidget* form = nullptr;
  const QString buildFault =
      WithResource(uirPath, *entry, [&] { return BuildForm(uirPath, *entry, form); });
  if (!buildFault.isEmpty()) {
    ReportFormFault(buildFault);
    return kErrFile;
  }
  auto panel = std::make_unique<Panel>();
  panel->content = form;
  const FormIndex index = IndexForm(form);
  std::optional<Fault> fault = index.unknownCallback;
  if (!fault) fault = BindControls(*panel, index, entry->controls);
  if (fault) {
    ReportFormFault(FormFaultLine(uirPath, *entry, fault->control, fault->what));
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

}  // namespace platform
