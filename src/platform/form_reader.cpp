// Reads a Designer form into widgets, in the order Designer's own loader builds them: a widget,
// its properties, then its children; a layout's items as they come; buddies once every widget
// exists. Anything the forms do not use is refused rather than skipped.
#include "platform/form_reader.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMetaEnum>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>
#include <initializer_list>
#include <vector>

#include "platform/widgets.h"

namespace ui::detail {

namespace {

template <typename T>
QWidget* Make(QWidget* parent) {
  return new T(parent);
}

struct WidgetClass {
  QStringView name;
  QWidget* (*make)(QWidget*);
};

// Designer's spin box is our numeric control; OrvaneLamp is the forms' own lamp.
const WidgetClass kWidgetClasses[] = {
    {u"QWidget", Make<QWidget>},
    {u"QLabel", Make<QLabel>},
    {u"QPushButton", Make<QPushButton>},
    {u"QComboBox", Make<QComboBox>},
    {u"QLineEdit", Make<QLineEdit>},
    {u"QDoubleSpinBox", Make<NumericBox>},
    {u"QTableWidget", Make<QTableWidget>},
    {u"QGroupBox", Make<QGroupBox>},
    {u"QFrame", Make<QFrame>},
    {u"QProgressBar", Make<QProgressBar>},
    {u"OrvaneLamp", Make<Lamp>},
};

QWidget* CreateWidget(QStringView className, QWidget* parent) {
  for (const WidgetClass& c : kWidgetClasses) {
    if (className == c.name) return c.make(parent);
  }
  return nullptr;
}

// A nested layout gets no owner here: it is adopted when its item is added.
QLayout* CreateLayout(QStringView className, QWidget* owner) {
  if (className == u"QVBoxLayout") return new QVBoxLayout(owner);
  if (className == u"QHBoxLayout") return new QHBoxLayout(owner);
  if (className == u"QGridLayout") return new QGridLayout(owner);
  return nullptr;
}

// Designer keeps a table's header settings as attributes of the table ("horizontalHeaderVisible"
// is the horizontal header's "visible"); they are applied in this order, after the table's own
// properties, so the minimum section size comes before the default one.
constexpr const char* kHeaderProperties[] = {
    "visible",           "cascadingSectionResizes", "minimumSectionSize", "defaultSectionSize",
    "highlightSections", "showSortIndicator",       "stretchLastSection"};
constexpr int kHeaderPropertyCount = std::size(kHeaderProperties);

struct HeaderSetting {
  int rank;  // horizontal header first, then kHeaderProperties' order
  QVariant value;
};

struct Cell {
  int row = 0, column = 0, rowSpan = 1, columnSpan = 1;
};

class FormReader {
 public:
  explicit FormReader(QIODevice* device) : xml_(device) {}
  QWidget* read();

 private:
  QWidget* readWidget(QWidget* parent);
  void readProperty(QObject* target);
  void readRingItem(QComboBox* ring);
  void readHeaderSetting(QTableWidget* table, std::vector<HeaderSetting>& settings);
  void applyHeaderSettings(QTableWidget* table, std::vector<HeaderSetting>& settings);
  QLayout* readLayout(QWidget* owner, bool nested);
  void readLayoutProperty(QLayout* layout, QMargins& margins);
  void readLayoutItem(QLayout* layout, QWidget* owner);
  QSpacerItem* readSpacer();
  bool attributesAre(std::initializer_list<QStringView> allowed) const;
  // Reads the one value element of the property the reader stands on, through its end tag.
  QVariant readOnlyValue(const QMetaObject* meta, const char* name);
  void fail() { failed_ = true; }

  QXmlStreamReader xml_;
  QHash<QString, QWidget*> widgets_;
  std::vector<std::pair<QLabel*, QString>> buddies_;
  bool failed_ = false;
};

bool FormReader::attributesAre(std::initializer_list<QStringView> allowed) const {
  const QXmlStreamAttributes attributes = xml_.attributes();
  return std::all_of(attributes.begin(), attributes.end(), [&](const QXmlStreamAttribute& a) {
    return std::find(allowed.begin(), allowed.end(), a.qualifiedName()) != allowed.end();
  });
}

QVariant FormReader::readOnlyValue(const QMetaObject* meta, const char* name) {
  if (!xml_.readNextStartElement()) return {};
  const QVariant value = ReadPropertyValue(xml_, meta, name);
  return value.isValid() && !xml_.readNextStartElement() ? value : QVariant();
}

QWidget* FormReader::read() {
  if (!xml_.readNextStartElement() || xml_.name() != u"ui") return nullptr;
  QWidget* form = nullptr;
  while (!failed_ && xml_.readNextStartElement()) {
    const QStringView tag = xml_.name();
    if (tag == u"widget" && form == nullptr) {
      form = readWidget(nullptr);
    } else if (tag == u"class" || tag == u"customwidgets") {
      xml_.skipCurrentElement();  // the form's name and the declaration of our own classes
    } else if (tag == u"resources" || tag == u"connections") {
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
  QWidget* w = attributesAre({u"class", u"name"})
                   ? CreateWidget(xml_.attributes().value(QLatin1StringView("class")), parent)
                   : nullptr;
  if (w == nullptr) {
    fail();
    return nullptr;
  }
  const QString name = xml_.attributes().value(QLatin1StringView("name")).toString();
  w->setObjectName(name);
  widgets_.insert(name, w);
  std::vector<HeaderSetting> headerSettings;
  while (!failed_ && xml_.readNextStartElement()) {
    const QStringView tag = xml_.name();
    if (tag == u"property") {
      readProperty(w);
    } else if (tag == u"item") {
      readRingItem(qobject_cast<QComboBox*>(w));
    } else if (tag == u"attribute") {
      readHeaderSetting(qobject_cast<QTableWidget*>(w), headerSettings);
    } else if (tag == u"widget") {
      readWidget(w);
    } else if (tag == u"layout") {
      readLayout(w, false);
    } else {
      fail();
    }
  }
  if (!headerSettings.empty()) applyHeaderSettings(static_cast<QTableWidget*>(w), headerSettings);
  return w;
}

void FormReader::readProperty(QObject* target) {
  if (!attributesAre({u"name", u"stdset"})) return fail();
  const QByteArray name = xml_.attributes().value(QLatin1StringView("name")).toLatin1();
  const QVariant value = readOnlyValue(target->metaObject(), name.constData());
  if (!value.isValid()) return fail();
  auto* label = qobject_cast<QLabel*>(target);
  if (label != nullptr && name == "buddy") {
    buddies_.emplace_back(label, value.toString());
    return;
  }
  // A name the class does not declare becomes a dynamic property (the forms' own, such as
  // "callback"); a declared one must take the value.
  const bool declared = target->metaObject()->indexOfProperty(name.constData()) >= 0;
  if (!target->setProperty(name.constData(), value) && declared) fail();
}

void FormReader::readRingItem(QComboBox* ring) {
  if (ring == nullptr || !attributesAre({})) return fail();
  QString text;
  while (!failed_ && xml_.readNextStartElement()) {
    if (xml_.name() != u"property" || xml_.attributes().value(QLatin1StringView("name")) != u"text")
      return fail();
    const QVariant value = readOnlyValue(&QComboBox::staticMetaObject, "text");
    if (value.typeId() != QMetaType::QString) return fail();
    text = value.toString();
  }
  ring->addItem(text);
}

void FormReader::readHeaderSetting(QTableWidget* table, std::vector<HeaderSetting>& settings) {
  if (table == nullptr || !attributesAre({u"name"})) return fail();
  const QString name = xml_.attributes().value(QLatin1StringView("name")).toString();
  const bool vertical = name.startsWith(u"verticalHeader");
  const QStringView prefix = vertical ? u"verticalHeader" : u"horizontalHeader";
  if (!name.startsWith(prefix) || name.size() == prefix.size()) return fail();
  QString property = name.mid(prefix.size());
  property[0] = property[0].toLower();
  const auto* known = std::find_if(std::begin(kHeaderProperties), std::end(kHeaderProperties),
                                   [&](const char* p) { return property == QLatin1String(p); });
  if (known == std::end(kHeaderProperties)) return fail();
  const int rank = static_cast<int>(known - std::begin(kHeaderProperties));
  const QVariant value = readOnlyValue(&QHeaderView::staticMetaObject, *known);
  if (!value.isValid()) return fail();
  settings.push_back({(vertical ? kHeaderPropertyCount : 0) + rank, value});
}

void FormReader::applyHeaderSettings(QTableWidget* table, std::vector<HeaderSetting>& settings) {
  std::stable_sort(settings.begin(), settings.end(),
                   [](const HeaderSetting& a, const HeaderSetting& b) { return a.rank < b.rank; });
  for (const HeaderSetting& s : settings) {
    const bool vertical = s.rank >= kHeaderPropertyCount;
    QHeaderView* header = vertical ? table->verticalHeader() : table->horizontalHeader();
    if (!header->setProperty(kHeaderProperties[s.rank % kHeaderPropertyCount], s.value)) fail();
  }
}

QLayout* FormReader::readLayout(QWidget* owner, bool nested) {
  if (!attributesAre({u"class", u"name"}) || (!nested && owner->layout() != nullptr)) {
    fail();
    return nullptr;
  }
  QLayout* layout =
      CreateLayout(xml_.attributes().value(QLatin1StringView("class")), nested ? nullptr : owner);
  if (layout == nullptr) {
    fail();
    return nullptr;
  }
  layout->setObjectName(xml_.attributes().value(QLatin1StringView("name")).toString());
  // As Designer's loader does, the margins the style gives the new layout become its own, and
  // the form's margins replace them side by side.
  QMargins margins = layout->contentsMargins();
  bool itemsBegun = false;
  while (!failed_ && xml_.readNextStartElement()) {
    if (xml_.name() == u"property" && !itemsBegun) {
      readLayoutProperty(layout, margins);
    } else if (xml_.name() == u"item") {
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
  if (!attributesAre({u"name", u"stdset"})) return fail();
  const QString name = xml_.attributes().value(QLatin1StringView("name")).toString();
  const QVariant value = readOnlyValue(layout->metaObject(), "");
  if (value.typeId() != QMetaType::Int) return fail();
  const int n = value.toInt();
  auto* grid = qobject_cast<QGridLayout*>(layout);
  if (name == u"leftMargin") {
    margins.setLeft(n);
  } else if (name == u"topMargin") {
    margins.setTop(n);
  } else if (name == u"rightMargin") {
    margins.setRight(n);
  } else if (name == u"bottomMargin") {
    margins.setBottom(n);
  } else if (name == u"margin") {
    margins = QMargins(n, n, n, n);
  } else if (name == u"spacing") {
    layout->setSpacing(n);
  } else if (name == u"horizontalSpacing" && grid != nullptr) {
    grid->setHorizontalSpacing(n);
  } else if (name == u"verticalSpacing" && grid != nullptr) {
    grid->setVerticalSpacing(n);
  } else {
    fail();
  }
}

void FormReader::readLayoutItem(QLayout* layout, QWidget* owner) {
  auto* grid = qobject_cast<QGridLayout*>(layout);
  auto* box = qobject_cast<QBoxLayout*>(layout);
  const QXmlStreamAttributes a = xml_.attributes();
  if (!attributesAre({u"row", u"column", u"rowspan", u"colspan"}) ||
      (grid != nullptr && (!a.hasAttribute(QLatin1StringView("row")) ||
                           !a.hasAttribute(QLatin1StringView("column"))))) {
    return fail();
  }
  Cell cell;
  cell.row = a.value(QLatin1StringView("row")).toInt();
  cell.column = a.value(QLatin1StringView("column")).toInt();
  if (a.hasAttribute(QLatin1StringView("rowspan")))
    cell.rowSpan = a.value(QLatin1StringView("rowspan")).toInt();
  if (a.hasAttribute(QLatin1StringView("colspan")))
    cell.columnSpan = a.value(QLatin1StringView("colspan")).toInt();
  if (!xml_.readNextStartElement()) return fail();
  const QStringView tag = xml_.name();
  if (tag == u"widget") {
    QWidget* w = readWidget(owner);
    if (w == nullptr) return;
    if (grid != nullptr) grid->addWidget(w, cell.row, cell.column, cell.rowSpan, cell.columnSpan);
    if (box != nullptr) box->addWidget(w);
  } else if (tag == u"layout") {
    QLayout* inner = readLayout(owner, true);
    if (inner == nullptr) return;
    if (grid != nullptr)
      grid->addLayout(inner, cell.row, cell.column, cell.rowSpan, cell.columnSpan);
    if (box != nullptr) box->addLayout(inner);
  } else if (tag == u"spacer") {
    QSpacerItem* spacer = readSpacer();
    if (grid != nullptr)
      grid->addItem(spacer, cell.row, cell.column, cell.rowSpan, cell.columnSpan);
    if (box != nullptr) box->addItem(spacer);
  } else {
    return fail();
  }
  if (!failed_ && xml_.readNextStartElement()) fail();  // one thing per item
}

QSpacerItem* FormReader::readSpacer() {
  QSize size(0, 0);
  QSizePolicy::Policy sizeType = QSizePolicy::Expanding;
  bool vertical = false;
  if (!attributesAre({u"name"})) fail();
  while (!failed_ && xml_.readNextStartElement()) {
    const QString name = xml_.attributes().value(QLatin1StringView("name")).toString();
    if (xml_.name() != u"property" || !attributesAre({u"name"}) || !xml_.readNextStartElement()) {
      fail();
      break;
    }
    QVariant v;
    if (name == u"orientation" && xml_.name() == u"enum") {
      v = ReadEnumValue(xml_, QMetaEnum::fromType<Qt::Orientation>());
      vertical = v.toInt() == Qt::Vertical;
    } else if (name == u"sizeType" && xml_.name() == u"enum") {
      v = ReadEnumValue(xml_, QMetaEnum::fromType<QSizePolicy::Policy>());
      sizeType = static_cast<QSizePolicy::Policy>(v.toInt());
    } else if (name == u"sizeHint" && xml_.name() == u"size") {
      v = ReadPropertyValue(xml_, &QObject::staticMetaObject, "");
      size = v.toSize();
    }
    if (!v.isValid() || xml_.readNextStartElement()) fail();
  }
  return vertical ? new QSpacerItem(size.width(), size.height(), QSizePolicy::Minimum, sizeType)
                  : new QSpacerItem(size.width(), size.height(), sizeType, QSizePolicy::Minimum);
}

}  // namespace

QWidget* ReadForm(QIODevice* device) {
  FormReader reader(device);
  return reader.read();
}

}  // namespace ui::detail
