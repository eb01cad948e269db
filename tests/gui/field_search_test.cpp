// The field search of the PARAM panel, typed into the real search box: the highlighted captions,
// the count, the scrolling from match to match, and that it never touches a value or a flag.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <array>
#include <string>
#include <vector>

#include "param_gui_env.h"

using namespace param_env;

namespace {

class FieldSearchTest : public SearchBoxTest {};

// The control and its caption lie wholly inside the panel's visible area.
bool InView(int control) {
  int top = 0, height = 0, offset = 0, visible = 0;
  platform::GetCtrlBoundingRect(hParamPanel, control, &top, nullptr, &height, nullptr);
  platform::GetPanelAttribute(hParamPanel, platform::ATTR_VSCROLL_OFFSET, &offset);
  platform::GetPanelAttribute(hParamPanel, platform::ATTR_HEIGHT, &visible);
  return top >= offset && top + height <= offset + visible;
}

const std::vector<int> kVBus = {ParamCtl::NUMvBusReg,      ParamCtl::NUMvBusStartGen,
                                ParamCtl::NUMvBusOpenAc,   ParamCtl::NUMvBusCloseAc,
                                ParamCtl::NUMmaxDeltaVBus, ParamCtl::NUMvBusRef,
                                ParamCtl::NUMvBusRegVout,  ParamCtl::NUMvBusRegMeas};

TEST_F(FieldSearchTest, MatchesPartOfTheCaptionInAnyCase) {
  const struct {
    const char* typed;
    std::vector<int> matches;
    const char* count;
  } cases[] = {
      {"VBUS", kVBus, "match 1 of 8"},
      {"iclipperc",
       {ParamCtl::TABiClipPerc1_BP, ParamCtl::TABiClipPerc1_VAL, ParamCtl::TABiClipPerc2_BP,
        ParamCtl::TABiClipPerc2_VAL, ParamCtl::NUMderatIclipPerc_1, ParamCtl::NUMderatIclipPerc_2,
        ParamCtl::NUMminIclipPerc},
       "match 1 of 7"},
      {"hAlFsInClIp", {ParamCtl::NUMpercHalfSinClip, ParamCtl::NUMddsHalfSinClip}, "match 1 of 2"},
      {"iacmax", {ParamCtl::TABiAcMax, ParamCtl::NUMsumIacMax}, "match 1 of 2"},
      {"typeinv", {ParamCtl::NUMtypeInverter}, "match 1 of 1"},
      {"zzz", {}, "No match"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Key(Qt::Key_Escape);
    Type(c.typed);
    EXPECT_EQ(HighlightedControls(), c.matches);
    EXPECT_EQ(FindCountText(), c.count);
    if (!c.matches.empty()) {
      EXPECT_TRUE(InView(c.matches[0]));
    }
  }
}

TEST_F(FieldSearchTest, EnterWalksTheMatchesEscapeClearsAndNothingElseChanges) {
  ByPassMask[46] = 1;
  UpdateCheckSums();
  ASSERT_TRUE(ScatterAllPanels());
  const auto param = std::to_array(ParamRecord);
  const auto calib = std::to_array(CalibRecord);
  const auto mask = std::to_array(ByPassMask);

  // Alt and the caption's underlined letter bring the keyboard to the box from anywhere.
  ShownWidget("CBreadParam")->setFocus();
  QTest::keyClick(box->window(), Qt::Key_D, Qt::AltModifier);
  EXPECT_TRUE(box->hasFocus());
  Type("vbus");
  for (int step = 1; step <= 9; ++step) {
    const std::size_t index = step % 8;  // after the eighth match the first again
    SCOPED_TRACE(step);
    Key(Qt::Key_Return);
    EXPECT_EQ(FindCountText(), "match " + std::to_string(index + 1) + " of 8");
    EXPECT_TRUE(InView(kVBus[index]));
    EXPECT_EQ(box->text().toStdString(), "vbus");
    // The box and its count stay in sight wherever the panel scrolls to.
    EXPECT_FALSE(box->visibleRegion().isEmpty());
    EXPECT_FALSE(ShownWidget("TMfindCount")->visibleRegion().isEmpty());
  }
  Key(Qt::Key_Escape);
  EXPECT_EQ(box->text().toStdString(), "");
  EXPECT_EQ(FindCountText(), "");
  EXPECT_TRUE(HighlightedControls().empty());

  ASSERT_TRUE(GatherAllPanels());  // what the panel shows, read back
  EXPECT_EQ(std::to_array(ParamRecord), param);
  EXPECT_EQ(std::to_array(CalibRecord), calib);
  EXPECT_EQ(std::to_array(ByPassMask), mask);
}

// The keyboard follows the search to the field: Enter on the only match, Shift+Enter on the match
// shown among several.
TEST_F(FieldSearchTest, EnterBringsTheKeyboardToTheMatchedField) {
  const auto focused = [](const char* name) {
    QWidget* field = ShownWidget(name);
    QWidget* focus = QApplication::focusWidget();
    return field != nullptr && focus != nullptr && (focus == field || field->isAncestorOf(focus));
  };
  Type("typeinv");
  Key(Qt::Key_Return);
  EXPECT_TRUE(focused("NUMtypeInverter"));
  EXPECT_EQ(FindCountText(), "match 1 of 1");

  box->setFocus();
  Key(Qt::Key_Escape);
  Type("vbus");
  Key(Qt::Key_Return);
  EXPECT_TRUE(box->hasFocus()) << "Enter walks through several matches";
  EXPECT_EQ(FindCountText(), "match 2 of 8");
  QTest::keyClick(box, Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_TRUE(focused("NUMvBusStartGen"));
  EXPECT_EQ(FindCountText(), "match 2 of 8");
  EXPECT_TRUE(InView(kVBus[1]));
}

}  // namespace
