/*
 * Builds the widgets and layouts that a form names by class, and maps a table's header attributes
 * to properties of its header views. CreateFormWidget looks the class up in a fixed table, so a
 * form's QDoubleSpinBox becomes a NumericBox and its OrvaneLamp a Lamp. A header attribute is
 * encoded as a rank, 0 to 6 for the horizontal header and 7 to 13 for the vertical one, which
 * HeaderSettingProperty and ApplyHeaderSetting decode again.
 */
#include "platform/form_classes.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>
#include <iterator>

#include "platform/widgets.h"

namespace ui::detail {

using namespace Qt::Literals::StringLiterals;

namespace {

template <typename T>
QWidget* Make(QWidget* parent) {
  return new T(parent);
}

struct WidgetClass {
  QLatin1StringView name;
  QWidget* (*make)(QWidget*);
};

// A class missing from this table gives nullptr from CreateFormWidget.
const WidgetClass kWidgetClasses[] = {
    {"QWidget"_L1, Make<QWidget>},
    {"QLabel"_L1, Make<QLabel>},
    {"QPushButton"_L1, Make<QPushButton>},
    {"QComboBox"_L1, Make<QComboBox>},
    {"QLineEdit"_L1, Make<QLineEdit>},
    {"QDoubleSpinBox"_L1, Make<NumericBox>},
    {"QTableWidget"_L1, Make<QTableWidget>},
    {"QGroupBox"_L1, Make<QGroupBox>},
    {"QFrame"_L1, Make<QFrame>},
    {"QProgressBar"_L1, Make<QProgressBar>},
    {"OrvaneLamp"_L1, Make<Lamp>},
};

constexpr const char* kHeaderProperties[] = {
    "visible",           "cascadingSectionResizes", "minimumSectionSize", "defaultSectionSize",
    "highlightSections", "showSortIndicator",       "stretchLastSection"};
constexpr int kHeaderPropertyCount = std::size(kHeaderProperties);

}  // namespace

QWidget* CreateFormWidget(const QString& className, QWidget* parent) {
  for (const WidgetClass& c : kWidgetClasses) {
    if (className == c.name) return c.make(parent);
  }
  return nullptr;
}

QLayout* CreateFormLayout(const QString& className, QWidget* owner) {
  if (className == "QVBoxLayout"_L1) return new QVBoxLayout(owner);
  if (className == "QHBoxLayout"_L1) return new QHBoxLayout(owner);
  if (className == "QGridLayout"_L1) return new QGridLayout(owner);
  return nullptr;
}

// For example, "verticalHeaderStretchLastSection" becomes "stretchLastSection", at index 6, plus
// 7, giving rank 13. The bare prefix or an unknown property gives -1.
int HeaderSettingRank(const QString& attribute) {
  const bool vertical = attribute.startsWith("verticalHeader"_L1);
  const QLatin1StringView prefix = vertical ? "verticalHeader"_L1 : "horizontalHeader"_L1;
  if (!attribute.startsWith(prefix) || attribute.size() == prefix.size()) return -1;
  QString property = attribute.mid(prefix.size());
  property[0] = property[0].toLower();
  const auto* known = std::find_if(std::begin(kHeaderProperties), std::end(kHeaderProperties),
                                   [&](const char* p) { return property == QLatin1StringView(p); });
  if (known == std::end(kHeaderProperties)) return -1;
  const int rank = static_cast<int>(known - std::begin(kHeaderProperties));
  return (vertical ? kHeaderPropertyCount : 0) + rank;
}

// Expects a rank of at least 0 from HeaderSettingRank; the modulo folds vertical ranks onto the
// same names.
const char* HeaderSettingProperty(int rank) {
  return kHeaderProperties[rank % kHeaderPropertyCount];
}

bool ApplyHeaderSetting(QTableWidget* table, int rank, const QVariant& value) {
  QHeaderView* header =
      rank >= kHeaderPropertyCount ? table->verticalHeader() : table->horizontalHeader();
  // False when the header class does not declare the property; a dynamic property is then set
  // instead.
  return header->setProperty(HeaderSettingProperty(rank), value);
}

}  // namespace ui::detail
