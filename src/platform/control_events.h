// Turns the operator's actions on a panel's controls into the program's callback events.
#pragma once

#include <QEvent>
#include <QHash>
#include <QObject>

#include "platform/loaded_panels.h"

namespace platform::detail {

class ControlEvents : public QObject {
 public:
  ControlEvents(Panel& panel, QObject* parent);
  // Connects the signals of one control and watches its widget and every widget inside it.
  void attach(Control& c);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  static bool Concerns(QEvent::Type type);
  void connectCommit(Control& c);
  void refuseChangesWhileDimmed(Control& c);
  template <typename Widget, typename Signal, typename PutBack>
  void putBackWhileDimmed(const Control& c, Signal changed, PutBack putBack);
  void commitNumeric(int id);
  void commitString(int id);
  bool rightButton(Control& c, QEvent* event);
  bool stringKey(Control& c, QEvent* event);
  bool swallowWhileDimmed(Control& c, QEvent* event);
  int fire(Control& c, int event, int data1 = 0, int data2 = 0);

  Panel& panel_;
  QHash<QObject*, int> owners_;  // watched widget -> control id
};

// Calls the callback of a control (no-op when it has none).
int FireControl(const Panel& panel, const Control& c, int event, int data1, int data2);

}  // namespace platform::detail
