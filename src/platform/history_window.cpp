// The History window, built from its Designer form.
#include "platform/history_window.h"

#include <QDialog>
#include <QPointer>
#include <QSignalBlocker>
#include <QTableWidget>
#include <optional>
#include <set>

#include "ui_history_window.h"

namespace platform {

namespace {

enum UnitColumn : int { kSerial, kProduct, kLastSeen, kEntries };
enum LineColumn : int { kTime, kAction, kOutcome, kParFile, kBy };
// Holds the unit's serial (an int) on its serial cell and the entry's id (a string) on its time
// cell; both are read back to find rows again after a refill.
constexpr int kIdRole = Qt::UserRole;

QString Q(const std::string& s) {
  return QString::fromUtf8(s.c_str());
}

QTableWidgetItem* Cell(const QString& text, bool number = false) {
  auto* item = new QTableWidgetItem(text);
  // Without ItemIsEditable, cells can be chosen but not edited; numbers are right-aligned.
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return item;
}

class HistoryWindow : public QDialog {
 public:
  HistoryWindow() {
    form_.setupUi(this);
    // Each change to the search text filters the unit list anew.
    connect(form_.STRhistoryFind, &QLineEdit::textChanged, this, [this] { applyFilter(); });
    // Enter in the search box goes on to the units found.
    connect(form_.STRhistoryFind, &QLineEdit::returnPressed, form_.TABhistoryUnits,
            [this] { form_.TABhistoryUnits->setFocus(Qt::OtherFocusReason); });
    // Moving to another unit rebuilds the timeline with nothing kept, so choose() picks its first
    // row.
    connect(form_.TABhistoryUnits, &QTableWidget::currentCellChanged, this,
            [this] { showTimeline({}); });
    connect(form_.TABhistoryTimeline, &QTableWidget::itemSelectionChanged, this,
            [this] { updateButtons(); });
    connect(form_.CBhistoryCompare, &QPushButton::clicked, this, [this] { compare(); });
    connect(form_.CBhistoryLoad, &QPushButton::clicked, this,
            [this] { withOneChosen(&HistoryActions::loadIntoPanel); });
    connect(form_.CBhistorySave, &QPushButton::clicked, this,
            [this] { withOneChosen(&HistoryActions::saveAsParFile); });
    // A service report needs a unit that is current and not hidden by the search.
    connect(form_.CBhistoryReport, &QPushButton::clicked, this, [this] {
      if (const std::optional<std::int32_t> serial = currentSerial())
        actions_->serviceReport(*serial);
    });
    updateButtons();
  }

  // actions_ stays null until this is called; ShowHistoryWindow sets it before each refill.
  void setActions(HistoryActions& actions) { actions_ = &actions; }
  // A window opened anew starts with every unit listed.
  void forgetSearch() { form_.STRhistoryFind->clear(); }

  // The units and the timeline read anew; the unit and the entries chosen stay chosen.
  void refill() {
    // Read before fillUnits clears both tables, so the choices can be put back by serial and by
    // entry id.
    const std::optional<std::int32_t> serial = currentSerial();
    const std::vector<std::string> ids = chosenIds();
    fillUnits(actions_->units());
    int row = -1;
    // Looks for the row holding the saved serial; row stays -1 when the unit is gone, which leaves
    // no current row.
    for (int r = 0; r < form_.TABhistoryUnits->rowCount() && serial; ++r) {
      if (form_.TABhistoryUnits->item(r, kSerial)->data(kIdRole).toInt() == *serial) row = r;
    }
    {
      // Quiet, so restoring the current unit does not rebuild the timeline with nothing kept.
      const QSignalBlocker quiet(form_.TABhistoryUnits);
      form_.TABhistoryUnits->setCurrentCell(row, kSerial);
    }
    applyFilter();  // chooses the first unit shown when the one chosen is gone or hidden
    // Runs after applyFilter, so the saved entries are chosen again even when the filter has moved
    // to another unit and already rebuilt the timeline.
    showTimeline(std::set<std::string>(ids.begin(), ids.end()));
  }

 private:
  std::optional<std::int32_t> currentSerial() const {
    const int row = form_.TABhistoryUnits->currentRow();
    // A row hidden by the search does not count as the current unit.
    if (row < 0 || form_.TABhistoryUnits->isRowHidden(row)) return std::nullopt;
    return form_.TABhistoryUnits->item(row, kSerial)->data(kIdRole).toInt();
  }

  // The entries chosen in the timeline, newest first.
  std::vector<std::string> chosenIds() const {
    std::vector<std::string> ids;
    for (int r = 0; r < form_.TABhistoryTimeline->rowCount(); ++r) {
      QTableWidgetItem* item = form_.TABhistoryTimeline->item(r, kTime);
      if (item->isSelected()) ids.push_back(item->data(kIdRole).toString().toStdString());
    }
    return ids;
  }

  void fillUnits(const std::vector<HistoryUnit>& units) {
    QTableWidget* table = form_.TABhistoryUnits;
    // Quiet while the rows are replaced, so the current-cell signal does not fire for a
    // half-filled table.
    const QSignalBlocker quiet(table);
    table->clearContents();
    table->setRowCount(static_cast<int>(units.size()));
    for (int r = 0; r < table->rowCount(); ++r) {
      const HistoryUnit& unit = units[r];
      QTableWidgetItem* serial = Cell(QString::number(unit.serial), true);
      serial->setData(kIdRole, unit.serial);
      table->setItem(r, kSerial, serial);
      table->setItem(r, kProduct, Cell(Q(unit.product), true));
      table->setItem(r, kLastSeen, Cell(Q(unit.lastSeen)));
      table->setItem(r, kEntries, Cell(QString::number(unit.entries), true));
    }
    table->resizeColumnsToContents();
  }

  // Only the units whose serial number or product code holds the text stay in the list.
  void applyFilter() {
    QTableWidget* table = form_.TABhistoryUnits;
    const QString text = form_.STRhistoryFind->text().trimmed();
    int firstShown = -1;
    for (int r = 0; r < table->rowCount(); ++r) {
      // Case-insensitive substring match on the shown text: "ab1" keeps a unit whose product reads
      // "XAB12".
      const bool shown = text.isEmpty() ||
                         table->item(r, kSerial)->text().contains(text, Qt::CaseInsensitive) ||
                         table->item(r, kProduct)->text().contains(text, Qt::CaseInsensitive);
      table->setRowHidden(r, !shown);
      if (shown && firstShown < 0) firstShown = r;
    }
    if (!currentSerial()) {
      // A unit hidden by the search leaves the timeline; the first one found takes its place.
      table->setCurrentCell(firstShown, kSerial);
      // With no unit shown there is no row to move to, so the timeline is emptied here.
      if (firstShown < 0) showTimeline({});
    }
  }

  void showTimeline(const std::set<std::string>& keep) {
    QTableWidget* table = form_.TABhistoryTimeline;
    const std::optional<std::int32_t> serial = currentSerial();
    std::vector<HistoryLine> lines;
    if (serial) lines = actions_->timeline(*serial);
    {
      // Quiet while filling and choosing, so updateButtons runs once below rather than on every
      // selection change.
      const QSignalBlocker quiet(table);
      table->clearContents();
      table->setRowCount(static_cast<int>(lines.size()));
      for (int r = 0; r < table->rowCount(); ++r) {
        const HistoryLine& line = lines[r];
        QTableWidgetItem* time = Cell(Q(line.time));
        time->setData(kIdRole, Q(line.id));
        table->setItem(r, kTime, time);
        table->setItem(r, kAction, Cell(Q(line.action)));
        table->setItem(r, kOutcome, Cell(Q(line.outcome)));
        table->setItem(r, kParFile, Cell(Q(line.parFile)));
        table->setItem(r, kBy, Cell(Q(line.by)));
      }
      table->resizeColumnsToContents();
      choose(keep);
    }
    // E.g. serial 42 gives the label "Time&line of unit 42", whose '&' marks the shortcut letter,
    // and the accessible name "Timeline of unit 42".
    const QString unit = serial ? QStringLiteral(" of unit %1").arg(*serial) : QString();
    form_.TMhistoryTimeline->setText(QStringLiteral("Time&line") + unit);
    table->setAccessibleName(QStringLiteral("Timeline") + unit);
    updateButtons();
  }

  // The entries kept chosen, or else the newest, so that the keyboard starts on a line.
  void choose(const std::set<std::string>& keep) {
    QTableWidget* table = form_.TABhistoryTimeline;
    table->clearSelection();
    int current = -1;
    for (int r = 0; r < table->rowCount(); ++r) {
      if (keep.count(table->item(r, kTime)->data(kIdRole).toString().toStdString()) == 0) continue;
      // Whole rows are selected, one for each kept id still in the timeline.
      table->selectionModel()->select(table->model()->index(r, kTime),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
      if (current < 0) current = r;
    }
    if (current < 0 && table->rowCount() > 0) {
      table->setCurrentCell(0, kTime);
    } else if (current >= 0) {
      // NoUpdate makes the first kept row current without changing the rows just selected.
      table->setCurrentCell(current, kTime, QItemSelectionModel::NoUpdate);
    }
  }

  void updateButtons() {
    const std::size_t chosen = chosenIds().size();
    // Compare needs exactly two entries, load and save exactly one: with three chosen, all three
    // are disabled.
    form_.CBhistoryCompare->setEnabled(chosen == 2);
    form_.CBhistoryLoad->setEnabled(chosen == 1);
    form_.CBhistorySave->setEnabled(chosen == 1);
    form_.CBhistoryReport->setEnabled(currentSerial().has_value());
  }

  void compare() {
    const std::vector<std::string> ids = chosenIds();
    // ids are in row order, so the entry in the lower of the two rows is passed first.
    if (ids.size() == 2) actions_->compare(ids[1], ids[0]);
  }

  // Runs a HistoryActions member on the one chosen entry; any other count does nothing.
  void withOneChosen(void (HistoryActions::*action)(const std::string&)) {
    const std::vector<std::string> ids = chosenIds();
    if (ids.size() == 1) (actions_->*action)(ids[0]);
  }

  Ui::HistoryWindow form_;
  HistoryActions* actions_ = nullptr;
};

QPointer<HistoryWindow>& Window() {
  // A QPointer, so it reads as null once the window is deleted, and the next ShowHistoryWindow
  // builds a new one.
  static QPointer<HistoryWindow> window;
  return window;
}

}  // namespace

int ShowHistoryWindow(HistoryActions& actions) {
  if (Window().isNull()) Window() = new HistoryWindow;
  HistoryWindow* window = Window().data();
  window->setActions(actions);
  // The search is cleared only for a window that was not showing; an open window keeps its filter.
  if (!window->isVisible()) window->forgetSearch();
  window->refill();
  window->show();
  window->raise();
  window->activateWindow();
  return 0;
}

void RefreshHistoryWindow() {
  // A hidden or never-built window is not refilled here; ShowHistoryWindow refills it when it is
  // shown.
  if (!Window().isNull() && Window()->isVisible()) Window()->refill();
}

void DiscardHistoryWindow() {
  // Deleting a null pointer does nothing, and the QPointer turns null after the delete.
  delete Window().data();
}

}  // namespace platform
