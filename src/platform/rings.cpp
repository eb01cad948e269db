// Ring controls: combo boxes whose items carry integer values.
#include <QComboBox>
#include <QSignalBlocker>
#include <algorithm>
#include <cstring>

#include "platform/loaded_panels.h"

namespace platform {

using detail::FindControl;
using screen::Kind;

namespace {

// The static_cast relies on FindControl having already checked that the control is a ring.
QComboBox* Ring(int panel, int control) {
  detail::Control* c = FindControl(panel, control, Kind::Ring);
  return c == nullptr ? nullptr : static_cast<QComboBox*>(c->widget.data());
}

// After every change the program makes, the item it leaves selected is the one a dimmed ring
// keeps.
void RememberSelection(int panel, int control) {
  // After ClearListCtrl the combo box is empty, so its currentIndex, and with it lastIndex, is -1.
  detail::Control* c = FindControl(panel, control, Kind::Ring);
  if (c != nullptr) c->lastIndex = static_cast<QComboBox*>(c->widget.data())->currentIndex();
}

}  // namespace

int ClearListCtrl(int panel, int control) {
  QComboBox* ring = Ring(panel, control);
  if (ring == nullptr) return detail::kErrNoControl;
  // Signals stay blocked until return, so changes made by the program emit no index-change signal
  // and run no callback.
  const QSignalBlocker block(ring);
  ring->clear();
  RememberSelection(panel, control);
  return 0;
}

int InsertListItem(int panel, int control, int index, const char* label, int value) {
  QComboBox* ring = Ring(panel, control);
  if (ring == nullptr) return detail::kErrNoControl;
  // Both -1 and count append: with 3 items, the accepted indices are -1 and 0 through 3.
  if (label == nullptr || index < -1 || index > ring->count()) return detail::kErrBadArgument;
  const QSignalBlocker block(ring);
  // The value is stored as the item's data, which GetValueFromIndex reads back with toInt.
  ring->insertItem(index < 0 ? ring->count() : index, QString::fromUtf8(label), value);
  RememberSelection(panel, control);
  return 0;
}

int DeleteListItem(int panel, int control, int index, int count) {
  QComboBox* ring = Ring(panel, control);
  if (ring == nullptr) return detail::kErrNoControl;
  if (index < 0 || index >= ring->count() || count < -1) return detail::kErrBadArgument;
  // A count of -1 runs to the end; otherwise the end is clamped. With 5 items, index 3 and count
  // 10, last is 5, so items 4 and 3 go. A count of 0 removes nothing.
  const int last = count < 0 ? ring->count() : std::min(ring->count(), index + count);
  const QSignalBlocker block(ring);
  // Removing from the back keeps the indices still to be removed valid.
  for (int i = last - 1; i >= index; --i) ring->removeItem(i);
  RememberSelection(panel, control);
  return 0;
}

int GetNumListItems(int panel, int control, int* count) {
  QComboBox* ring = Ring(panel, control);
  if (ring == nullptr) return detail::kErrNoControl;
  if (count == nullptr) return detail::kErrBadArgument;
  *count = ring->count();
  return 0;
}

int GetCtrlIndex(int panel, int control, int* index) {
  QComboBox* ring = Ring(panel, control);
  if (ring == nullptr) return detail::kErrNoControl;
  if (index == nullptr) return detail::kErrBadArgument;
  *index = ring->currentIndex();
  return 0;
}

int SetCtrlIndex(int panel, int control, int index) {
  QComboBox* ring = Ring(panel, control);
  if (ring == nullptr) return detail::kErrNoControl;
  if (index < 0 || index >= ring->count()) return detail::kErrBadArgument;
  const QSignalBlocker block(ring);
  ring->setCurrentIndex(index);
  RememberSelection(panel, control);
  return 0;
}

int GetValueFromIndex(int panel, int control, int index, int* value) {
  QComboBox* ring = Ring(panel, control);
  if (ring == nullptr) return detail::kErrNoControl;
  if (value == nullptr || index < 0 || index >= ring->count()) return detail::kErrBadArgument;
  *value = ring->itemData(index).toInt();
  return 0;
}

int GetLabelFromIndex(int panel, int control, int index, char* label, std::size_t size) {
  QComboBox* ring = Ring(panel, control);
  if (ring == nullptr) return detail::kErrNoControl;
  if (label == nullptr || size == 0 || index < 0 || index >= ring->count()) {
    return detail::kErrBadArgument;
  }
  const QByteArray bytes = ring->itemText(index).toUtf8();
  // The copy stops at size - 1 bytes to leave room for the terminator: with size 4, "Alpha" is
  // written as "Alp".
  const std::size_t n = std::min<std::size_t>(bytes.size(), size - 1);
  std::memcpy(label, bytes.constData(), n);
  label[n] = '\0';
  return 0;
}

}  // namespace platform
