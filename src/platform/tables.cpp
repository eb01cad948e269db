// One-column table controls.
#include <QLocale>
#include <QSignalBlocker>
#include <QTableWidget>
#include <optional>

#include "platform/table_cells.h"

namespace platform {
namespace detail {

namespace {

QTableWidget* Table(Control& c) {
  return static_cast<QTableWidget*>(c.widget.data());
}

// Checks that `range` lies inside the table's single column; returns the first row (0-based).
bool RangeFits(Control& c, const Rect& range) {
  return range.left == 1 && range.width == 1 && range.top >= 1 && range.height >= 0 &&
         range.top - 1 + range.height <= Table(c)->rowCount();
}

bool HoldsValue(const QTableWidgetItem& item, double value) {
  const QVariant held = item.data(kCellValue);
  return held.isValid() && held.toDouble() == value;
}

}  // namespace

QTableWidgetItem* CellItem(Control& table, int row) {
  QTableWidget* t = Table(table);
  QTableWidgetItem* item = t->item(row, 0);
  if (item == nullptr) {
    const QSignalBlocker block(t);
    item = new QTableWidgetItem;
    item->setData(kCellValue, 0.0);
    item->setData(kCellPrecision, 0);
    t->setItem(row, 0, item);
  }
  return item;
}

// An item the form left out is made whole before it goes into the table: each change to an item
// in a table makes the table update.
void PrepareCells(Control& table, int precision) {
  QTableWidget* t = Table(table);
  const QSignalBlocker block(t);
  for (int r = 0; r < t->rowCount(); ++r) {
    QTableWidgetItem* item = t->item(r, 0);
    const bool made = item == nullptr;
    if (made) {
      item = new QTableWidgetItem;
      item->setData(kCellValue, 0.0);
    }
    item->setData(kCellPrecision, precision);
    ShowCell(item);
    if (made) t->setItem(r, 0, item);
  }
}

void ShowCell(QTableWidgetItem* item) {
  const double v = item->data(kCellValue).toDouble();
  item->setText(QLocale::c().toString(v, 'f', item->data(kCellPrecision).toInt()));
}

bool AcceptCellEdit(Control& table, QTableWidgetItem* item) {
  const QSignalBlocker block(Table(table));
  bool ok = false;
  const double entered = QLocale::c().toDouble(item->text().trimmed(), &ok);
  const QVariant min = item->data(kCellMin);
  const QVariant max = item->data(kCellMax);
  const bool inRange = (!min.isValid() || entered >= min.toDouble()) &&
                       (!max.isValid() || entered <= max.toDouble());
  const bool changed =
      ok && !table.dimmed && inRange && entered != item->data(kCellValue).toDouble();
  if (changed) item->setData(kCellValue, entered);
  ShowCell(item);
  return changed;
}

}  // namespace detail

using detail::CellItem;
using detail::CellsColoured;
using detail::FindControl;
using screen::Kind;

int GetNumTableRows(int panel, int control, int* rows) {
  detail::Control* c = FindControl(panel, control, Kind::Table);
  if (c == nullptr || rows == nullptr) return detail::kErrNoControl;
  *rows = detail::Table(*c)->rowCount();
  return 0;
}

int DeleteTableRows(int panel, int control, int firstRow, int count) {
  detail::Control* c = FindControl(panel, control, Kind::Table);
  if (c == nullptr) return detail::kErrNoControl;
  QTableWidget* t = detail::Table(*c);
  const int rows = t->rowCount();
  if (firstRow < 1 || firstRow > rows) return detail::kErrBadArgument;
  const int last = count < 0 ? rows : firstRow - 1 + count;
  if (last > rows) return detail::kErrBadArgument;
  const QSignalBlocker block(t);
  c->coloured.reset();  // the rows below move up
  for (int r = last - 1; r >= firstRow - 1; --r) t->removeRow(r);
  return 0;
}

int SetTableCellRangeVals(int panel, int control, Rect range, const double* values) {
  detail::Control* c = FindControl(panel, control, Kind::Table);
  if (c == nullptr) return detail::kErrNoControl;
  if (values == nullptr || !detail::RangeFits(*c, range)) return detail::kErrBadArgument;
  const QSignalBlocker block(detail::Table(*c));
  for (int i = 0; i < range.height; ++i) {
    QTableWidgetItem* item = CellItem(*c, range.top - 1 + i);
    // A cell's text is always its value as formatted: a value it holds already keeps its text,
    // which spares formatting every cell each time a whole record is shown.
    if (detail::HoldsValue(*item, values[i])) continue;
    item->setData(detail::kCellValue, values[i]);
    detail::ShowCell(item);
  }
  return 0;
}

int GetTableCellRangeVals(int panel, int control, Rect range, double* values) {
  detail::Control* c = FindControl(panel, control, Kind::Table);
  if (c == nullptr) return detail::kErrNoControl;
  if (values == nullptr || !detail::RangeFits(*c, range)) return detail::kErrBadArgument;
  for (int i = 0; i < range.height; ++i) {
    values[i] = CellItem(*c, range.top - 1 + i)->data(detail::kCellValue).toDouble();
  }
  return 0;
}

namespace {

// A cell's background, with the table's text (the scheme's, or the cell's own colour) still
// standing out on it. The scheme's text is worked out once for a range, not for each cell, and so
// are the values the cells take: a scatter colours every cell of every table again, and setData
// leaves a cell alone that already holds the value it is given.
struct CellBackground {
  CellBackground(const QTableWidget& table, const QVariant& value)
      : color(QColor::fromRgb(static_cast<QRgb>(value.toInt()))),
        brush(QBrush(color)),
        schemeText(LegibleSchemeText(table.palette().color(QPalette::Text), color)) {}
  QColor color;
  QVariant brush;
  QVariant schemeText;  // none where the scheme's own text stands out

 private:
  static QVariant LegibleSchemeText(const QColor& scheme, const QColor& background) {
    const QColor legible = detail::Legible(scheme, background);
    return legible != scheme ? QVariant(QBrush(legible)) : QVariant();
  }
};

void ColorCell(QTableWidgetItem& item, const CellBackground& background) {
  item.setData(Qt::BackgroundRole, background.brush);
  const QVariant own = item.data(detail::kCellTextColor);
  if (own.isValid()) {
    item.setForeground(
        detail::Legible(QColor::fromRgb(static_cast<QRgb>(own.toInt())), background.color));
  } else {
    item.setData(Qt::ForegroundRole, background.schemeText);
  }
}

// A scatter colours every table of the panel again, mostly as it was: the same colouring of the
// same rows, on the same scheme, with no cell's look changed since, changes nothing.
void ColorCells(detail::Control& c, Rect range, const QVariant& value) {
  QTableWidget* table = detail::Table(c);
  const CellsColoured wanted{range.top, range.height, value.toInt(),
                             table->palette().color(QPalette::Text).rgb()};
  if (c.coloured == wanted) return;
  const CellBackground background(*table, value);
  for (int i = 0; i < range.height; ++i) ColorCell(*CellItem(c, range.top - 1 + i), background);
  c.coloured = wanted;
}

int ApplyToCells(int panel, int control, Rect range, int attr, const QVariant& value) {
  detail::Control* c = FindControl(panel, control, Kind::Table);
  if (c == nullptr) return detail::kErrNoControl;
  if (!detail::RangeFits(*c, range)) return detail::kErrBadArgument;
  const QSignalBlocker block(detail::Table(*c));
  if (attr == ATTR_TEXT_BGCOLOR) {
    ColorCells(*c, range, value);
    return 0;
  }
  for (int i = 0; i < range.height; ++i) {
    QTableWidgetItem* item = CellItem(*c, range.top - 1 + i);
    switch (attr) {
      case ATTR_TEXT_COLOR:
        c->coloured.reset();  // the cells' text now stands out on their background anew
        item->setData(detail::kCellTextColor, value.toInt());
        item->setForeground(QColor::fromRgb(static_cast<QRgb>(value.toInt())));
        break;
      case ATTR_DATA_TYPE:
        if (value.toInt() != VAL_DOUBLE) return detail::kErrBadArgument;
        break;
      case ATTR_FORMAT:
        if (value.toInt() != VAL_FLOATING_PT_FORMAT) return detail::kErrBadArgument;
        break;
      case ATTR_PRECISION:
        item->setData(detail::kCellPrecision, value.toInt());
        detail::ShowCell(item);
        break;
      case ATTR_MIN_VALUE:
        item->setData(detail::kCellMin, value.toDouble());
        break;
      case ATTR_MAX_VALUE:
        item->setData(detail::kCellMax, value.toDouble());
        break;
      default:
        return detail::kErrBadArgument;
    }
  }
  return 0;
}

}  // namespace

int SetTableCellRangeAttribute(int panel, int control, Rect range, int attr, int value) {
  if (attr == ATTR_MIN_VALUE || attr == ATTR_MAX_VALUE) {
    return ApplyToCells(panel, control, range, attr, static_cast<double>(value));
  }
  return ApplyToCells(panel, control, range, attr, value);
}

int SetTableCellRangeAttribute(int panel, int control, Rect range, int attr, double value) {
  if (attr == ATTR_MIN_VALUE || attr == ATTR_MAX_VALUE) {
    return ApplyToCells(panel, control, range, attr, value);
  }
  return ApplyToCells(panel, control, range, attr, static_cast<int>(value));
}

int GetTableCellAttribute(int panel, int control, Point cell, int attr, int* value) {
  detail::Control* c = FindControl(panel, control, Kind::Table);
  if (c == nullptr) return detail::kErrNoControl;
  if (value == nullptr || cell.x != 1 || cell.y < 1 || cell.y > detail::Table(*c)->rowCount()) {
    return detail::kErrBadArgument;
  }
  QTableWidgetItem* item = CellItem(*c, cell.y - 1);
  switch (attr) {
    case ATTR_TEXT_BGCOLOR: {
      const QBrush bg = item->background();
      *value =
          static_cast<int>((bg.style() == Qt::NoBrush ? c->bgColor : bg.color()).rgb() & 0xFFFFFF);
      return 0;
    }
    case ATTR_TEXT_COLOR: {
      const QVariant fg = item->data(detail::kCellTextColor);
      *value = fg.isValid() ? fg.toInt() : static_cast<int>(c->textColor.rgb() & 0xFFFFFF);
      return 0;
    }
    case ATTR_PRECISION:
      *value = item->data(detail::kCellPrecision).toInt();
      return 0;
    case ATTR_DATA_TYPE:
      *value = VAL_DOUBLE;
      return 0;
    default:
      return detail::kErrBadArgument;
  }
}

}  // namespace platform
