// Reads a Designer form into widgets, in the order Designer's own loader builds them: a widget,
// its properties, then its children; a layout's items as they come; buddies once every widget
// exists. One step differs, with the same result: a table gets its rows after its header
// settings. Anything the forms do not use is refused rather than skipped.
#include "platform/form_reader.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <algorithm>
#include <vector>

#include "platform/form_classes.h"

namespace ui::detail {

using namespace Qt::Literals::StringLiterals;

namespace {

struct HeaderSetting {
  int rank;  // see HeaderSettingRank
  QVariant value;
};

// A table's row and column counts, kept until its headers are set up (see readWidget).
struct TableCount {
  QByteArray property;
  QVariant value;
};

struct Cell {
  int row = 0, column = 0, rowSpan = 1, columnSpan = 1;
};

class FormReader {
 public:
  explicit FormReader(QIODevice* device) : xml_(device->readAll()) {}
  QWidget* read();

 private:
  QWidget* readWidget(QWidget* parent);
  void readProperty(QObject* target, std::vector<TableCount>* tableCounts);
  void readRingItem(QComboBox* ring);
  void readHeaderSetting(QTableWidget* table, std::vector<HeaderSetting>& settings);
  void applyHeaderSettings(QTableWidget* table, std::vector<HeaderSetting>& settings);
  QLayout* readLayout(QWidget* owner, bool nested);
  void readLayoutProperty(QLayout* layout, QMargins& margins);
  void readLayoutItem(QLayout* layout, QWidget* owner);
  // Reads the one value element of the property the reader stands on, through its end tag.
  QVariant readOnlyValue(const QMetaObject* meta, const char* name);
  void fail() { failed_ = true; }

  FormXml xml_;
  QHash<QString, QWidget*> widgets_;
  std::vector<std::pair<QLabel*, QString>> buddies_;
  bool failed_ = false;
};

QVariant FormReader::readOnlyValue(const QMetaObject* meta, const char* name) {
  if (!xml_.readNextStartElement()) return {};
  const QVariant value = ReadPropertyValue(xml_, meta, name);
  return value.isValid() && !xml_.readNextStartElement() ? value : QVariant();
}

QWidget* FormReader::read() {
  if (!xml_.readNextStartElement() || xml_.name() != "ui"_L1) return nullptr;
  QWidget* form = nullptr;
  while (!failed_ && xml_.readNextStartElement()) {
    const QLatin1StringView tag = xml_.name();
    if (tag == "widget"_L1 && form == nullptr) {
      form = readWidget(nullptr);
    } else if (tag == "class"_L1 || tag == "customwidgets"_L1) {
      xml_.skipCurrentElement();  // the form's name and the declaration of our own classes
    } else if (tag == "resources"_L1 || tag == "connections"_L1) {
      if (xml_.readNextStartElement()) fail();  // the forms name neither
    } else {
      fail();
    }
  }
  for (const auto& [label, name] : buddies_) {
    QWidget* buddy = widgets_.value(name, nullptr);
    if (buddy == nullptr) fail();
    label->setBuddy(buddy);
  }
  if (failed_ || xml_.hasError() || form == nullptr) {
    delete form;
    return nullptr;
  }
  return form;
}

QWidget* FormReader::readWidget(QWidget* parent) {
  QWidget* w = xml_.attributesAre({"class"_L1, "name"_L1})
                   ? CreateFormWidget(xml_.attribute("class"_L1), parent)
                   : nullptr;
  if (w == nullptr) {
    fail();
    return nullptr;
  }
  const QString name = xml_.attribute("name"_L1);
  w->setObjectName(name);
  widgets_.insert(name, w);
  std::vector<HeaderSetting> headerSettings;
  std::vector<TableCount> tableCounts;
  while (!failed_ && xml_.readNextStartElement()) {
    const QLatin1StringView tag = xml_.name();
    if (tag == "property"_L1) {
      readProperty(w, &tableCounts);
    } else if (tag == "item"_L1) {
      readRingItem(qobject_cast<QComboBox*>(w));
    } else if (tag == "attribute"_L1) {
      readHeaderSetting(qobject_cast<QTableWidget*>(w), headerSettings);
    } else if (tag == "widget"_L1) {
      readWidget(w);
    } else if (tag == "layout"_L1) {
      readLayout(w, false);
    } else {
      fail();
    }
  }
  // A table gets its rows once its headers are set up, so each row is made at the form's height
  // at once rather than resized (which costs a layout of the table, and another one later).
  if (!headerSettings.empty()) applyHeaderSettings(static_cast<QTableWidget*>(w), headerSettings);
  for (const TableCount& count : tableCounts) {
    if (!w->setProperty(count.property.constData(), count.value)) fail();
  }
  return w;
}

void FormReader::readProperty(QObject* target, std::vector<TableCount>* tableCounts) {
  if (!xml_.attributesAre({"name"_L1, "stdset"_L1})) return fail();
  const QByteArray name = xml_.attribute("name"_L1).toLatin1();
  const QVariant value = readOnlyValue(target->metaObject(), name.constData());
  if (!value.isValid()) return fail();
  auto* label = qobject_cast<QLabel*>(target);
  if (label != nullptr && name == "buddy") {
    buddies_.emplace_back(label, value.toString());
    return;
  }
  if (qobject_cast<QTableWidget*>(target) != nullptr &&
      (name == "rowCount" || name == "columnCount")) {
    tableCounts->push_back({name, value});
    return;
  }
  // A name the class does not declare becomes a dynamic property (the forms' own, such as
  // "callback"); a declared one must take the value.
  const bool declared = target->metaObject()->indexOfProperty(name.constData()) >= 0;
  if (!target->setProperty(name.constData(), value) && declared) fail();
}

void FormReader::readRingItem(QComboBox* ring) {
  if (ring == nullptr || !xml_.attributesAre({})) return fail();
  QString text;
  while (!failed_ && xml_.readNextStartElement()) {
    if (xml_.name() != "property"_L1 || xml_.attribute("name"_L1) != "text"_L1) return fail();
    const QVariant value = readOnlyValue(&QComboBox::staticMetaObject, "text");
    if (value.typeId() != QMetaType::QString) return fail();
    text = value.toString();
  }
  ring->addItem(text);
}

void FormReader::readHeaderSetting(QTableWidget* table, std::vector<HeaderSetting>& settings) {
  if (table == nullptr || !xml_.attributesAre({"name"_L1})) return fail();
  const int rank = HeaderSettingRank(xml_.attribute("name"_L1));
  if (rank < 0) return fail();
  const QVariant value = readOnlyValue(&QHeaderView::staticMetaObject, HeaderSettingProperty(rank));
  if (!value.isValid()) return fail();
  settings.push_back({rank, value});
}

void FormReader::applyHeaderSettings(QTableWidget* table, std::vector<HeaderSetting>& settings) {
  std::stable_sort(settings.begin(), settings.end(),
                   [](const HeaderSetting& a, const HeaderSetting& b) { return a.rank < b.rank; });
  for (const HeaderSetting& s : settings) {
    if (!ApplyHeaderSetting(table, s.rank, s.value)) fail();
  }
}

QLayout* FormReader::readLayout(QWidget* owner, bool nested) {
  if (!xml_.attributesAre({"class"_L1, "name"_L1}) || (!nested && owner->layout() != nullptr)) {
    fail();
    return nullptr;
  }
  QLayout* layout = CreateFormLayout(xml_.attribute("class"_L1), nested ? nullptr : owner);
  if (layout == nullptr) {
    fail();
    return nullptr;
  }
  layout->setObjectName(xml_.attribute("name"_L1));
  // As Designer's loader does, the margins the style gives the new layout become its own, and
  // the form's margins replace them side by side.
  QMargins margins = layout->contentsMargins();
  bool itemsBegun = false;
  while (!failed_ && xml_.readNextStartElement()) {
    if (xml_.name() == "property"_L1 && !itemsBegun) {
      readLayoutProperty(layout, margins);
    } else if (xml_.name() == "item"_L1) {
      if (!itemsBegun) layout->setContentsMargins(margins);
      itemsBegun = true;
      readLayoutItem(layout, owner);
    } else {
      fail();
    }
  }
  if (!itemsBegun) layout->setContentsMargins(margins);
  return layout;
}

void FormReader::readLayoutProperty(QLayout* layout, QMargins& margins) {
  if (!xml_.attributesAre({"name"_L1, "stdset"_L1})) return fail();
  const QString name = xml_.attribute("name"_L1);
  const QVariant value = readOnlyValue(layout->metaObject(), "");
  if (value.typeId() != QMetaType::Int) return fail();
  const int n = value.toInt();
  auto* grid = qobject_cast<QGridLayout*>(layout);
  if (name == "leftMargin"_L1) {
    margins.setLeft(n);
  } else if (name == "topMargin"_L1) {
    margins.setTop(n);
  } else if (name == "rightMargin"_L1) {
    margins.setRight(n);
  } else if (name == "bottomMargin"_L1) {
    margins.setBottom(n);
  } else if (name == "margin"_L1) {
    margins = QMargins(n, n, n, n);
  } else if (name == "spacing"_L1) {
    layout->setSpacing(n);
  } else if (name == "horizontalSpacing"_L1 && grid != nullptr) {
    grid->setHorizontalSpacing(n);
  } else if (name == "verticalSpacing"_L1 && grid != nullptr) {
    grid->setVerticalSpacing(n);
  } else {
    fail();
  }
}

void FormReader::readLayoutItem(QLayout* layout, QWidget* owner) {
  auto* grid = qobject_cast<QGridLayout*>(layout);
  auto* box = qobject_cast<QBoxLayout*>(layout);
  if (!xml_.attributesAre({"row"_L1, "column"_L1, "rowspan"_L1, "colspan"_L1}) ||
      (grid != nullptr && (!xml_.hasAttribute("row"_L1) || !xml_.hasAttribute("column"_L1)))) {
    return fail();
  }
  Cell cell;
  cell.row = xml_.attribute("row"_L1).toInt();
  cell.column = xml_.attribute("column"_L1).toInt();
  if (xml_.hasAttribute("rowspan"_L1)) cell.rowSpan = xml_.attribute("rowspan"_L1).toInt();
  if (xml_.hasAttribute("colspan"_L1)) cell.columnSpan = xml_.attribute("colspan"_L1).toInt();
  if (!xml_.readNextStartElement()) return fail();
  const QLatin1StringView tag = xml_.name();
  if (tag == "widget"_L1) {
    QWidget* w = readWidget(owner);
    if (w == nullptr) return;
    if (grid != nullptr) grid->addWidget(w, cell.row, cell.column, cell.rowSpan, cell.columnSpan);
    if (box != nullptr) box->addWidget(w);
  } else if (tag == "layout"_L1) {
    QLayout* inner = readLayout(owner, true);
    if (inner == nullptr) return;
    if (grid != nullptr)
      grid->addLayout(inner, cell.row, cell.column, cell.rowSpan, cell.columnSpan);
    if (box != nullptr) box->addLayout(inner);
  } else if (tag == "spacer"_L1) {
    QSpacerItem* spacer = ReadSpacer(xml_);
    if (spacer == nullptr) return fail();
    if (grid != nullptr)
      grid->addItem(spacer, cell.row, cell.column, cell.rowSpan, cell.columnSpan);
    if (box != nullptr) box->addItem(spacer);
  } else {
    return fail();
  }
  if (!failed_ && xml_.readNextStartElement()) fail();  // one thing per item
}

}  // namespace

QWidget* ReadForm(QIODevice* device) {
  FormReader reader(device);
  return reader.read();
}

}  // namespace ui::detail
