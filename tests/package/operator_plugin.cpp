// Plays the operator inside the installed orvane-user, which has no test hooks of its own: Qt
// loads this generic plugin when QT_QPA_GENERIC_PLUGINS names it, and the plugin then works the
// real panels as a user would - choose a port, connect, mark a field, send, answer the popups,
// exit - and writes what it saw, one line each, to the file named by ORVANE_OPERATOR_REPORT.
//
// ORVANE_OPERATOR_PLAN names what to do:
//   choose-COMn  note the ring's choice, the logo's tooltip, whether libftdi1 is mapped, the
//                configuration name and two fields of the parameter panel, choose COMn in the
//                ring, exit
//   send-bypass  note them, connect, read PARAM, mark NUMvDriverOn for the bypass, send PARAM,
//                exit without saving
//   store:PATH   note them, connect, read PARAM and INFO, note them again, store the set as
//                PATH, exit
//   note         note them, open the live monitor's curves and note the curves window (which
//                comes from a module of the installed tool), exit
//   read-history note them, connect, read PARAM, open the History window and note its units and
//                the chosen unit's timeline (the history's store is a module too), exit
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGenericPlugin>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QStringList>
#include <QTableWidget>
#include <QTimer>
#include <functional>
#include <vector>

namespace {

constexpr int kTickMs = 50;
constexpr int kGiveUpMs = 60000;

QWidget* Shown(const char* name) {
  for (QWidget* w : QApplication::allWidgets()) {
    if (w->objectName() == QLatin1String(name) && w->isVisible()) return w;
  }
  return nullptr;
}

class Operator : public QObject {
 public:
  explicit Operator(const QString& plan) {
    steps_.push_back([] { return noteRing(); });
    steps_.push_back([] { return noteSet(); });
    if (plan.startsWith(QLatin1String("choose-"))) {
      const QString port = plan.mid(7);
      steps_.push_back([this, port] { return choose(port); });
    } else if (plan == QLatin1String("send-bypass")) {
      // Reading PARAM names the data set, without which the tool sends nothing.
      connectAndReadParam();
      steps_.push_back([] { return markForBypass("NUMvDriverOn"); });
      steps_.push_back([this] { return pressAndAwaitPopup("CBsendParam"); });
    } else if (plan == QLatin1String("note")) {
      steps_.push_back([] { return press("CBlive"); });
      steps_.push_back([] { return press("CBplot"); });
      steps_.push_back([] { return noteCurves(); });
    } else if (plan == QLatin1String("read-history")) {
      connectAndReadParam();
      steps_.push_back([this] {
        popupsBefore_ = popups_;
        return press("CBhistory");
      });
      // The window, or the message that tells why there is none.
      steps_.push_back([this] { return noteHistory() || popups_ > popupsBefore_; });
    } else if (plan.startsWith(QLatin1String("store:"))) {
      storeAs_ = plan.mid(6);
      connectAndReadParam();
      steps_.push_back([this] { return pressAndAwaitPopup("CBreadInfo"); });
      steps_.push_back([] { return isEnabled("CBreadInfo"); });
      steps_.push_back([] { return noteSet(); });
      steps_.push_back([] { return press("CBstore"); });
      steps_.push_back([this] { return stored_; });
    }
    steps_.push_back([this] { return pressExitUntilTheEnd(); });
    connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
    timer_.start(kTickMs);
  }

 private:
  // Connects, opens the parameter panel and reads PARAM to its end.
  void connectAndReadParam() {
    steps_.push_back([] { return press("TBcom"); });
    steps_.push_back([] { return isChecked("TBcom"); });
    steps_.push_back([] { return press("CBparam"); });
    steps_.push_back([this] { return pressAndAwaitPopup("CBreadParam"); });
    // The read dims its button until its flow has ended; a step taken earlier would be ignored.
    steps_.push_back([] { return isEnabled("CBreadParam"); });
  }

  void tick() {
    elapsedMs_ += kTickMs;
    if (answerPopup()) return;
    if (next_ < steps_.size() && steps_[next_]()) ++next_;
    if (elapsedMs_ > kGiveUpMs) {
      report(QStringLiteral("gave up at step %1").arg(next_));
      timer_.stop();
      QCoreApplication::exit(1);
    }
  }

  // Every popup is noted; a question is answered yes, a message acknowledged, a file dialog
  // given the file of the plan.
  bool answerPopup() {
    if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      // Typed as an operator types it: the folder, then the name in the dialog's name box.
      dialog->setDirectory(QFileInfo(storeAs_).path());
      if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        name->setText(QFileInfo(storeAs_).fileName());
      }
      report(QStringLiteral("file dialog %1: %2")
                 .arg(dialog->windowTitle(), dialog->selectedFiles().join(QLatin1Char(','))));
      static_cast<QDialog*>(dialog)->accept();  // QFileDialog keeps its accept() protected
      stored_ = true;
      return true;
    }
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return false;
    report(QStringLiteral("popup %1|%2").arg(box->windowTitle(), box->text()));
    ++popups_;
    QAbstractButton* yes = box->button(QMessageBox::Yes);
    (yes != nullptr ? yes : box->button(QMessageBox::Ok))->click();
    return true;
  }

  // Start-up ends by building LIVE (hidden until the Live button is pressed): by then the ring
  // holds its choice and the panels hold the file loaded at start.
  static bool StartUpFinished() {
    for (QWidget* w : QApplication::allWidgets()) {
      if (w->objectName() == QLatin1String("LIVE")) return true;
    }
    return false;
  }

  // The first note, once start-up has finished.
  static bool noteRing() {
    auto* ring = qobject_cast<QComboBox*>(Shown("RINGport"));
    if (ring == nullptr || !StartUpFinished()) return false;
    report(QStringLiteral("ring %1").arg(ring->currentText()));
    if (QWidget* logo = Shown("PIClogo")) report(QStringLiteral("logo %1").arg(logo->toolTip()));
    report(Mapped("libftdi1.so") ? QStringLiteral("libftdi1 mapped")
                                 : QStringLiteral("libftdi1 not mapped"));
    return true;
  }

  // Whether the process has mapped a library whose file name holds `name`.
  static bool Mapped(const char* name) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
  }

  static bool OnPanel(const QWidget* w, const char* panel) {
    for (; w != nullptr; w = w->parentWidget()) {
      if (w->objectName() == QLatin1String(panel)) return true;
    }
    return false;
  }

  // The set the panels hold: the configuration name and two parameters, one of PARAM and one of
  // INFO (the parameter panel is built, though not shown, right after MAIN).
  static bool noteSet() {
    auto* name = qobject_cast<QLabel*>(Shown("TMparName"));
    if (name == nullptr) return false;
    QStringList lines = {QStringLiteral("config %1").arg(name->text())};
    for (const char* field : {"NUMvDriverOn", "NUMproductSerialNum"}) {
      QDoubleSpinBox* box = nullptr;
      // LIVE shows the unit's serial too: the one of the parameter set is PARAM's.
      for (QWidget* w : QApplication::allWidgets()) {
        if (w->objectName() == QLatin1String(field) && OnPanel(w, "PARAM"))
          box = qobject_cast<QDoubleSpinBox*>(w);
      }
      if (box == nullptr) return false;
      lines << QStringLiteral("field %1 %2").arg(QLatin1String(field)).arg(box->value());
    }
    for (const QString& line : lines) report(line);
    return true;
  }

  static bool noteCurves() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->isVisible() && w->windowTitle() == QLatin1String("Live Curves")) {
        report(QStringLiteral("curves shown"));
        return true;
      }
    }
    return false;
  }

  // The units listed, and the timeline of the one chosen, newest first.
  static bool noteHistory() {
    auto* units = qobject_cast<QTableWidget*>(Shown("TABhistoryUnits"));
    auto* timeline = qobject_cast<QTableWidget*>(Shown("TABhistoryTimeline"));
    if (units == nullptr || timeline == nullptr || timeline->rowCount() == 0) return false;
    for (int row = 0; row < units->rowCount(); ++row)
      report(QStringLiteral("history unit %1").arg(units->item(row, 0)->text()));
    for (int row = 0; row < timeline->rowCount(); ++row) {
      report(QStringLiteral("history line %1|%2")
                 .arg(timeline->item(row, 1)->text(), timeline->item(row, 2)->text()));
    }
    return true;
  }

  bool choose(const QString& label) {
    auto* ring = qobject_cast<QComboBox*>(Shown("RINGport"));
    const int index = ring != nullptr ? ring->findText(label) : -1;
    if (index < 0) return false;
    QMetaObject::invokeMethod(
        ring,
        [ring, index] {
          ring->setCurrentIndex(index);
          emit ring->activated(index);
        },
        Qt::QueuedConnection);
    return true;
  }

  static bool press(const char* name) {
    auto* button = qobject_cast<QAbstractButton*>(Shown(name));
    if (button == nullptr || !button->isEnabled()) return false;
    // Queued, so that the program's work runs from the event loop and not inside this tick.
    QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
    return true;
  }

  static bool isEnabled(const char* name) {
    QWidget* w = Shown(name);
    return w != nullptr && w->isEnabled();
  }

  static bool isChecked(const char* name) {
    auto* button = qobject_cast<QAbstractButton*>(Shown(name));
    return button != nullptr && button->isChecked();
  }

  static bool markForBypass(const char* name) {
    QWidget* field = Shown(name);
    if (field == nullptr) return false;
    const QPointF at(field->width() / 2.0, field->height() / 2.0);
    QMouseEvent click(QEvent::MouseButtonDblClick, at, field->mapToGlobal(at), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(field, &click);
    return true;
  }

  // Presses the button once, then waits for the popup it leads to.
  bool pressAndAwaitPopup(const char* name) {
    if (!pressed_) {
      pressed_ = press(name);
      popupsBefore_ = popups_;
      return false;
    }
    if (popups_ == popupsBefore_) return false;
    pressed_ = false;
    return true;
  }

  // The program ignores a press while it is still finishing a flow, so Exit is pressed again
  // every second until the program has ended.
  bool pressExitUntilTheEnd() {
    if (elapsedMs_ - lastExitMs_ >= 1000) {
      press("CBexit");
      lastExitMs_ = elapsedMs_;
    }
    return false;
  }

  static void report(const QString& line) {
    QFile out(qEnvironmentVariable("ORVANE_OPERATOR_REPORT"));
    if (out.open(QIODevice::Append | QIODevice::Text)) out.write((line + '\n').toUtf8());
  }

  QTimer timer_;
  std::vector<std::function<bool()>> steps_;
  std::size_t next_ = 0;
  int elapsedMs_ = 0;
  int popups_ = 0;
  int popupsBefore_ = 0;
  int lastExitMs_ = -1000;
  bool pressed_ = false;
  QString storeAs_;
  bool stored_ = false;
};

}  // namespace

class OperatorPlugin : public QGenericPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "operator_plugin.json")

 public:
  QObject* create(const QString& key, const QString&) override {
    if (key.compare(QLatin1String("orvaneoperator"), Qt::CaseInsensitive) != 0) return nullptr;
    return new Operator(qEnvironmentVariable("ORVANE_OPERATOR_PLAN"));
  }
};

#include "operator_plugin.moc"
