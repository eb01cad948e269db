/*
 * Installs on a host widget a filter that swallows the two modal-window notices, so they stop at
 * the host itself.
 */
#include "platform/modal_notices.h"

#include <QEvent>
#include <QObject>

namespace platform::detail {

namespace {

class ModalNoticeStop : public QObject {
 public:
  explicit ModalNoticeStop(QObject* parent) : QObject(parent) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    // Returning true drops only these two event types; every other event reaches the host
    // unchanged.
    return event->type() == QEvent::WindowBlocked || event->type() == QEvent::WindowUnblocked;
  }
};

}  // namespace

void KeepModalNoticesOut(QWidget& host) {
  // The filter is parented to the host, so it is deleted along with it.
  host.installEventFilter(new ModalNoticeStop(&host));
}

}  // namespace platform::detail
