// A small XML reader for the forms, with the stepping of QXmlStreamReader that the form reader
// uses (readNextStartElement, readElementText, skipCurrentElement).
//
// QXmlStreamReader spends a good part of the start-up on the forms' several thousand tokens;
// this reader takes the well-formed subset that Designer writes - elements, attributes, text,
// the predefined entities and character references, comments and the XML declaration - and
// treats anything else (a document type, CDATA, a mismatched tag) as an error.
#pragma once

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>
#include <initializer_list>
#include <utility>
#include <vector>

namespace ui::detail {

class FormXml {
 public:
  // A UTF-8 byte order mark, which some editors write, is passed over.
  explicit FormXml(QByteArray data)
      : data_(std::move(data)), pos_(data_.startsWith("\xEF\xBB\xBF") ? 3 : 0) {}

  // Moves to the next start tag inside the current element: true there; false at the current
  // element's end tag, at the end of the document or on an error.
  bool readNextStartElement();
  // The text of the element whose start tag was just read, through its end tag; an element
  // inside it is an error.
  QString readElementText();
  // Moves to the end tag of the element whose start tag was just read.
  void skipCurrentElement();

  // The element whose start tag was read last, and its attributes.
  QLatin1StringView name() const { return name_; }
  bool hasAttribute(QLatin1StringView attribute) const;
  QString attribute(QLatin1StringView attribute) const;  // "" when absent
  bool attributesAre(std::initializer_list<QLatin1StringView> allowed) const;

  bool hasError() const { return error_; }

 private:
  enum class Token { Start, End, Text, None };
  Token next();
  Token readTag();
  bool readStartTag();
  bool readName(QLatin1StringView* name);
  bool skipPast(QLatin1StringView end);
  void skipSpace();
  bool appendText(const char* begin, const char* end, QString* out);
  Token fail();

  QByteArray data_;
  qsizetype pos_;
  QLatin1StringView name_;
  std::vector<std::pair<QLatin1StringView, QString>> attributes_;
  std::vector<QLatin1StringView> open_;  // the elements entered and not yet left
  const char* textBegin_ = nullptr;      // the last text between two tags
  const char* textEnd_ = nullptr;
  bool emptyElement_ = false;  // the last start tag closed itself ("<a/>")
  bool rootDone_ = false;
  bool error_ = false;
};

}  // namespace ui::detail
