/*
 * Makes a label behave as a link, with hover, focus, click and visited states. Attach captures the
 * fonts and turns on mouse tracking; until then the setters mostly just store their values. The
 * first mouse move starts a hover and its timer, and a leave event or a timer tick ends it. Mouse
 * and keyboard both end in Click, which opens the target if allowed, updates the visited state and
 * then tells the parent. Colours pass through one palette update that reads the current state.
 */
#include "support/ui/hyperlink.h"

#include "support/ui/web_links.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

// The number is assigned at run time, so handlers compare against it instead of using it as a case
// label.
const QEvent::Type WM_XHYPERLINK_CLICKED = static_cast<QEvent::Type>(QEvent::registerEventType());

namespace {

constexpr int kHoverPeriodMs = 100;

}  // namespace

HyperLink::HyperLink(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setTextFormat(Qt::PlainText);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setFocusPolicy(Qt::StrongFocus);
}

HyperLink::~HyperLink() {
  m_hoverTimer.stop();
}

void HyperLink::Attach() {
  // A second call does nothing, so the fonts are captured once.
  if (m_attached) return;
  m_attached = true;
  // Text and target stand in for each other: whichever is empty takes the other's value.
  if (m_target.isEmpty()) m_target = text();
  if (text().isEmpty() && !m_target.isEmpty()) setText(m_target);
  m_plainFont = font();
  m_underlinedFont = font();
  m_underlinedFont.setUnderline(true);
  // Needs both m_attached and the underlined font, which are set above.
  FitToText();
  setCursor(Qt::PointingHandCursor);
  setMouseTracking(true);
  // Any mode chosen before attaching is dropped here, so SetUnderline belongs after Attach.
  if (m_underline != -1) {
    setFont(m_plainFont);
    m_underline = -1;
  }
  ApplyTooltip();
  ApplyColour();
}

void HyperLink::SetURL(const QString& target) {
  m_target = target;
  if (!m_attached) return;
  FitToText();
  ApplyTooltip();
  update();
}

void HyperLink::SetColours(const QColor& normal, const QColor& visited, const QColor& hover) {
  m_linkColour = normal;
  m_visitedColour = visited;
  m_hoverColour = hover;
  if (m_attached) ApplyColour();
}

void HyperLink::SetUnderline(int mode) {
  // Compared with the old mode before it is overwritten. A mode other than 1 or -1 stays plain
  // even while hovered.
  if (mode != m_underline && m_attached) setFont(mode == 1 ? m_underlinedFont : m_plainFont);
  m_underline = mode;
}

void HyperLink::SetVisited(bool visited) {
  m_visited = visited;
  if (m_attached) ApplyColour();
}

void HyperLink::SetAutoSize(bool fit) {
  m_fitToText = fit;
  if (fit) FitToText();
}

void HyperLink::EnableURL(bool open) {
  m_opensTarget = open;
}

void HyperLink::SetNotifyParent(bool notify) {
  m_notifiesParent = notify;
}

void HyperLink::EnableTooltip(bool enable) {
  m_showsTooltip = enable;
  if (m_attached) ApplyTooltip();
}

void HyperLink::FitToText() {
  if (!m_attached || !m_fitToText) return;
  const QRect window = geometry();
  const int frameWidth = window.width() - contentsRect().width();
  const int frameHeight = window.height() - contentsRect().height();
  // Measured with the underlined font, whichever is in use, so the size stays the same when
  // hovering changes the font.
  const QFontMetrics metrics(m_underlinedFont);
  const int newWidth = metrics.horizontalAdvance(text()) + frameWidth;
  const int newHeight = metrics.height() + frameHeight;

  // Edges as right and bottom exclusive, so the arithmetic keeps an edge exactly.
  int left = window.x();
  int top = window.y();
  int right = left + window.width();
  int bottom = top + window.height();
  if (alignment() & Qt::AlignVCenter) {
    const int shrink = (bottom - top - newHeight) / 2;
    top += shrink;
    bottom -= shrink;
  } else {
    bottom = top + newHeight;
  }
  if (alignment() & Qt::AlignHCenter) {
    // Both edges move by half the surplus: from 10 to 310 with a new width of 90, shrink is (300 -
    // 90) / 2 = 105, giving 115 to 205. A text wider than the control makes shrink negative and
    // the control grows.
    const int shrink = (right - left - newWidth) / 2;
    left += shrink;
    right -= shrink;
  } else if (alignment() & Qt::AlignRight) {
    left = right - newWidth;
  } else {
    right = left + newWidth;
  }
  setGeometry(left, top, right - left, bottom - top);
}

QColor HyperLink::CurrentColour() const {
  // Hovering takes precedence over visited.
  if (m_hovering) return m_hoverColour;
  return m_visited ? m_visitedColour : m_linkColour;
}

void HyperLink::mouseMoveEvent(QMouseEvent* event) {
  // Further moves during a hover skip this, so they do not restart the timer.
  if (!m_hovering) {
    m_hovering = true;
    if (m_underline == -1) setFont(m_underlinedFont);
    ApplyColour();
    m_hoverTimer.start(kHoverPeriodMs, this);
  }
  QLabel::mouseMoveEvent(event);
}

void HyperLink::timerEvent(QTimerEvent* event) {
  if (event->timerId() != m_hoverTimer.timerId()) {
    QLabel::timerEvent(event);
    return;
  }
  if (!rect().contains(mapFromGlobal(QCursor::pos()))) EndHover();
}

// Leaving ends the hover at once; the timer covers a leave that never arrives.
void HyperLink::leaveEvent(QEvent* event) {
  // The timer, not m_hovering, tells whether a hover needs ending: Click clears the flag while the
  // timer still runs and the font may still be underlined.
  if (m_hoverTimer.isActive()) EndHover();
  QLabel::leaveEvent(event);
}

void HyperLink::EndHover() {
  m_hovering = false;
  m_hoverTimer.stop();
  if (m_underline != 1) setFont(m_plainFont);
  ApplyColour();
}

void HyperLink::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  // Releasing outside the label cancels the click.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) Click();
}

void HyperLink::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      Click();
      // Not passing the key on keeps Return from also pressing the dialog's default button.
      return;
    default:
      QLabel::keyPressEvent(event);  // Escape and the rest reach the dialog
  }
}

void HyperLink::paintEvent(QPaintEvent* event) {
  // The label is painted first so that the focus frame lies over it.
  QLabel::paintEvent(event);
  if (!hasFocus()) return;
  QStylePainter painter(this);
  QStyleOptionFocusRect frame;
  frame.initFrom(this);
  painter.drawPrimitive(QStyle::PE_FrameFocusRect, frame);
}

// The hover timer keeps running: it restores the font once the cursor has left.
void HyperLink::Click() {
  m_hovering = false;
  // Results above 32 count as success. A link that does not open its target gets 33, so it is
  // marked visited without a beep.
  const int result = m_opensTarget ? OpenLinkTarget(m_target, m_newWindow) : 33;
  m_visited = result > 32;
  if (!m_visited) QApplication::beep();
  ApplyColour();
  if (m_notifiesParent && parentWidget()) {
    // The id is the object name read as a number; a name that is not numeric gives 0. The event is
    // sent last, so the parent's handler sees the link's updated state.
    HyperLinkClickedEvent clicked(objectName().toInt());
    QCoreApplication::sendEvent(parentWidget(), &clicked);
  }
}

void HyperLink::ApplyColour() {
  QPalette colours = palette();
  // QLabel draws plain text in the WindowText role; the other palette roles are kept.
  colours.setColor(QPalette::WindowText, CurrentColour());
  setPalette(colours);
}

void HyperLink::ApplyTooltip() {
  setToolTip(m_showsTooltip ? m_target : QString());
}
