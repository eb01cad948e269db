#include "platform/panel_frames.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QWindow>
#include <vector>

#include "platform/modal_notices.h"
#include "platform/start_up.h"
#include "platform/widgets.h"

namespace platform {
namespace detail {

namespace {

// The close box of a panel window asks the program (EVENT_CLOSE); the window stays open, since
// only the program decides to quit.
class CloseBox : public QObject {
 public:
  CloseBox(int handle, QObject* parent) : QObject(parent), handle_(handle) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::Close || discarding_) return false;
    event->ignore();
    Panel* p = FindPanel(handle_);
    if (p != nullptr && p->callback != nullptr) p->callback(handle_, EVENT_CLOSE, nullptr, 0, 0);
    return true;
  }

 public:
  static bool discarding_;

 private:
  int handle_;
};

bool CloseBox::discarding_ = false;

// Runs a top-level panel's after-first-paint calls, then gives the windows the program's icon,
// which holds up neither. The filter handles the window's first expose itself: that paints the
// window and flushes the picture to the screen, and the calls then run before the event loop
// dispatches anything else (an input event, a timer tick).
class FirstPaint : public QObject {
 public:
  FirstPaint(int handle, QWindow* window) : QObject(window), handle_(handle) {
    window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* window = static_cast<QWindow*>(watched);
    if (event->type() != QEvent::Expose || !window->isExposed()) return false;
    window->removeEventFilter(this);
    static_cast<QObject*>(window)->event(event);
    RunAfterFirstPaint();
    deleteLater();
    return true;
  }

 private:
  void RunAfterFirstPaint() const {
    Panel* p = FindPanel(handle_);
    if (p == nullptr) return;
    p->painted = true;
    const std::vector<void (*)()> calls = std::move(p->afterFirstPaint);
    p->afterFirstPaint.clear();
    for (void (*call)() : calls) call();
    GiveProgramIcon();
  }

  int handle_;
};

void AwaitFirstPaint(Panel& p) {
  if (p.painted || p.awaitingPaint || p.frame->windowHandle() == nullptr) return;
  p.awaitingPaint = true;
  new FirstPaint(p.handle, p.frame->windowHandle());
}

// Only the page in front asks for room: the others are ignored by the window's size hint, so a
// window is as large as what it shows.
void ShowPage(Panel& parent, QWidget* page) {
  for (int i = 0; i < parent.children->count(); ++i) {
    QWidget* w = parent.children->widget(i);
    const QSizePolicy::Policy policy = w == page ? QSizePolicy::Preferred : QSizePolicy::Ignored;
    w->setSizePolicy(policy, policy);
  }
  parent.children->setCurrentWidget(page);
}

// A form keeps a bar of its own in view (PARAM's field search) by giving it the property
// stayInView: the bar then stands above the scrolled part, with the form's margins, so that what
// it shows stays in sight wherever the form is scrolled to.
QWidget* StayInViewBar(QWidget& content) {
  for (QWidget* w : content.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (w->property("stayInView").toBool()) return w;
  }
  return nullptr;
}

// Moved before the form joins the window, the bar also comes first in the keyboard's order, as it
// comes first on the screen.
QWidget* BarAboveScroll(QWidget& bar, QWidget& content, QWidget& scroll) {
  auto* column = new QWidget;
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* barRow = new QHBoxLayout;
  if (content.layout() != nullptr) {
    const QMargins form = content.layout()->contentsMargins();
    barRow->setContentsMargins(form.left(), form.top(), form.right(), 0);
  }
  barRow->addWidget(&bar);
  layout->addLayout(barRow);
  layout->addWidget(&scroll, 1);
  return column;
}

void AddChildHost(Panel& parent) {
  auto* host = new QWidget;
  parent.children = new QStackedLayout(host);
  parent.emptyPage = new QWidget;
  parent.children->addWidget(parent.emptyPage);
  host->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  KeepModalNoticesOut(*host);
  auto* row = static_cast<QHBoxLayout*>(parent.frame->layout());
  row->addWidget(host, 1);
  // Shown now, not later from the event queue: a hidden host would ask for no room when the
  // window grows for the first child panel shown.
  host->show();
  // The parent's own controls keep their width; the children take what is left.
  parent.scroll->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Expanding);
}

// Room the window manager's frame and title bar take around a window, which a window's size
// does not include and which is unknown before the window is shown.
constexpr QSize kWindowDecoration(16, 40);

// What a top-level window's content asks for, within the screen.
QSize WantedSize(Panel& p) {
  // Size hints depend on the style's metrics, which hidden views only get when polished.
  p.frame->ensurePolished();
  SettleLayout();
  QSize want = p.frame->sizeHint();
  const QScreen* screen = p.frame->screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen != nullptr) {
    want = want.boundedTo(screen->availableGeometry().size() - kWindowDecoration);
  }
  return want;
}

// Opens a top-level window as large as its content wants.
void SizeWindow(Panel& p) {
  if (p.sizedOnce) return;
  p.sizedOnce = true;
  p.frame->resize(WantedSize(p));
}

// A window grows to show a child panel whole where the screen has room; it never shrinks, so
// a size the operator chose stays.
void GrowWindow(Panel& top) {
  if (!top.sizedOnce) return;
  const QSize now = top.frame->size();
  const QSize want = now.expandedTo(WantedSize(top));
  if (want != now) top.frame->resize(want);
}

}  // namespace

// A child view is as tall as its parent's window, so the window changes height by as much as
// the view has to.
int SetViewHeight(Panel& p, int height) {
  Panel* top = &p;
  while (top->parent != 0) {
    top = FindPanel(top->parent);
    if (top == nullptr) return kErrNoPanel;
  }
  QWidget* window = top->frame;
  const int delta = height - p.scroll->viewport()->height();
  window->resize(window->width(), window->height() + delta);
  SettleLayout();
  return p.scroll->viewport()->height() == height ? 0 : kErrBadArgument;
}

void SettleLayout() {
  // A layout pass can post the next one (a form's new size changes its scroll area's range).
  constexpr int kPasses = 3;
  for (int i = 0; i < kPasses; ++i)
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

void BuildFrame(Panel& panel, Panel* parent) {
  panel.frame = new QWidget;
  auto* row = new QHBoxLayout(panel.frame);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  panel.scroll = new PanelScroll;
  QWidget* bar = StayInViewBar(*panel.content);
  if (bar != nullptr) {
    row->addWidget(BarAboveScroll(*bar, *panel.content, *panel.scroll));
  } else {
    row->addWidget(panel.scroll);
  }
  panel.scroll->setWidget(panel.content);
  if (parent == nullptr) {
    panel.frame->setWindowTitle(panel.title);
    panel.frame->installEventFilter(new CloseBox(panel.handle, panel.frame));
    return;
  }
  if (parent->children == nullptr) AddChildHost(*parent);
  parent->children->addWidget(panel.frame);
  ShowPage(*parent, parent->emptyPage);
}

void DiscardPanel(int handle) {
  CloseBox::discarding_ = true;
  auto& panels = Panels();
  const auto it = panels.find(handle);
  // Children live inside their parent's window, so deleting the window deletes them too.
  if (it != panels.end() && !it->second->frame.isNull()) delete it->second->frame.data();
  std::erase_if(panels, [handle](const auto& entry) {
    return entry.first == handle || entry.second->parent == handle;
  });
  CloseBox::discarding_ = false;
}

void DiscardAllPanels() {
  std::vector<int> topLevel;
  for (const auto& [handle, panel] : Panels()) {
    if (panel->parent == 0) topLevel.push_back(handle);
  }
  for (const int handle : topLevel) DiscardPanel(handle);
  Panels().clear();  // panels inside children, gone with their windows
}

}  // namespace detail

using detail::FindPanel;
using detail::Panel;

int DisplayPanel(int panel) {
  Panel* p = FindPanel(panel);
  if (p == nullptr) return detail::kErrNoPanel;
  if (p->parent != 0) {
    Panel* parent = FindPanel(p->parent);
    if (parent == nullptr) return detail::kErrNoPanel;
    detail::ShowPage(*parent, p->frame);
    if (parent->parent == 0) detail::GrowWindow(*parent);
    return 0;
  }
  detail::SizeWindow(*p);
  p->frame->show();
  p->frame->raise();
  p->frame->activateWindow();
  detail::AwaitFirstPaint(*p);
  return 0;
}

int CallAfterFirstPaint(int panel, void (*fn)()) {
  Panel* p = FindPanel(panel);
  if (p == nullptr) return detail::kErrNoPanel;
  if (p->parent != 0 || fn == nullptr) return detail::kErrBadArgument;
  if (p->painted) {
    fn();
  } else {
    p->afterFirstPaint.push_back(fn);
  }
  return 0;
}

int HidePanel(int panel) {
  Panel* p = FindPanel(panel);
  if (p == nullptr) return detail::kErrNoPanel;
  if (p->parent != 0) {
    Panel* parent = FindPanel(p->parent);
    if (parent == nullptr) return detail::kErrNoPanel;
    if (parent->children->currentWidget() == p->frame) detail::ShowPage(*parent, parent->emptyPage);
    return 0;
  }
  p->frame->hide();
  return 0;
}

int SetPanelAttribute(int panel, int attr, int value) {
  Panel* p = FindPanel(panel);
  if (p == nullptr) return detail::kErrNoPanel;
  switch (attr) {
    case ATTR_VSCROLL_OFFSET:
      if (value < 0) return detail::kErrBadArgument;
      detail::SettleLayout();
      p->scroll->verticalScrollBar()->setValue(value);
      return 0;
    case ATTR_HEIGHT:
      return value > 0 ? detail::SetViewHeight(*p, value) : detail::kErrBadArgument;
    default:
      return detail::kErrBadArgument;
  }
}

int SetPanelAttribute(int panel, int attr, const char* value) {
  Panel* p = FindPanel(panel);
  if (p == nullptr) return detail::kErrNoPanel;
  if (attr != ATTR_TITLE || value == nullptr) return detail::kErrBadArgument;
  p->title = QString::fromUtf8(value);
  if (p->parent == 0) p->frame->setWindowTitle(p->title);
  return 0;
}

int GetPanelAttribute(int panel, int attr, int* value) {
  Panel* p = FindPanel(panel);
  if (p == nullptr) return detail::kErrNoPanel;
  if (value == nullptr) return detail::kErrBadArgument;
  detail::SettleLayout();
  switch (attr) {
    case ATTR_VSCROLL_OFFSET:
      *value = p->scroll->verticalScrollBar()->value();
      return 0;
    case ATTR_HEIGHT:
      *value = p->scroll->viewport()->height();
      return 0;
    default:
      return detail::kErrBadArgument;
  }
}

int GetPanelAttribute(int panel, int attr, char* value, std::size_t size) {
  Panel* p = FindPanel(panel);
  if (p == nullptr) return detail::kErrNoPanel;
  if (attr != ATTR_TITLE || value == nullptr || size == 0) return detail::kErrBadArgument;
  const QByteArray bytes = p->title.toUtf8();
  const std::size_t n = std::min<std::size_t>(bytes.size(), size - 1);
  std::copy_n(bytes.constData(), n, value);
  value[n] = '\0';
  return 0;
}

}  // namespace platform
