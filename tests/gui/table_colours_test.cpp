// A table's cells coloured again as they were: the text still stands out after the table's text
// colour changed (a new scheme), or after the cells were given a text colour of their own, in
// between.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTableWidget>

#include "dark_palette.h"
#include "param_gui_env.h"
#include "platform/loaded_panels.h"

using namespace param_env;

namespace {

constexpr int kRows = 4;  // TABiAcMax

class TableColoursTest : public ProgramOnceTest {
 protected:
  void TearDown() override { Table()->setPalette(original_); }

  static QTableWidget* Table() {
    return static_cast<QTableWidget*>(
        platform::detail::FindControl(hParamPanel, ParamCtl::TABiAcMax)->widget.data());
  }
  static void ColourCells(int red, int green, int blue, int attr = platform::ATTR_TEXT_BGCOLOR) {
    platform::SetTableCellRangeAttribute(hParamPanel, ParamCtl::TABiAcMax,
                                         platform::MakeRect(1, 1, kRows, 1), attr,
                                         platform::MakeColor(red, green, blue));
  }
  // The colour a cell's text is drawn in: its own, or the table's.
  static QColor TextOf(int row) {
    const QTableWidgetItem* cell = Table()->item(row, 0);
    return cell->foreground().style() != Qt::NoBrush ? cell->foreground().color()
                                                     : Table()->palette().color(QPalette::Text);
  }
  static bool Dark(const QColor& c) { return c.lightness() < 128; }

 private:
  QPalette original_ = Table()->palette();
};

TEST_F(TableColoursTest, TheSameColourAgainFollowsANewSchemeText) {
  ColourCells(190, 220, 240);
  QPalette light = Table()->palette();  // the light text of a dark scheme
  light.setColor(QPalette::Text, testing_support::DarkPalette().color(QPalette::Text));
  Table()->setPalette(light);
  ASSERT_FALSE(Dark(Table()->palette().color(QPalette::Text)));
  ColourCells(190, 220, 240);
  for (int row = 0; row < kRows; ++row)
    EXPECT_TRUE(Dark(TextOf(row))) << "row " << row << ": light text on the light bypass colour";
}

TEST_F(TableColoursTest, TheSameColourAgainKeepsACellsOwnTextReadable) {
  ColourCells(190, 220, 240);
  ColourCells(255, 255, 255, platform::ATTR_TEXT_COLOR);
  ColourCells(190, 220, 240);
  for (int row = 0; row < kRows; ++row)
    EXPECT_TRUE(Dark(TextOf(row))) << "row " << row << ": white text on the light bypass colour";
}

}  // namespace
