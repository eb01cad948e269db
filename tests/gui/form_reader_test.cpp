// The reader of the forms' Designer XML: what it builds from a small form, and the forms it
// refuses whole rather than build half right.
#include "platform/form_reader.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <memory>
#include <string>

namespace {

// The XML is copied into a QByteArray and read through a read-only QBuffer; both go out of scope
// when Read returns, and the unique_ptr takes the widget ReadForm returns, so a refused form
// compares equal to nullptr.
std::unique_ptr<QWidget> Read(const std::string& xml) {
  QByteArray data = QByteArray::fromStdString(xml);
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  return std::unique_ptr<QWidget>(ui::detail::ReadForm(&buffer));
}

// A form around `body`, the content of the top widget's grid.
std::string Form(const std::string& body) {
  // Every form built from this holds an XML comment and empty resources and connections elements.
  // So any form here that builds shows the reader passes over them, and the grid's margin of 3 and
  // spacing of 7 are what the first test checks.
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<!-- written by hand -->
<ui version="4.0">
 <class>T</class>
 <widget class="QWidget" name="T">
  <layout class="QGridLayout" name="grid">
   <property name="leftMargin"><number>3</number></property>
   <property name="horizontalSpacing"><number>7</number></property>
)" + body +
         R"(
  </layout>
 </widget>
 <resources/>
 <connections/>
</ui>
)";
}

TEST(FormReader, BuildsWidgetsLayoutsTextsAndBuddies) {
  // The caption's text mixes named entities with the character references &#65; and &#x42; (A and
  // B). The table's name is in single quotes, so both quote styles are read. The table also spans
  // two columns from column 1.
  const auto form = Read(Form(R"(
   <item row="0" column="0">
    <widget class="QLabel" name="caption">
     <property name="text"><string>&lt;a&gt; &amp; &#65;&#x42; &quot;q&apos;</string></property>
     <property name="buddy"><cstring>cells</cstring></property>
    </widget>
   </item>
   <item row="0" column="1" colspan="2">
    <widget class="QTableWidget" name='cells'>
     <property name="rowCount"><number>4</number></property>
     <property name="columnCount"><number>1</number></property>
     <property name="precision" stdset="0"><number>3</number></property>
     <attribute name="verticalHeaderDefaultSectionSize"><number>20</number></attribute>
     <attribute name="verticalHeaderMinimumSectionSize"><number>20</number></attribute>
     <attribute name="horizontalHeaderVisible"><bool>false</bool></attribute>
    </widget>
   </item>)"));
  ASSERT_NE(form, nullptr);
  auto* caption = form->findChild<QLabel*>("caption");
  auto* cells = form->findChild<QTableWidget*>("cells");
  ASSERT_NE(caption, nullptr);
  ASSERT_NE(cells, nullptr);
  EXPECT_EQ(caption->text(), QString("<a> & AB \"q'"));
  // The buddy names "cells" before the table appears in the XML, so the link can only be made once
  // the whole form is read.
  EXPECT_EQ(caption->buddy(), cells);
  EXPECT_EQ(cells->rowCount(), 4);
  EXPECT_EQ(cells->columnCount(), 1);
  // Section 3 is the last of the four rows. Its size comes from the attribute elements, which act
  // on the table's header rather than on the table as properties do.
  EXPECT_EQ(cells->verticalHeader()->sectionSize(3), 20);
  EXPECT_TRUE(cells->horizontalHeader()->isHidden());
  // With stdset="0" the value is set as a dynamic property, so it is read back by name through
  // property().
  EXPECT_EQ(cells->property("precision").toInt(), 3);
  auto* grid = qobject_cast<QGridLayout*>(form->layout());
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->contentsMargins().left(), 3);
  EXPECT_EQ(grid->horizontalSpacing(), 7);
  // The outputs start at values the call must overwrite, so a cell that is not found cannot pass
  // by accident.
  int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
  grid->getItemPosition(grid->indexOf(cells), &row, &column, &rowSpan, &columnSpan);
  EXPECT_EQ(column, 1);
  EXPECT_EQ(columnSpan, 2);
}

// `what` is printed only when a case builds a form after all; `xml` is the whole document given to
// Read.
struct Refused {
  const char* what;
  std::string xml;
};

class FormReaderRefuses : public testing::TestWithParam<Refused> {};

TEST_P(FormReaderRefuses, AFormItCannotBuildExactly) {
  EXPECT_EQ(Read(GetParam().xml), nullptr) << GetParam().what;
}

// kLabel opens an item and a label and closes neither, so each case that uses it adds its own
// closing tags. "A form cut short" relies on this to leave elements open.
const std::string kLabel = R"(<item row="0" column="0"><widget class="QLabel" name="l">)";

TEST(FormReader, ReadsAByteOrderMarkAndWindowsLineEnds) {
  const std::string lf = Form(kLabel + R"(<property name="text"><string>two
lines</string></property></widget></item>)");
  // The UTF-8 byte order mark goes first. Each "\n" becomes "\r\n", including the one inside the
  // label's text.
  std::string xml = "\xEF\xBB\xBF";
  for (const char c : lf) {
    if (c == '\n') xml += '\r';
    xml += c;
  }
  const auto form = Read(xml);
  ASSERT_NE(form, nullptr);
  // The "\r\n" inside the string value comes back as a single "\n".
  EXPECT_EQ(form->findChild<QLabel*>("l")->text(), QString("two\nlines"));
}

// The refused forms below differ from this one by their one fault.
TEST(FormReader, BuildsTheFormTheRefusedOnesStartFrom) {
  // This is kLabel closed properly with a plain &amp; text. Each refused case keeps this shape and
  // changes one thing.
  EXPECT_NE(Read(Form(kLabel + R"(<property name="text"><string>&amp;</string></property>
                     </widget></item>)")),
            nullptr);
}

// Two cases in this list are worth tracing. "A form cut short" keeps Form(kLabel) only up to
// "</layout>", so the label, item, layout, widget and ui stay open. "Connections it would not
// make" differs from the built forms only by one connection element inside connections.
INSTANTIATE_TEST_SUITE_P(
    Forms, FormReaderRefuses,
    testing::Values(
        Refused{"an unknown widget class",
                Form(R"(<item row="0" column="0"><widget class="QDial" name="d"/></item>)")},
        Refused{"an unknown layout class",
                Form(R"(<item row="0" column="0"><layout class="QFormLayout" name="f"/></item>)")},
        Refused{"a value kind it does not read",
                Form(kLabel + R"(<property name="text"><color/></property></widget></item>)")},
        Refused{"an enumeration key the property does not have",
                Form(kLabel + R"(<property name="textFormat"><enum>Qt::NoSuchFormat</enum>
                     </property></widget></item>)")},
        Refused{"a value the property cannot take",
                Form(R"(<item row="0" column="0"><widget class="QTableWidget" name="t">
                     <property name="rowCount"><string>four</string></property></widget></item>)")},
        Refused{"a buddy that is not in the form",
                Form(kLabel + R"(<property name="buddy"><cstring>none</cstring></property>
                     </widget></item>)")},
        Refused{"header settings on a widget that is no table",
                Form(kLabel + R"(<attribute name="horizontalHeaderVisible"><bool>false</bool>
                     </attribute></widget></item>)")},
        Refused{"a grid item without its cell", Form(R"(<item><spacer name="s"/></item>)")},
        Refused{"an unknown entity",
                Form(kLabel + R"(<property name="text"><string>&nbsp;</string></property>
                     </widget></item>)")},
        Refused{"CDATA", Form(kLabel + R"(<property name="text"><string><![CDATA[x]]></string>
                     </property></widget></item>)")},
        Refused{"a mismatched end tag", Form(kLabel + R"(</item></widget>)")},
        Refused{"a form cut short", Form(kLabel).substr(0, Form(kLabel).find("</layout>"))},
        Refused{"a document type", "<!DOCTYPE ui>" + Form("")},
        Refused{"connections it would not make",
                R"(<ui version="4.0"><widget class="QWidget" name="T"/><connections>
                   <connection/></connections></ui>)"},
        Refused{"no widget at all", R"(<ui version="4.0"><class>T</class></ui>)"},
        Refused{"not a form", "not a form"}));

}  // namespace
