// Property values of the forms: the value elements of the Designer format that the forms use.
#include <QFont>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QPixmap>
#include <QSize>
#include <QSizePolicy>

#include "platform/form_reader.h"

namespace ui::detail {

namespace {

// Skips the rest of an element that cannot be read.
QVariant Unreadable(QXmlStreamReader& xml) {
  xml.skipCurrentElement();
  return {};
}

QVariant ReadInt(QXmlStreamReader& xml) {
  bool ok = false;
  const int value = xml.readElementText().toInt(&ok);
  return ok ? QVariant(value) : QVariant();
}

QVariant ReadDouble(QXmlStreamReader& xml) {
  bool ok = false;
  const double value = xml.readElementText().toDouble(&ok);
  return ok ? QVariant(value) : QVariant();
}

QVariant ReadBool(QXmlStreamReader& xml) {
  const QString text = xml.readElementText();
  if (text == u"true") return true;
  if (text == u"false") return false;
  return {};
}

QVariant ReadSize(QXmlStreamReader& xml) {
  QSize size;
  bool ok = true;
  while (ok && xml.readNextStartElement()) {
    const bool width = xml.name() == u"width";
    const bool height = xml.name() == u"height";
    const QVariant v = width || height ? ReadInt(xml) : Unreadable(xml);
    ok = v.isValid();
    if (width) size.setWidth(v.toInt());
    if (height) size.setHeight(v.toInt());
  }
  if (!ok) return Unreadable(xml);
  return size;
}

bool ReadPolicy(const QStringView key, QSizePolicy::Policy* policy) {
  bool ok = false;
  const int v = QMetaEnum::fromType<QSizePolicy::Policy>().keyToValue(key.toLatin1(), &ok);
  *policy = static_cast<QSizePolicy::Policy>(v);
  return ok;
}

// Like Designer's loader: a fresh policy, so the control type is the default one.
QVariant ReadSizePolicy(QXmlStreamReader& xml) {
  QSizePolicy policy;
  QSizePolicy::Policy horizontal = QSizePolicy::Preferred;
  QSizePolicy::Policy vertical = QSizePolicy::Preferred;
  const QXmlStreamAttributes attributes = xml.attributes();
  const bool hasHorizontal = attributes.hasAttribute(QLatin1StringView("hsizetype"));
  const bool hasVertical = attributes.hasAttribute(QLatin1StringView("vsizetype"));
  bool ok =
      (!hasHorizontal ||
       ReadPolicy(attributes.value(QLatin1StringView("hsizetype")), &horizontal)) &&
      (!hasVertical || ReadPolicy(attributes.value(QLatin1StringView("vsizetype")), &vertical));
  while (ok && xml.readNextStartElement()) {
    const bool horStretch = xml.name() == u"horstretch";
    const bool verStretch = xml.name() == u"verstretch";
    const QVariant v = horStretch || verStretch ? ReadInt(xml) : Unreadable(xml);
    ok = v.isValid();
    if (horStretch) policy.setHorizontalStretch(v.toInt());
    if (verStretch) policy.setVerticalStretch(v.toInt());
  }
  if (!ok) return Unreadable(xml);
  if (hasHorizontal) policy.setHorizontalPolicy(horizontal);
  if (hasVertical) policy.setVerticalPolicy(vertical);
  return policy;
}

// Only the attributes the form names are set, so the others still follow the parent's font.
QVariant ReadFont(QXmlStreamReader& xml) {
  QFont font;
  bool ok = true;
  while (ok && xml.readNextStartElement()) {
    if (xml.name() == u"family") {
      font.setFamily(xml.readElementText());
    } else if (xml.name() == u"pointsize") {
      const QVariant size = ReadInt(xml);
      ok = size.isValid();
      if (ok && size.toInt() > 0) font.setPointSize(size.toInt());
    } else if (xml.name() == u"bold") {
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

QVariant ReadEnumOrSet(QXmlStreamReader& xml, const QMetaObject* meta, const char* name, bool set) {
  const int index = meta->indexOfProperty(name);
  if (index < 0 || !meta->property(index).isEnumType()) return Unreadable(xml);
  const QMetaEnum enumeration = meta->property(index).enumerator();
  if (!set) return ReadEnumValue(xml, enumeration);
  bool ok = false;
  const int value = enumeration.keysToValue(xml.readElementText().toLatin1(), &ok);
  return ok ? QVariant(value) : QVariant();
}

}  // namespace

QVariant ReadEnumValue(QXmlStreamReader& xml, const QMetaEnum& enumeration) {
  bool ok = false;
  const int value = enumeration.keyToValue(xml.readElementText().toLatin1(), &ok);
  return ok ? QVariant(value) : QVariant();
}

QVariant ReadPropertyValue(QXmlStreamReader& xml, const QMetaObject* meta, const char* name) {
  const QStringView kind = xml.name();
  if (kind == u"string") return xml.readElementText();
  if (kind == u"cstring") return xml.readElementText().toUtf8();
  if (kind == u"number") return ReadInt(xml);
  if (kind == u"double") return ReadDouble(xml);
  if (kind == u"bool") return ReadBool(xml);
  if (kind == u"enum") return ReadEnumOrSet(xml, meta, name, false);
  if (kind == u"set") return ReadEnumOrSet(xml, meta, name, true);
  if (kind == u"size") return ReadSize(xml);
  if (kind == u"sizepolicy") return ReadSizePolicy(xml);
  if (kind == u"font") return ReadFont(xml);
  if (kind == u"pixmap") return QPixmap(xml.readElementText());
  return Unreadable(xml);
}

}  // namespace ui::detail
