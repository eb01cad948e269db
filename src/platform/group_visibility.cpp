// Group boxes that come and go with the controls they hold.
#include <QGroupBox>
#include <algorithm>

#include "platform/loaded_panels.h"

namespace platform {

namespace {

// Hidden by the program, as opposed to not shown yet because its window never was.
bool HiddenOnPurpose(const QWidget* w) {
  return w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->testAttribute(Qt::WA_WState_Hidden);
}

// Nothing from `w` up to `group` (not included) is hidden on purpose.
bool ShownIn(const QWidget* w, const QWidget* group) {
  for (; w != nullptr && w != group; w = w->parentWidget()) {
    if (HiddenOnPurpose(w)) return false;
  }
  return w == group;
}

int Depth(const QWidget* w) {
  int depth = 0;
  for (; w != nullptr; w = w->parentWidget()) ++depth;
  return depth;
}

}  // namespace

int FitGroupsToControls(int panel) {
  detail::Panel* p = detail::FindPanel(panel);
  if (p == nullptr) return detail::kErrNoPanel;
  QList<QGroupBox*> groups = p->content->findChildren<QGroupBox*>();
  // Innermost first, so that a group hidden here counts as hidden in the groups around it.
  std::stable_sort(groups.begin(), groups.end(),
                   [](const QWidget* a, const QWidget* b) { return Depth(a) > Depth(b); });
  for (QGroupBox* group : groups) {
    bool holds = false;
    bool shown = false;
    for (const auto& [id, c] : p->controls) {
      if (c.widget.isNull() || !group->isAncestorOf(c.widget)) continue;
      holds = true;
      shown = ShownIn(c.widget, group);
      if (shown) break;
    }
    if (holds && shown == HiddenOnPurpose(group)) group->setVisible(shown);
  }
  return 0;
}

}  // namespace platform
