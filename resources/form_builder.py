"""Building blocks of the panel forms: Qt Designer XML for widgets and layouts, the controls
of the panels with their properties (objectName, texts, callback, accessible name), and a small
PNG writer for the logo. Used by make_forms.py."""

import struct
import xml.etree.ElementTree as ET
import zlib

# ---------------------------------------------------------------- XML helpers

_names = {}


def _auto(prefix):
    _names[prefix] = _names.get(prefix, 0) + 1
    return f"{prefix}_{_names[prefix]}"


def prop(el, name, kind, value, stdset=True):
    p = ET.SubElement(el, "property", name=name)
    if not stdset:
        p.set("stdset", "0")
    v = ET.SubElement(p, kind)
    if kind == "rect":
        for k, n in zip(("x", "y", "width", "height"), value):
            ET.SubElement(v, k).text = str(n)
    elif kind == "size":
        for k, n in zip(("width", "height"), value):
            ET.SubElement(v, k).text = str(n)
    elif kind == "font":
        for k, n in value.items():
            ET.SubElement(v, k).text = str(n)
    elif kind == "color":
        for k, n in zip(("red", "green", "blue"), value):
            ET.SubElement(v, k).text = str(n)
    elif kind == "bool":
        v.text = "true" if value else "false"
    else:
        v.text = str(value)
    return p


class W:
    """A widget to place in a layout."""

    def __init__(self, cls, name=None, **props):
        self.el = ET.Element("widget", {"class": cls, "name": name or _auto(cls.lower())})
        self.layout = None
        for k, v in props.items():
            self.set(k, v)

    def set(self, name, value, stdset=True):
        if isinstance(value, bool):
            prop(self.el, name, "bool", value, stdset)
        elif isinstance(value, int):
            prop(self.el, name, "number", value, stdset)
        elif isinstance(value, float):
            prop(self.el, name, "double", value, stdset)
        elif isinstance(value, tuple) and value[0] in ("enum", "set", "cstring", "pixmap", "size",
                                                       "font", "color"):
            prop(self.el, name, value[0], value[1], stdset)
        else:
            prop(self.el, name, "string", value, stdset)
        return self

    def dyn(self, name, value):
        return self.set(name, value, stdset=False)

    def with_layout(self, lay):
        self.el.append(lay.el)
        return self


class L:
    """A layout: vbox, hbox, grid or form."""

    def __init__(self, cls, margins=None, spacing=None):
        self.el = ET.Element("layout", {"class": cls, "name": _auto(cls.lower())})
        self.cls = cls
        if margins is not None:
            for side in ("leftMargin", "topMargin", "rightMargin", "bottomMargin"):
                prop(self.el, side, "number", margins)
        if spacing is not None:
            prop(self.el, "spacing", "number", spacing)

    def add(self, thing, row=None, col=None, rowspan=1, colspan=1, alignment=None):
        item = ET.SubElement(self.el, "item")
        if row is not None:
            item.set("row", str(row))
            item.set("column", str(col))
            if rowspan != 1:
                item.set("rowspan", str(rowspan))
            if colspan != 1:
                item.set("colspan", str(colspan))
        if alignment:
            item.set("alignment", alignment)
        if isinstance(thing, L):
            item.append(thing.el)
        elif isinstance(thing, W):
            item.append(thing.el)
        else:  # a spacer
            item.append(thing)
        return self

    def stretch(self, vertical=True):
        sp = ET.Element("spacer", name=_auto("spacer"))
        prop(sp, "orientation", "enum", "Qt::Vertical" if vertical else "Qt::Horizontal")
        prop(sp, "sizeHint", "size", (0, 0) if not vertical else (0, 0))
        return self.add(sp)


def VBox(*items, margins=None, spacing=None):
    lay = L("QVBoxLayout", margins, spacing)
    for i in items:
        if i == "stretch":
            lay.stretch(True)
        else:
            lay.add(i)
    return lay


def HBox(*items, margins=None, spacing=None):
    lay = L("QHBoxLayout", margins, spacing)
    for i in items:
        if i == "stretch":
            lay.stretch(False)
        else:
            lay.add(i)
    return lay


def write_form(path, root, title_class):
    ui = ET.Element("ui", version="4.0")
    ET.SubElement(ui, "class").text = title_class
    ui.append(root.el)
    cws = ET.SubElement(ui, "customwidgets")
    cw = ET.SubElement(cws, "customwidget")
    ET.SubElement(cw, "class").text = "OrvaneLamp"
    ET.SubElement(cw, "extends").text = "QWidget"
    ET.SubElement(cw, "header").text = "platform/widgets.h"
    ET.SubElement(ui, "resources")
    ET.SubElement(ui, "connections")
    ET.indent(ui, space=" ")
    with open(path, "wb") as f:
        f.write(b'<?xml version="1.0" encoding="UTF-8"?>\n')
        f.write(ET.tostring(ui, encoding="utf-8"))
        f.write(b"\n")


# ---------------------------------------------------------------- control builders

def fixed(w, min_width=None):
    """Keeps a control at its own width: the layouts give spare room to spacers, not to fields."""
    p = ET.SubElement(w.el, "property", name="sizePolicy")
    sp = ET.SubElement(p, "sizepolicy", hsizetype="Fixed", vsizetype="Fixed")
    ET.SubElement(sp, "horstretch").text = "0"
    ET.SubElement(sp, "verstretch").text = "0"
    if min_width:
        w.set("minimumSize", ("size", (min_width, 0)))
    return w


def exact_width(w, width):
    fixed(w, width)
    w.set("maximumSize", ("size", (width, 16777215)))
    return w


BOLD = ("font", {"bold": "true"})


def caption(text, name=None, bold=False):
    w = W("QLabel", name, text=text)
    w.set("accessibleName", text)
    if bold:
        w.set("font", BOLD)
    return w


def label_for(text, buddy):
    return W("QLabel", text=text).set("buddy", ("cstring", buddy))


def numeric(name, label, decimals=0, lo=0.0, hi=65535.0, unit="", indicator=False,
            callback=None, width=None, arrows=True):
    w = W("QDoubleSpinBox", name)
    w.set("accessibleName", label)
    w.set("alignment", ("set", "Qt::AlignRight|Qt::AlignVCenter"))
    if unit:
        w.set("suffix", " " + unit)
    if indicator:
        w.set("readOnly", True)
        w.set("focusPolicy", ("enum", "Qt::NoFocus"))
    if indicator or not arrows:
        w.set("buttonSymbols", ("enum", "QAbstractSpinBox::NoButtons"))
    w.dyn("precision", decimals)
    w.dyn("entryMin", float(lo))
    w.dyn("entryMax", float(hi))
    if callback:
        w.dyn("callback", callback)
    return fixed(w, width)


def string(name, label, callback=None, indicator=False, max_length=None, width=None):
    w = W("QLineEdit", name)
    w.set("accessibleName", label)
    if indicator:
        w.set("readOnly", True)
        w.set("focusPolicy", ("enum", "Qt::NoFocus"))
    if max_length:
        w.set("maxLength", max_length)
    if callback:
        w.dyn("callback", callback)
    return exact_width(w, width) if width else w


def toggle(name, label, off, on, callback=None):
    w = W("QPushButton", name, text=off, checkable=True)
    w.set("accessibleName", label)
    w.dyn("offText", off)
    w.dyn("onText", on)
    if callback:
        w.dyn("callback", callback)
    return fixed(w, TOGGLE_WIDTH)


TOGGLE_WIDTH = 80


def ring(name, label, items, callback=None, expand=False):
    w = W("QComboBox", name)
    w.set("accessibleName", label)
    for text, _ in items:
        it = ET.SubElement(w.el, "item")
        prop(it, "text", "string", text)
    w.dyn("itemValues", ",".join(str(v) for _, v in items))
    if callback:
        w.dyn("callback", callback)
    return w if expand else fixed(w)


def button(name, text, callback=None):
    w = W("QPushButton", name, text=text)
    w.set("accessibleName", text)
    if callback:
        w.dyn("callback", callback)
    return w


def lamp(name, text):
    w = W("OrvaneLamp", name, text=text)
    w.set("accessibleName", text)
    return w


ROW_HEIGHT = 20
TABLE_VISIBLE_ROWS = 8


def table(name, rows, label, decimals=0, callback=None, width=104):
    w = W("QTableWidget", name)
    w.set("accessibleName", label)
    w.set("rowCount", rows)
    w.set("columnCount", 1)
    w.dyn("precision", decimals)
    if callback:
        w.dyn("callback", callback)
    for attr, kind, value in (
        ("horizontalHeaderVisible", "bool", "false"),
        ("horizontalHeaderStretchLastSection", "bool", "true"),
        ("verticalHeaderDefaultSectionSize", "number", str(ROW_HEIGHT)),
        ("verticalHeaderMinimumSectionSize", "number", str(ROW_HEIGHT)),
    ):
        a = ET.SubElement(w.el, "attribute", name=attr)
        ET.SubElement(a, kind).text = value
    shown = min(rows, TABLE_VISIBLE_ROWS)
    height = shown * ROW_HEIGHT + 4
    w.set("minimumSize", ("size", (width, height)))
    w.set("maximumSize", ("size", (width, height)))
    w.set("selectionMode", ("enum", "QAbstractItemView::SingleSelection"))
    w.set("verticalScrollBarPolicy",
          ("enum", "Qt::ScrollBarAsNeeded" if rows > shown else "Qt::ScrollBarAlwaysOff"))
    w.set("horizontalScrollBarPolicy", ("enum", "Qt::ScrollBarAlwaysOff"))
    return w


def labelled_grid(pairs, columns=1, margins=None, stretch=True):
    """pairs: (label text or None, control W, buddy name) laid out label | control per column."""
    g = L("QGridLayout", margins, None)
    prop(g.el, "horizontalSpacing", "number", 8)
    prop(g.el, "verticalSpacing", "number", 4)
    per_col = (len(pairs) + columns - 1) // columns
    for i, (text, ctl) in enumerate(pairs):
        r, c = i % per_col, i // per_col
        if text is None:
            g.add(ctl, r, 2 * c, 1, 2)
        else:
            name = ctl.el.get("name")
            g.add(label_for(text, name), r, 2 * c)
            g.add(ctl, r, 2 * c + 1)
    if not stretch:
        return g
    return HBox(g, "stretch", spacing=0)


def group(title, layout):
    return W("QGroupBox", title=title).with_layout(layout)


def framed(caption_widget, *content):
    box = W("QFrame")
    box.set("frameShape", ("enum", "QFrame::StyledPanel"))
    lay = VBox(caption_widget, *content, margins=6, spacing=4)
    return box.with_layout(lay)



# ---------------------------------------------------------------- pictures

def png(width, height, pixel):
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw.extend(pixel(x, y))

    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0,
                                                                0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))
