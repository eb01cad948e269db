// The panel table and the callbacks the forms may name.
#include <QString>
#include <map>
#include <string>

#include "platform/loaded_panels.h"

namespace platform {
namespace detail {

namespace {
// The table is created on its first call, so a registration made from any file, even before main,
// finds it already constructed.
std::map<std::string, CtrlCallback>& CtrlCallbacks() {
  static std::map<std::string, CtrlCallback> table;
  return table;
}
std::map<std::string, PanelCallback>& PanelCallbacks() {
  static std::map<std::string, PanelCallback> table;
  return table;
}
}  // namespace

// Each panel is owned through a unique_ptr keyed by its handle, so erasing an entry destroys that
// panel.
std::map<int, std::unique_ptr<Panel>>& Panels() {
  static std::map<int, std::unique_ptr<Panel>> panels;
  return panels;
}

Panel* FindPanel(int handle) {
  const auto it = Panels().find(handle);
  return it == Panels().end() ? nullptr : it->second.get();
}

// A control whose widget reports null counts as absent, so callers never receive a control without
// a widget to act on.
Control* FindControl(int panel, int control) {
  Panel* p = FindPanel(panel);
  if (p == nullptr) return nullptr;
  const auto it = p->controls.find(control);
  if (it == p->controls.end() || it->second.widget.isNull()) return nullptr;
  return &it->second;
}

// A control of a different kind yields nullptr, which is what lets callers cast its widget to one
// concrete class.
Control* FindControl(int panel, int control, screen::Kind kind) {
  Control* c = FindControl(panel, control);
  return c != nullptr && c->kind == kind ? c : nullptr;
}

// The result alone cannot tell a missing name from a registered one, since both would be nullptr,
// so presence is reported through `found`.
CtrlCallback LookUpCtrlCallback(const QString& name, bool* found) {
  const auto it = CtrlCallbacks().find(name.toStdString());
  *found = it != CtrlCallbacks().end();
  return *found ? it->second : nullptr;
}

PanelCallback LookUpPanelCallback(const QString& name, bool* found) {
  const auto it = PanelCallbacks().find(name.toStdString());
  *found = it != PanelCallbacks().end();
  return *found ? it->second : nullptr;
}

}  // namespace detail

// Registering nullptr withdraws a name, so that forms naming it fail to load again.
void RegisterCtrlCallback(const std::string& name, CtrlCallback fn) {
  // A null function erases the name rather than storing nullptr, so a later lookup reports the
  // name as not found.
  if (fn == nullptr) {
    detail::CtrlCallbacks().erase(name);
  } else {
    // operator[] overwrites an earlier registration under the same name, so the last one wins.
    detail::CtrlCallbacks()[name] = fn;
  }
}

void RegisterPanelCallback(const std::string& name, PanelCallback fn) {
  if (fn == nullptr) {
    detail::PanelCallbacks().erase(name);
  } else {
    detail::PanelCallbacks()[name] = fn;
  }
}

}  // namespace platform
