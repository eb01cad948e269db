// The table of the forms' fields: every descriptor row finds its control in the PARAM form, the
// texts are the forms' own, and the table the build compiles is what the forms in the tree say, so
// a caption edited in a form reaches both front ends with the next build.
#include "core/form_fields.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/par_table.h"

namespace fs = std::filesystem;

namespace {

std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The kind prefix a row's control carries in the form.
std::string PrefixOf(const ParDescriptor& row) {
  switch (DisplayClassOf(row)) {
    case DisplayClass::Toggle:
      return "TB";
    case DisplayClass::Ring:
      return "RING";
    case DisplayClass::String:
      return "STR";
    case DisplayClass::Table:
      return "TAB";
    case DisplayClass::Numeric:
      break;
  }
  return "NUM";
}

TEST(FormFields, EveryDescriptorRowHasItsControlOfItsKindInTheParamForm) {
  for (const ParDescriptor& row : ParTable) {
    SCOPED_TRACE(row.field);
    const FormField* control = FindFormField(FormId::Param, row.field);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->objectName, PrefixOf(row) + row.field);
    EXPECT_STRNE(control->caption, "");
    if (row.kind == PAR_RING) {
      EXPECT_GE(control->choiceCount, 2u);
    }
    if (row.kind == PAR_TOGGLE) {
      EXPECT_EQ(control->choiceCount, 2u);
    }
  }
  EXPECT_EQ(FindFormField(FormId::Param, "vAc"), nullptr);  // a LIVE field
}

TEST(FormFields, TextsAreTheFormsOwn) {
  const FormField* level = FindFormField(FormId::Param, "vOutLevel");
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(ChoiceTextOf(*level, 0, false), "LEVEL 1");
  EXPECT_EQ(ChoiceTextOf(*level, 3, false), "LEVEL 4");
  EXPECT_EQ(ChoiceTextOf(*level, 4, false), "");
  const FormField* mode = FindFormField(FormId::Param, "modeSelection");
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(ChoiceTextOf(*mode, 2, false), "NO_COMM 60Hz");
  const FormField* reset = FindFormField(FormId::Param, "resetByFreq");
  ASSERT_NE(reset, nullptr);
  EXPECT_EQ(ChoiceTextOf(*reset, 0, true), "OFF");
  EXPECT_EQ(ChoiceTextOf(*reset, 7, true), "ON");  // any value but zero is on
  const FormField* temperature = FindFormField(FormId::Live, "temperature_1");
  ASSERT_NE(temperature, nullptr);
  EXPECT_EQ(CaptionWithUnit(*temperature), "Temperature 1 [\u00B0C]");
  EXPECT_EQ(temperature->decimals, 1);
  EXPECT_EQ(CaptionWithUnit(*FindFormField(FormId::Live, "pwmScale")), "PWM Scale");
}

// Runs the build's generator on the given forms into `out`.
void Generate(const fs::path& out, const fs::path& param, const fs::path& live) {
  const std::string command = std::string("'") + ORVANE_PYTHON3 + "' '" + ORVANE_SOURCE_DIR +
                              "/scripts/form_fields.py' '" + out.string() +
                              "' 'Param=" + param.string() + "' 'Live=" + live.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

TEST(FormFields, ACaptionEditedInTheFormReachesTheTable) {
  char pattern[] = "/tmp/orvane-form-fields-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path dir = pattern;
  const fs::path forms = fs::path(ORVANE_SOURCE_DIR) / "resources";

  // The table compiled into the program is the generator's output for the forms in the tree.
  Generate(dir / "as_built.cpp", forms / "param.ui", forms / "live.ui");
  EXPECT_EQ(FileText(dir / "as_built.cpp"), FileText(ORVANE_FORM_FIELDS_TABLE));
  EXPECT_STREQ(FindFormField(FormId::Param, "vDriverOn")->caption, "vDriverOn");

  // A caption and a unit edited as Designer saves them.
  std::string param = FileText(forms / "param.ui");
  const std::string label = "<string>vDriverOn</string>";  // the label comes before its control
  ASSERT_NE(param.find(label), std::string::npos);
  param.replace(param.find(label), label.size(), "<string>Driver on at</string>");
  WriteText(dir / "param.ui", param);
  std::string live = FileText(forms / "live.ui");
  const std::string speed = "<string> rpm</string>";
  ASSERT_NE(live.find(speed), std::string::npos);
  live.replace(live.find(speed), speed.size(), "<string> 1/min</string>");
  WriteText(dir / "live.ui", live);

  Generate(dir / "edited.cpp", dir / "param.ui", dir / "live.ui");
  const std::string edited = FileText(dir / "edited.cpp");
  EXPECT_NE(edited.find(R"("NUMvDriverOn", "vDriverOn", "Driver on at", "")"), std::string::npos);
  EXPECT_NE(edited.find(R"("NUMrpm", "rpm", "Speed", "1/min", 0)"), std::string::npos);
  EXPECT_EQ(edited.find(R"("vDriverOn", "vDriverOn")"), std::string::npos);
  fs::remove_all(dir);
}

}  // namespace
