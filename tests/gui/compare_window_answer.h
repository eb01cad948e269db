// Answers the compare window as an operator does and records what it showed; shared by the tests
// that drive Compare, Compare with file... and the History window's Compare through the real
// window.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "dialog_answer.h"

using Cells = std::vector<std::string>;

// What the compare window showed, read from its widgets.
struct WindowSeen {
  bool shown = false;
  std::string summary;
  std::string theirsHeading;
  std::vector<Cells> lines;  // area, field, element, panel, other side, flag
  std::vector<int> ticks;    // per line: 1 ticked, 0 not, -1 no tick box
};

// Calls `act` with the compare window once it is the modal window; `context` takes the pending
// call with it.
inline void AwaitCompareWindow(QObject* context, std::function<void(QDialog*)> act) {
  AnswerDialog(context, Named("CompareWindow"), std::move(act));
}

// The first `columns` cells of each line of the window's table.
inline std::vector<Cells> LinesShown(QDialog* dialog, int columns) {
  auto* table = dialog->findChild<QTableWidget*>("TABcompareLines");
  std::vector<Cells> lines;
  for (int r = 0; r < table->rowCount(); ++r) {
    Cells cells;
    for (int c = 0; c < columns; ++c) cells.push_back(table->item(r, c)->text().toStdString());
    lines.push_back(cells);
  }
  return lines;
}

inline std::string SummaryShown(QDialog* dialog) {
  return dialog->findChild<QLabel*>("TMcompareSummary")->text().toStdString();
}

// Answers the next compare window like an operator: records it, moves to each line of `tick` and
// presses Space there, then presses OK or Cancel.
class CompareWindowAnswer {
 public:
  CompareWindowAnswer(std::vector<int> tick, bool ok) : tick_(std::move(tick)), ok_(ok) {
    AwaitCompareWindow(&context_, [this](QDialog* dialog) { answer(dialog); });
  }
  const WindowSeen& seen() const { return seen_; }

 private:
  void answer(QDialog* dialog) {
    seen_.shown = true;
    auto* table = dialog->findChild<QTableWidget*>("TABcompareLines");
    seen_.summary = SummaryShown(dialog);
    seen_.theirsHeading = table->horizontalHeaderItem(4)->text().toStdString();
    seen_.lines = LinesShown(dialog, 6);
    for (int r = 0; r < table->rowCount(); ++r) {
      QTableWidgetItem* keep = table->item(r, 6);
      seen_.ticks.push_back(!(keep->flags() & Qt::ItemIsUserCheckable) ? -1
                            : keep->checkState() == Qt::Checked        ? 1
                                                                       : 0);
    }
    for (int r : tick_) {
      table->setCurrentCell(r, 6);
      QTest::keyClick(table, Qt::Key_Space);
    }
    auto* buttons = dialog->findChild<QDialogButtonBox*>("buttons");
    buttons->button(ok_ ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
  }

  QObject context_;  // the pending answer goes with this object
  std::vector<int> tick_;
  bool ok_;
  WindowSeen seen_;
};

// What the read-only compare window showed, then closed with its one button.
struct ViewSeen {
  bool shown = false;
  std::string summary, oursHeading, theirsHeading;
  std::vector<Cells> lines;  // area, field, element, older, newer
  bool flagsHidden = false;
  bool closeOnly = false;  // Close is the one button
};

class ViewAnswer {
 public:
  ViewAnswer() {
    AwaitCompareWindow(&context_, [this](QDialog* dialog) { answer(dialog); });
  }
  const ViewSeen& seen() const { return seen_; }

 private:
  void answer(QDialog* dialog) {
    seen_.shown = true;
    auto* table = dialog->findChild<QTableWidget*>("TABcompareLines");
    seen_.summary = SummaryShown(dialog);
    seen_.oursHeading = table->horizontalHeaderItem(3)->text().toStdString();
    seen_.theirsHeading = table->horizontalHeaderItem(4)->text().toStdString();
    seen_.lines = LinesShown(dialog, 5);
    seen_.flagsHidden = table->isColumnHidden(5) && table->isColumnHidden(6);
    auto* box = dialog->findChild<QDialogButtonBox*>("buttons");
    seen_.closeOnly = box->buttons().size() == 1 && box->button(QDialogButtonBox::Close) != nullptr;
    box->button(QDialogButtonBox::Close)->click();
  }

  QObject context_;  // the pending answer goes with this object
  ViewSeen seen_;
};
