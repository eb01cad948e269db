// What a form may name: the widget and layout classes the forms use, and the header settings
// Designer writes for a table.
#pragma once

class QLayout;
class QString;
class QTableWidget;
class QVariant;
class QWidget;

namespace ui::detail {

// A widget of the form's class `className` (Designer's spin box is our numeric control,
// OrvaneLamp our lamp); nullptr for a class the forms do not use.
QWidget* CreateFormWidget(const QString& className, QWidget* parent);
// A layout; nullptr for a class the forms do not use. A nested layout gets no owner here: it is
// adopted when its item is added.
QLayout* CreateFormLayout(const QString& className, QWidget* owner);

// Designer keeps a table's header settings as attributes of the table: "horizontalHeaderVisible"
// is the horizontal header's "visible". The rank of an attribute orders the settings as
// Designer's loader applies them (horizontal header first; the minimum section size before the
// default one); -1 for an attribute the forms do not use.
int HeaderSettingRank(const QString& attribute);
// The header property a rank sets.
const char* HeaderSettingProperty(int rank);
bool ApplyHeaderSetting(QTableWidget* table, int rank, const QVariant& value);

}  // namespace ui::detail
