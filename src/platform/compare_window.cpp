// The compare window, built from its Designer form.
#include "platform/compare_window.h"

#include <QDialog>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <memory>

#include "platform/dialog_parent.h"
#include "ui_compare_window.h"

namespace platform {

namespace {

enum Column : int { kArea, kField, kElement, kOurs, kTheirs, kFlag, kKeep };

QString Q(const std::string& s) {
  return QString::fromUtf8(s.c_str());
}

QTableWidgetItem* TextItem(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  return item;
}

// A field that may not carry a flag shows no tick box at all, so nothing suggests it can be kept.
QTableWidgetItem* KeepItem(const CompareLine& line) {
  if (!line.tickable) return TextItem(QStringLiteral("-"));
  auto* item = new QTableWidgetItem();
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
  item->setCheckState(line.keep ? Qt::Checked : Qt::Unchecked);
  return item;
}

void FillLines(QTableWidget* table, const std::vector<CompareLine>& lines) {
  table->setRowCount(static_cast<int>(lines.size()));
  for (int i = 0; i < table->rowCount(); ++i) {
    const CompareLine& line = lines[i];
    table->setItem(i, kArea, TextItem(Q(line.area)));
    table->setItem(i, kField, TextItem(Q(line.field)));
    table->setItem(i, kElement, TextItem(Q(line.element)));
    table->setItem(i, kOurs, TextItem(Q(line.ours)));
    table->setItem(i, kTheirs, TextItem(Q(line.theirs)));
    const QString flag = !line.tickable  ? QStringLiteral("not allowed")
                         : line.byPassed ? QStringLiteral("set")
                                         : QStringLiteral("clear");
    table->setItem(i, kFlag, TextItem(flag));
    table->setItem(i, kKeep, KeepItem(line));
  }
  table->resizeColumnsToContents();
}

// One field has one flag: a tick on any of its lines is a tick on all of them.
QMetaObject::Connection KeepGroupsTogether(QTableWidget* table,
                                           const std::vector<CompareLine>& lines) {
  return QObject::connect(table, &QTableWidget::itemChanged, table,
                          [table, &lines](QTableWidgetItem* item) {
                            if (item->column() != kKeep || !lines[item->row()].tickable) return;
                            const int group = lines[item->row()].group;
                            for (int i = 0; i < table->rowCount(); ++i) {
                              QTableWidgetItem* other = table->item(i, kKeep);
                              if (lines[i].group == group && lines[i].tickable &&
                                  other->checkState() != item->checkState()) {
                                other->setCheckState(item->checkState());
                              }
                            }
                          });
}

void ShowSummary(QDialog& dialog, Ui::CompareWindow& form, const std::string& summary) {
  form.TMcompareSummary->setText(Q(summary));
  // The keyboard starts in the table: a screen reader tells the count there, as it enters.
  form.TABcompareLines->setAccessibleDescription(Q(summary));
  dialog.setAccessibleDescription(Q(summary));
}

// The window of the compares over one parent is built by the first of them and shown again by
// every later one: building its form, the table above all, costs a compare more processor time
// than anything else it does besides its reads. It goes with its parent. A compare with no window
// to stand over, or one while the window is up, gets a window of its own.
struct CompareDialog {
  QPointer<QDialog> dialog;
  Ui::CompareWindow form;

  void buildOver(QWidget* parent) {
    delete dialog.data();
    dialog = new QDialog(parent);
    form.setupUi(dialog);
    form.buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  }
};

}  // namespace

int CompareWindow(const std::string& summary, const std::string& theirsHeading,
                  std::vector<CompareLine>& lines) {
  static CompareDialog kept;
  const detail::KeptWindowPlace place = detail::PlaceKeptWindow(kept.dialog.data());
  CompareDialog single;
  CompareDialog& window = place.kept ? kept : single;
  if (window.dialog.isNull() || window.dialog->parentWidget() != place.parent)
    window.buildOver(place.parent);
  const std::unique_ptr<QDialog> own(place.kept ? nullptr : window.dialog.data());
  QTableWidget* table = window.form.TABcompareLines;
  ShowSummary(*window.dialog, window.form, summary);
  table->horizontalHeaderItem(kTheirs)->setText(Q(theirsHeading));
  table->setRowCount(0);  // the last compare's lines go, ticks and all
  FillLines(table, lines);
  const QMetaObject::Connection together = KeepGroupsTogether(table, lines);
  if (!lines.empty()) table->setCurrentCell(0, kKeep);
  table->setFocus();  // where the keyboard starts, shown anew or again
  const bool accepted = window.dialog->exec() == QDialog::Accepted;
  QObject::disconnect(together);
  if (!accepted) return 0;
  for (int i = 0; i < table->rowCount(); ++i) {
    if (lines[i].tickable) lines[i].keep = table->item(i, kKeep)->checkState() == Qt::Checked;
  }
  return 1;
}

void ViewCompareWindow(const std::string& summary, const std::string& oursHeading,
                       const std::string& theirsHeading, const std::vector<CompareLine>& lines) {
  QDialog dialog(detail::DialogParent());
  Ui::CompareWindow form;
  form.setupUi(&dialog);
  ShowSummary(dialog, form, summary);
  QTableWidget* table = form.TABcompareLines;
  table->horizontalHeaderItem(kOurs)->setText(Q(oursHeading));
  table->horizontalHeaderItem(kTheirs)->setText(Q(theirsHeading));
  FillLines(table, lines);
  // Nothing here changes a flag: the flag and tick columns would only suggest it could.
  table->setColumnHidden(kFlag, true);
  table->setColumnHidden(kKeep, true);
  if (!lines.empty()) table->setCurrentCell(0, kField);
  form.buttons->setStandardButtons(QDialogButtonBox::Close);
  form.buttons->button(QDialogButtonBox::Close)->setDefault(true);
  dialog.exec();
}

}  // namespace platform
