// Counts the events of one type that reach what it watches: one object, or every object when it
// watches the application. It stops watching when it goes.
#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>

namespace testing_support {

class EventCounter : public QObject {
 public:
  EventCounter(QObject* watched, QEvent::Type type) : watched_(watched), type_(type) {
    watched->installEventFilter(this);
  }
  ~EventCounter() override {
    if (watched_ != nullptr) watched_->removeEventFilter(this);
  }
  EventCounter(const EventCounter&) = delete;
  EventCounter& operator=(const EventCounter&) = delete;

  int count() const { return count_; }
  void reset() { count_ = 0; }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == type_) ++count_;
    return false;
  }

 private:
  QPointer<QObject> watched_;
  QEvent::Type type_;
  int count_ = 0;
};

}  // namespace testing_support
