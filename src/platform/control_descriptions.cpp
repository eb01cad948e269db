// A control's words beyond its caption: shown on hover and read out by screen readers.
#include <QTableWidget>

#include "platform/table_cells.h"

namespace platform::detail {

void SetDescription(Control& c, const QString& text) {
  // Told again only when it changed: each change is announced to assistive technology, and the
  // program renews every field's words whenever it shows the records.
  if (c.widget->toolTip() == text && c.widget->accessibleDescription() == text) return;
  c.widget->setToolTip(text);
  c.widget->setAccessibleDescription(text);
  if (c.kind != screen::Kind::Table) return;
  // A table answers the pointer over its cells from the cells' own tooltips, not its own.
  auto* table = static_cast<QTableWidget*>(c.widget.data());
  for (int row = 0; row < table->rowCount(); ++row) CellItem(c, row)->setToolTip(text);
}

}  // namespace platform::detail
