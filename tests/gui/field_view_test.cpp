// What the real PARAM panel tells of each field beside its value, on hover and to a screen reader,
// kept current as values and bypass flags change; the field search over those words; and the view
// switch that shows only the fields differing from their defaults or only the bypassed ones,
// without touching a value.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QToolTip>
#include <array>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "param_gui_env.h"

using namespace param_env;

namespace {

QWidget* Form() {
  return ShownWidget("PARAM");
}

// A control of the PARAM form, shown or not.
QWidget* Control(const char* name) {
  QWidget* w = Form()->findChild<QWidget*>(QLatin1String(name));
  EXPECT_NE(w, nullptr) << name;
  return w;
}

std::string Tip(const char* name) {
  return Control(name)->toolTip().toStdString();
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

void RightDoubleClick(const char* name) {
  QTest::mouseDClick(Control(name), Qt::RightButton);
}

class FieldViewTest : public SearchBoxTest {
 protected:
  void SetUp() override {
    SearchBoxTest::SetUp();
    show = qobject_cast<QComboBox*>(ShownWidget("RINGshowFields"));
    ASSERT_NE(show, nullptr);
  }
  void TearDown() override {
    show->setFocus();
    while (show->currentIndex() > 0) QTest::keyClick(show, Qt::Key_Up);
    box->setFocus();
    Key(Qt::Key_Escape);
  }

  QComboBox* show = nullptr;
};

// A field of each kind and record: its words before and after its value changes, and the
// bypass line as the flag is switched with the mouse.
TEST_F(FieldViewTest, EachFieldTellsItsDetailsAndTheyFollowValueAndBypass) {
  const struct {
    const char* control;
    std::vector<std::string> first;  // with the defaults
    std::uint8_t* record;
    std::size_t byte;
    std::uint8_t value;
    const char* stored;   // the stored line after the change
    const char* flagged;  // after a right double click; nullptr: cannot carry a flag
  } cases[] = {
      {"NUMvDriverOn",
       {"Field: vDriverOn (PARAM record, byte 2, uint8)", "Range: 0.0..20.0",
        "Default: 14.4 (stored 144)", "Stored: 144", "Bypass flag not set"},
       ParamRecord,
       2,
       146,
       "Stored: 146",
       "Bypass flag set: keeps the controller's value when PARAM is sent"},
      {"TABiAcMax",
       {"Range: 0.0..410.0", "Default: 66.0 (stored 660) in each element", "Stored: 660 (x4)"},
       ParamRecord,
       12,
       0x95,
       "Stored: 660, 660, 661, 660",
       "Bypass flag set: keeps the controller's value when PARAM is sent"},
      {"RINGvOutLevel",
       {"Range: 0..3 (LEVEL 1 = 0, LEVEL 2 = 1, LEVEL 3 = 2, LEVEL 4 = 3)",
        "Default: LEVEL 1 (stored 0)"},
       ParamRecord,
       721,
       2,
       "Stored: 2",
       "Bypass flag set: keeps the controller's value when PARAM is sent"},
      {"TBlimPeakCurrent",
       {"Range: 0..1 (OFF = 0, ON = 1)", "Default: OFF (stored 0)"},
       ParamRecord,
       720,
       1,
       "Stored: 1",
       "Bypass flag set: keeps the controller's value when PARAM is sent"},
      {"STRinverter",
       {"Range: up to 16 characters", "Default: empty", "Stored: 0 (x16)"},
       ParamRecord,
       738,
       'G',
       "Stored: 71, 0 (x15)",
       "Bypass flag set: keeps the controller's value when PARAM is sent"},
      {"NUMvBusRef",
       {"Field: vBusRef (CALIB record, bytes 22-23, uint16)", "Range: 50.0..450.0",
        "Default: 410.0 (stored 3280)"},
       CalibRecord,
       23,
       0x0D,
       "Stored: 3536",
       "Bypass flag set: keeps the controller's value when CALIB is sent"},
      {"NUMproductDay",
       {"Field: productDay (INFO record, byte 5, uint8)", "Range: 1..31", "Default: 1 (stored 1)",
        "Bypass flag: this field cannot carry one"},
       InfoRecord,
       5,
       24,
       "Stored: 24",
       nullptr},
      {"TABpar_spare",
       {"Range: 0..0", "Default: 0 (stored 0) in each element", "Stored: 0 (x96)",
        "Bypass flag: this field cannot carry one"},
       ParamRecord,
       874,
       1,
       "Stored: 1, 0 (x95)",
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control);
    QWidget* w = Control(c.control);
    for (const std::string& part : c.first)
      EXPECT_TRUE(Has(Tip(c.control), part)) << Tip(c.control);

    c.record[c.byte] = c.value;
    ASSERT_TRUE(ScatterAllPanels());
    EXPECT_TRUE(Has(Tip(c.control), std::string(c.stored) + "\n")) << Tip(c.control);

    RightDoubleClick(c.control);
    const char* flagged = c.flagged ? c.flagged : "Bypass flag: this field cannot carry one";
    EXPECT_TRUE(Has(Tip(c.control), flagged)) << Tip(c.control);
    RightDoubleClick(c.control);
    EXPECT_TRUE(Has(Tip(c.control), c.flagged ? "Bypass flag not set" : flagged));

    // A screen reader hears the same words, and a table tells them over each of its cells.
    EXPECT_EQ(w->accessibleDescription(), w->toolTip());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(w)->text(QAccessible::Description),
              w->toolTip());
    if (auto* table = qobject_cast<QTableWidget*>(w)) {
      for (int r = 0; r < table->rowCount(); ++r)
        EXPECT_EQ(table->item(r, 0)->toolTip(), w->toolTip()) << "cell " << r;
    }
    ResetRecords();
  }
}

// Every bound control tells its words; the PARAM form gives no field a unit, so none names one.
// A checksum word is worked out, so it has no default of its own.
TEST_F(FieldViewTest, EveryBoundControlTellsItsField) {
  for (const char* name : {"NUMparChecksum", "NUMcalChecksum", "NUMinfoChecksum"})
    EXPECT_TRUE(Has(Tip(name), "\nDefault: none, it is the checksum of the record's other bytes\n"))
        << name;
  for (const ParDescriptor& row : ParTable) {
    SCOPED_TRACE(row.field);
    const QWidget* w = ShownWidget(NameOf(ControlOf(row)));
    ASSERT_NE(w, nullptr);
    const std::string tip = w->toolTip().toStdString();
    EXPECT_EQ(tip.rfind(std::string("Field: ") + row.field + " (", 0), 0u) << tip;
    for (const char* part : {"\nRange: ", "\nDefault: ", "\nStored: ", "\nBypass flag"})
      EXPECT_TRUE(Has(tip, part)) << part;
    EXPECT_FALSE(Has(tip, "Unit:"));
  }
}

// The pointer over a field, and over a table's cell, shows the words.
TEST_F(FieldViewTest, HoveringShowsTheWords) {
  for (const char* name : {"NUMvDriverOn", "TABiAcBase"}) {
    SCOPED_TRACE(name);
    QWidget* w = Control(name);
    QWidget* target = w;
    QPoint at = w->rect().center();
    if (auto* table = qobject_cast<QTableWidget*>(w)) {
      target = table->viewport();
      at = table->visualItemRect(table->item(1, 0)).center();
    }
    QHelpEvent hover(QEvent::ToolTip, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &hover);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), w->toolTip());
    QToolTip::hideText();
  }
}

// "Find field" reads the same words: a range, a default, a bypass state.
TEST_F(FieldViewTest, FindFieldMatchesRangesDefaultsAndBypassState) {
  ByPassMask[Row(ParamCtl::NUMminVac)] = 1;
  ASSERT_TRUE(ScatterAllPanels());
  const struct {
    const char* typed;
    std::vector<int> matches;
  } cases[] = {
      {"0.00..7.99", {ParamCtl::NUMkICurrBal}},
      {"..2.55", {ParamCtl::NUMhiLoadDelay}},
      {"STORED 3280)", {ParamCtl::NUMvBusReg, ParamCtl::NUMvBusRef}},
      {"default: 15.8", {ParamCtl::NUMmaxDvCurrBal}},
      {"flag set", {ParamCtl::NUMminVac}},
  };
  box->setFocus();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Key(Qt::Key_Escape);
    Type(c.typed);
    EXPECT_EQ(HighlightedControls(), c.matches);
    EXPECT_EQ(FindCountText(), "match 1 of " + std::to_string(c.matches.size()));
  }
}

// The widgets of the bound controls shown, by object name.
std::set<std::string> ShownFields() {
  std::set<std::string> shown;
  for (const ParDescriptor& row : ParTable) {
    const char* name = NameOf(ControlOf(row));
    if (Control(name)->isVisible()) shown.insert(name);
  }
  return shown;
}

std::set<std::string> ShownGroups() {
  std::set<std::string> shown;
  for (const QGroupBox* group : Form()->findChildren<QGroupBox*>())
    if (group->isVisible()) shown.insert(group->title().toStdString());
  return shown;
}

TEST_F(FieldViewTest, ViewSwitchShowsOnlyDifferingOrBypassedFieldsAndBack) {
  ParamRecord[2] = 146;    // vDriverOn
  ParamRecord[12] = 0x95;  // iAcMax, third element
  CalibRecord[24] = 5;     // vBusRegVout
  InfoRecord[5] = 9;       // productDay
  ByPassMask[2] = 1;       // vDriverOn
  ByPassMask[51] = 1;      // vOutLevel
  ByPassMask[97] = 1;      // vAcNull
  UpdateCheckSums();
  ASSERT_TRUE(ScatterAllPanels());
  const auto records = [] {
    return std::make_tuple(std::to_array(ParamRecord), std::to_array(CalibRecord),
                           std::to_array(InfoRecord), std::to_array(ByPassMask),
                           std::to_array(refParam), std::to_array(refCalib),
                           std::to_array(refByPass));
  };
  const auto before = records();
  const std::set<std::string> allFields = ShownFields();
  const std::set<std::string> allGroups = ShownGroups();
  ASSERT_EQ(allFields.size(), static_cast<std::size_t>(PAR_TABLE_ROWS));

  // Alt and the caption's underlined letter bring the keyboard to the switch.
  ShownWidget("CBreadParam")->setFocus();
  QTest::keyClick(show->window(), Qt::Key_H, Qt::AltModifier);
  ASSERT_TRUE(show->hasFocus());
  // A screen reader names it by its caption (on Linux a combo box's own name is its current item).
  EXPECT_EQ(show->accessibleName(), "Show");
  QString caption;
  for (const auto& [label, relation] :
       QAccessible::queryAccessibleInterface(show)->relations(QAccessible::Label))
    caption = label->text(QAccessible::Name);
  EXPECT_EQ(caption, "Show:");

  const struct {
    Qt::Key key;
    const char* item;
    std::set<std::string> fields;
    std::set<std::string> groups;  // the field groups still shown, beside the records' own
    const char* vbus;              // the search goes over the fields shown only
  } steps[] = {
      {Qt::Key_Down,
       "differing from defaults",
       {"NUMvDriverOn", "TABiAcMax", "NUMvBusRegVout", "NUMproductDay"},
       {"Operating Mode", "Output Current", "DC Bus and AC Voltage", "Product"},
       "match 1 of 1"},
      {Qt::Key_Down,
       "bypassed",
       {"NUMvDriverOn", "RINGvOutLevel", "NUMvAcNull"},
       {"Operating Mode", "Output Levels and Generator", "Zero Offsets"},
       "No match"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.item);
    QTest::keyClick(show, step.key);
    EXPECT_EQ(show->currentText().toStdString(), step.item);
    EXPECT_EQ(ShownFields(), step.fields);
    std::set<std::string> groups = step.groups;
    groups.insert({"PARAM Record", "CALIB Record", "INFO Record"});
    EXPECT_EQ(ShownGroups(), groups);
    EXPECT_EQ(records(), before);
    box->setFocus();
    Type("vbus");
    EXPECT_EQ(FindCountText(), step.vbus);
    Key(Qt::Key_Escape);
    show->setFocus();
  }

  QTest::keyClick(show, Qt::Key_Up);
  QTest::keyClick(show, Qt::Key_Up);
  EXPECT_EQ(show->currentText().toStdString(), "all");
  EXPECT_EQ(ShownFields(), allFields);
  EXPECT_EQ(ShownGroups(), allGroups);
  ASSERT_TRUE(GatherAllPanels());  // what the panel shows, hidden and shown, read back
  EXPECT_EQ(records(), before);
}

}  // namespace
