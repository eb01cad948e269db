/*
 * Pulls tokens from a byte buffer without building a tree. next() turns the bytes at pos_ into a
 * start tag, an end tag or a run of text; readTag and readStartTag handle the tags, and open_
 * holds the elements entered so that each end tag must match the innermost one. The public
 * stepping calls drive next(), and the attribute calls look only at the attributes of the last
 * start tag read. Names and attribute names are views into data_, and text is kept as two pointers
 * and decoded only when asked for. The first error is sticky: from then on next() returns None, so
 * every caller's loop stops.
 */
#include "platform/form_xml.h"

#include <algorithm>
#include <cstring>

namespace ui::detail {

using namespace Qt::Literals::StringLiterals;

namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsNameStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
}

bool IsNameChar(char c) {
  return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// A character reference ("#60" or "#x3C") as the character it stands for.
bool CharacterReference(QByteArrayView digits, char32_t* c) {
  // E.g. "x3C" reads as hexadecimal 0x3C and "60" as decimal 60, both '<'; zero, a surrogate, a
  // code above 0x10FFFF or bad digits are refused.
  const bool hex = digits.startsWith('x');
  bool ok = false;
  const uint code = (hex ? digits.sliced(1) : digits).toByteArray().toUInt(&ok, hex ? 16 : 10);
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  *c = code;
  return ok && code > 0 && code <= 0x10FFFF && !surrogate;
}

}  // namespace

bool FormXml::appendText(const char* begin, const char* end, QString* out) {
  for (const char* p = begin; p < end;) {
    const auto* amp = static_cast<const char*>(std::memchr(p, '&', end - p));
    // The run up to the next '&' (or the end) is decoded as UTF-8.
    out->append(QString::fromUtf8(p, (amp != nullptr ? amp : end) - p));
    if (amp == nullptr) break;
    const auto* semi = static_cast<const char*>(std::memchr(amp, ';', end - amp));
    // An '&' with no ';' after it makes the text malformed, as does any named entity other than
    // the five below.
    if (semi == nullptr) return false;
    const QByteArrayView entity(amp + 1, semi - amp - 1);
    char32_t c = 0;
    if (entity == "lt") {
      out->append(u'<');
    } else if (entity == "gt") {
      out->append(u'>');
    } else if (entity == "amp") {
      out->append(u'&');
    } else if (entity == "quot") {
      out->append(u'"');
    } else if (entity == "apos") {
      out->append(u'\'');
    } else if (entity.startsWith('#') && CharacterReference(entity.sliced(1), &c)) {
      out->append(QString::fromUcs4(&c, 1));
    } else {
      return false;
    }
    p = semi + 1;
  }
  // Line ends are read as the single line feed XML makes of them.
  if (out->contains(u'\r')) out->replace(u"\r\n"_s, u"\n"_s);
  return true;
}

FormXml::Token FormXml::fail() {
  error_ = true;
  return Token::None;
}

void FormXml::skipSpace() {
  while (pos_ < data_.size() && IsSpace(data_[pos_])) ++pos_;
}

bool FormXml::skipPast(QLatin1StringView end) {
  const qsizetype found = data_.indexOf(QByteArrayView(end.data(), end.size()), pos_);
  if (found < 0) return false;
  pos_ = found + end.size();
  return true;
}

bool FormXml::readName(QLatin1StringView* name) {
  const qsizetype start = pos_;
  if (pos_ >= data_.size() || !IsNameStart(data_[pos_])) return false;
  while (pos_ < data_.size() && IsNameChar(data_[pos_])) ++pos_;
  *name = QLatin1StringView(data_.constData() + start, pos_ - start);
  return true;
}

bool FormXml::readStartTag() {
  if (open_.empty() && rootDone_) return false;  // a second root element
  if (!readName(&name_)) return false;
  attributes_.clear();
  const char* d = data_.constData();
  for (;;) {
    // Remembers where the whitespace skip began, so an attribute with no space before it, as in <a
    // b="1"c="2">, is refused by the pos_ == before test.
    const qsizetype before = pos_;
    skipSpace();
    if (pos_ >= data_.size()) return false;
    if (d[pos_] == '>' || (d[pos_] == '/' && pos_ + 1 < data_.size() && d[pos_ + 1] == '>')) {
      // A self-closing tag is noted, so next() reports its end without reading more.
      emptyElement_ = d[pos_] == '/';
      pos_ += emptyElement_ ? 2 : 1;
      break;
    }
    QLatin1StringView attribute;
    // A repeated attribute name is refused, so attribute() never has two matches to choose from.
    if (pos_ == before || !readName(&attribute) || hasAttribute(attribute)) return false;
    skipSpace();
    if (pos_ >= data_.size() || d[pos_++] != '=') return false;
    skipSpace();
    const char quote = pos_ < data_.size() ? d[pos_] : '\0';
    if (quote != '"' && quote != '\'') return false;
    const qsizetype start = ++pos_;
    while (pos_ < data_.size() && d[pos_] != quote && d[pos_] != '<') ++pos_;
    QString value;
    if (pos_ >= data_.size() || d[pos_] != quote || !appendText(d + start, d + pos_, &value)) {
      return false;
    }
    ++pos_;
    attributes_.emplace_back(attribute, std::move(value));
  }
  // Pushed even for a self-closing tag; next() pops it again when it reports the end.
  open_.push_back(name_);
  return true;
}

// At a '<': a start or end tag, or None after a comment or declaration passed over.
FormXml::Token FormXml::readTag() {
  const char after = pos_ + 1 < data_.size() ? data_[pos_ + 1] : '\0';
  if (after == '!') {
    // A comment; a document type or CDATA is not in our forms.
    return QByteArrayView(data_).sliced(pos_).startsWith("<!--") && skipPast("-->"_L1) ? Token::None
                                                                                       : fail();
  }
  // An XML declaration or other processing instruction is passed over.
  if (after == '?') return skipPast("?>"_L1) ? Token::None : fail();
  if (after != '/') {
    ++pos_;
    return readStartTag() ? Token::Start : fail();
  }
  pos_ += 2;
  QLatin1StringView name;
  if (!readName(&name)) return fail();
  skipSpace();
  // The end tag may have spaces before '>' but must name the innermost open element, so <a><b></a>
  // fails.
  if (pos_ >= data_.size() || data_[pos_] != '>' || open_.empty() || open_.back() != name) {
    return fail();
  }
  ++pos_;
  open_.pop_back();
  // Once the root closes, only whitespace, comments and declarations may follow.
  rootDone_ = open_.empty();
  return Token::End;
}

FormXml::Token FormXml::next() {
  if (error_) return Token::None;
  if (emptyElement_) {
    emptyElement_ = false;
    open_.pop_back();
    rootDone_ = open_.empty();
    return Token::End;
  }
  const char* d = data_.constData();
  while (pos_ < data_.size()) {
    if (d[pos_] != '<') {
      const qsizetype start = pos_;
      while (pos_ < data_.size() && d[pos_] != '<') ++pos_;
      textBegin_ = d + start;
      textEnd_ = d + pos_;
      // Whitespace outside the root, such as the line after the declaration, is allowed.
      if (open_.empty() && !std::all_of(textBegin_, textEnd_, IsSpace)) {
        return fail();  // text outside the root element
      }
      return Token::Text;
    }
    const Token token = readTag();
    // None without an error means a comment or declaration was passed over, so the scan goes on.
    if (error_ || token != Token::None) return token;
  }
  return open_.empty() ? Token::None : fail();  // the document ended inside an element
}

bool FormXml::readNextStartElement() {
  for (;;) {
    switch (next()) {
      case Token::Start:
        return true;
      // Text between elements is passed over; an End means the current element has closed.
      case Token::Text:
        break;
      case Token::End:
      case Token::None:
        return false;
    }
  }
}

QString FormXml::readElementText() {
  QString text;
  for (;;) {
    switch (next()) {
      // Text split by a comment is joined: "a<!--x-->b" reads as "ab", because the comment passes
      // inside next() and the two runs arrive as separate Text tokens.
      case Token::Text:
        if (!appendText(textBegin_, textEnd_, &text)) fail();
        break;
      case Token::End:
        return text;
      case Token::Start:
        fail();
        return {};
      // After an error the text is empty; callers tell this from real empty text through
      // hasError().
      case Token::None:
        return {};
    }
  }
}

void FormXml::skipCurrentElement() {
  // Starts at depth 1 for the element just entered; for a self-closing element the first token is
  // its End, so nothing more is read.
  for (int depth = 1; depth > 0;) {
    switch (next()) {
      case Token::Start:
        ++depth;
        break;
      case Token::End:
        --depth;
        break;
      case Token::Text:
        break;
      case Token::None:
        return;
    }
  }
}

bool FormXml::hasAttribute(QLatin1StringView attribute) const {
  return std::any_of(attributes_.begin(), attributes_.end(),
                     [&](const auto& a) { return a.first == attribute; });
}

QString FormXml::attribute(QLatin1StringView attribute) const {
  for (const auto& [name, value] : attributes_) {
    if (name == attribute) return value;
  }
  return {};
}

bool FormXml::attributesAre(std::initializer_list<QLatin1StringView> allowed) const {
  // Every attribute present must be allowed; an allowed one may be absent, and an empty list
  // allows no attributes at all.
  return std::all_of(attributes_.begin(), attributes_.end(), [&](const auto& a) {
    return std::find(allowed.begin(), allowed.end(), a.first) != allowed.end();
  });
}

}  // namespace ui::detail
