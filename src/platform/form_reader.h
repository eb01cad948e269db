// Builds a panel's widgets straight from its Qt Designer form (.ui XML).
//
// The forms use a handful of widget classes, three layouts and a few kinds of property value.
// Reading just those avoids what Qt's general form loader adds to every start-up: a whole
// document model built first, and a scan for Designer plugins (one of which pulls in QML).
// The forms stay plain Designer files.
#pragma once

#include <QVariant>

#include "platform/form_xml.h"

class QIODevice;
class QSpacerItem;
class QWidget;

namespace ui::detail {

// The form's top widget (without a parent), or nullptr when the file is not well-formed or asks
// for a class, layout, attribute or value this reader does not know - a form is never built
// half right.
QWidget* ReadForm(QIODevice* device);

// Property values. Each reads the value element the reader stands on, through its end tag, and
// returns an invalid QVariant when the value cannot be read.

// The value of property `name` of an object of class `meta` (enums and sets are looked up in
// the property's own enumeration).
QVariant ReadPropertyValue(FormXml& xml, const QMetaObject* meta, const char* name);
// An enumeration value such as "Qt::Vertical" of the enumeration `enumeration`.
QVariant ReadEnumValue(FormXml& xml, const QMetaEnum& enumeration);
// A layout's spacer, read through its end tag; nullptr when it cannot be read.
QSpacerItem* ReadSpacer(FormXml& xml);

}  // namespace ui::detail
