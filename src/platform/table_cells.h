// Cells of the one-column table controls: each cell keeps its double value and its format.
#pragma once

#include <QTableWidgetItem>

#include "platform/loaded_panels.h"

namespace platform::detail {

enum CellRole : int {
  kCellValue = Qt::UserRole + 1,
  kCellPrecision,
  kCellMin,
  kCellMax,
  kCellTextColor,
};

// The cell's item, created when the form left the cell empty.
QTableWidgetItem* CellItem(Control& table, int row);
// Gives every row its item, showing its value with `precision` digits.
void PrepareCells(Control& table, int precision);
// Takes an edit the operator made in a cell: a number inside the cell's range becomes its value,
// anything else is refused and the old value shown again. True when the value changed.
bool AcceptCellEdit(Control& table, QTableWidgetItem* item);
// Shows a cell's value with the cell's precision.
void ShowCell(QTableWidgetItem* item);

}  // namespace platform::detail
