// Property values of the forms: the value elements of the Designer format that the forms use.
#include <QFont>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QPixmap>
#include <QSize>
#include <QSizePolicy>
#include <QSpacerItem>

#include "platform/form_reader.h"

namespace ui::detail {

using namespace Qt::Literals::StringLiterals;

namespace {

// Skips the rest of an element that cannot be read.
QVariant Unreadable(FormXml& xml) {
  // Reads through the element's end tag, so the reader ends where a successful read would, then
  // returns an invalid QVariant to signal the failure.
  xml.skipCurrentElement();
  return {};
}

QVariant ReadInt(FormXml& xml) {
  bool ok = false;
  // The whole text must parse as an int: "12px", an empty element or a value past the int range
  // gives an invalid QVariant.
  const int value = xml.readElementText().toInt(&ok);
  return ok ? QVariant(value) : QVariant();
}

QVariant ReadDouble(FormXml& xml) {
  bool ok = false;
  const double value = xml.readElementText().toDouble(&ok);
  return ok ? QVariant(value) : QVariant();
}

QVariant ReadBool(FormXml& xml) {
  const QString text = xml.readElementText();
  // Only the exact lowercase words are accepted; "True" or "1" is refused.
  if (text == u"true") return true;
  if (text == u"false") return false;
  return {};
}

QVariant ReadSize(FormXml& xml) {
  QSize size;
  bool ok = true;
  while (ok && xml.readNextStartElement()) {
    const bool width = xml.name() == "width"_L1;
    const bool height = xml.name() == "height"_L1;
    // A child other than width or height is skipped and stops the loop; a side the form leaves out
    // keeps QSize's default of -1.
    const QVariant v = width || height ? ReadInt(xml) : Unreadable(xml);
    ok = v.isValid();
    if (width) size.setWidth(v.toInt());
    if (height) size.setHeight(v.toInt());
  }
  // After a failed child, the rest of the size element is passed over, so the caller stands past
  // its end tag.
  if (!ok) return Unreadable(xml);
  return size;
}

bool ReadPolicy(const QString& key, QSizePolicy::Policy* policy) {
  bool ok = false;
  // The attribute text is looked up as a key of QSizePolicy::Policy, e.g. "Expanding"; ok stays
  // false for an unknown key.
  const int v = QMetaEnum::fromType<QSizePolicy::Policy>().keyToValue(key.toLatin1(), &ok);
  *policy = static_cast<QSizePolicy::Policy>(v);
  return ok;
}

// Like Designer's loader: a fresh policy, so the control type is the default one.
QVariant ReadSizePolicy(FormXml& xml) {
  QSizePolicy policy;
  QSizePolicy::Policy horizontal = QSizePolicy::Preferred;
  QSizePolicy::Policy vertical = QSizePolicy::Preferred;
  const bool hasHorizontal = xml.hasAttribute("hsizetype"_L1);
  const bool hasVertical = xml.hasAttribute("vsizetype"_L1);
  // Both attributes are optional, but no other may appear, and an unknown policy name fails the
  // whole value.
  bool ok = xml.attributesAre({"hsizetype"_L1, "vsizetype"_L1}) &&
            (!hasHorizontal || ReadPolicy(xml.attribute("hsizetype"_L1), &horizontal)) &&
            (!hasVertical || ReadPolicy(xml.attribute("vsizetype"_L1), &vertical));
  while (ok && xml.readNextStartElement()) {
    const bool horStretch = xml.name() == "horstretch"_L1;
    const bool verStretch = xml.name() == "verstretch"_L1;
    const QVariant v = horStretch || verStretch ? ReadInt(xml) : Unreadable(xml);
    ok = v.isValid();
    if (horStretch) policy.setHorizontalStretch(v.toInt());
    if (verStretch) policy.setVerticalStretch(v.toInt());
  }
  if (!ok) return Unreadable(xml);
  // Policies are set only after the stretch children are read, and only for an attribute the form
  // gave; a missing one keeps the fresh policy's default for that direction.
  if (hasHorizontal) policy.setHorizontalPolicy(horizontal);
  if (hasVertical) policy.setVerticalPolicy(vertical);
  return policy;
}

// Only the attributes the form names are set, so the others still follow the parent's font.
QVariant ReadFont(FormXml& xml) {
  QFont font;
  bool ok = true;
  while (ok && xml.readNextStartElement()) {
    if (xml.name() == "family"_L1) {
      font.setFamily(xml.readElementText());
    } else if (xml.name() == "pointsize"_L1) {
      const QVariant size = ReadInt(xml);
      ok = size.isValid();
      // A point size of zero or below is read but not applied, so the font's size stays unset.
      if (ok && size.toInt() > 0) font.setPointSize(size.toInt());
    } else if (xml.name() == "bold"_L1) {
      const QVariant bold = ReadBool(xml);
      ok = bold.isValid();
      font.setBold(bold.toBool());
    } else {
      Unreadable(xml);
      ok = false;
    }
  }
  if (!ok) return Unreadable(xml);
  return font;
}

QVariant ReadEnumOrSet(FormXml& xml, const QMetaObject* meta, const char* name, bool set) {
  const int index = meta->indexOfProperty(name);
  // Enums and sets are resolved through the target property's own enumerator, so a property that
  // is undeclared or not an enum makes the value unreadable.
  if (index < 0 || !meta->property(index).isEnumType()) return Unreadable(xml);
  const QMetaEnum enumeration = meta->property(index).enumerator();
  if (!set) return ReadEnumValue(xml, enumeration);
  bool ok = false;
  // A set is several keys joined by '|', e.g. "Qt::AlignLeft|Qt::AlignVCenter", combined into one
  // int.
  const int value = enumeration.keysToValue(xml.readElementText().toLatin1(), &ok);
  return ok ? QVariant(value) : QVariant();
}

}  // namespace

QVariant ReadEnumValue(FormXml& xml, const QMetaEnum& enumeration) {
  bool ok = false;
  // The text must be exactly one key of the enumeration; anything else gives an invalid QVariant.
  const int value = enumeration.keyToValue(xml.readElementText().toLatin1(), &ok);
  return ok ? QVariant(value) : QVariant();
}

QVariant ReadPropertyValue(FormXml& xml, const QMetaObject* meta, const char* name) {
  const QLatin1StringView kind = xml.name();
  if (kind == "string"_L1) return xml.readElementText();
  // A cstring becomes a QByteArray holding the text in UTF-8, not a QString.
  if (kind == "cstring"_L1) return xml.readElementText().toUtf8();
  if (kind == "number"_L1) return ReadInt(xml);
  if (kind == "double"_L1) return ReadDouble(xml);
  if (kind == "bool"_L1) return ReadBool(xml);
  if (kind == "enum"_L1) return ReadEnumOrSet(xml, meta, name, false);
  if (kind == "set"_L1) return ReadEnumOrSet(xml, meta, name, true);
  if (kind == "size"_L1) return ReadSize(xml);
  if (kind == "sizepolicy"_L1) return ReadSizePolicy(xml);
  if (kind == "font"_L1) return ReadFont(xml);
  // The text is taken as the file or resource name of the image; the QVariant is valid whether or
  // not the image loads.
  if (kind == "pixmap"_L1) return QPixmap(xml.readElementText());
  return Unreadable(xml);
}

QSpacerItem* ReadSpacer(FormXml& xml) {
  // Defaults for a spacer that names none of its properties: 0x0, expanding, horizontal.
  QSize size(0, 0);
  QSizePolicy::Policy sizeType = QSizePolicy::Expanding;
  bool vertical = false;
  bool ok = xml.attributesAre({"name"_L1});
  while (ok && xml.readNextStartElement()) {
    const QString name = xml.attribute("name"_L1);
    if (xml.name() != "property"_L1 || !xml.attributesAre({"name"_L1}) ||
        !xml.readNextStartElement()) {
      return nullptr;
    }
    QVariant v;
    if (name == "orientation"_L1 && xml.name() == "enum"_L1) {
      v = ReadEnumValue(xml, QMetaEnum::fromType<Qt::Orientation>());
      vertical = v.toInt() == Qt::Vertical;
    } else if (name == "sizeType"_L1 && xml.name() == "enum"_L1) {
      v = ReadEnumValue(xml, QMetaEnum::fromType<QSizePolicy::Policy>());
      sizeType = static_cast<QSizePolicy::Policy>(v.toInt());
    } else if (name == "sizeHint"_L1 && xml.name() == "size"_L1) {
      v = ReadSize(xml);
      size = v.toSize();
    }
    // Each property holds exactly one value element; an unknown property or a value of the wrong
    // kind leaves v invalid, which ends the spacer.
    ok = v.isValid() && !xml.readNextStartElement();
  }
  if (!ok) return nullptr;
  // The size type applies along the spacer's orientation and Minimum across it: a vertical Fixed
  // spacer with hint 20x40 becomes QSpacerItem(20, 40, Minimum, Fixed).
  return vertical ? new QSpacerItem(size.width(), size.height(), QSizePolicy::Minimum, sizeType)
                  : new QSpacerItem(size.width(), size.height(), sizeType, QSizePolicy::Minimum);
}

}  // namespace ui::detail
