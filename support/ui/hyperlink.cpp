#include "support/ui/hyperlink.h"

#include "support/ui/web_links.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QMouseEvent>

const QEvent::Type WM_XHYPERLINK_CLICKED = static_cast<QEvent::Type>(QEvent::registerEventType());

namespace {

constexpr int kHoverPeriodMs = 100;

}  // namespace

HyperLink::HyperLink(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setTextFormat(Qt::PlainText);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

HyperLink::~HyperLink() {
  m_hoverTimer.stop();
}

void HyperLink::Attach() {
  if (m_bAttached) return;
  m_bAttached = true;
  if (m_strURL.isEmpty()) m_strURL = text();
  if (text().isEmpty() && !m_strURL.isEmpty()) setText(m_strURL);
  m_StdFont = font();
  m_UnderlineFont = font();
  m_UnderlineFont.setUnderline(true);
  FitToText();
  setCursor(Qt::PointingHandCursor);
  setMouseTracking(true);
  if (m_nUnderline != -1) {
    setFont(m_StdFont);
    m_nUnderline = -1;
  }
  ApplyTooltip();
  ApplyColour();
}

void HyperLink::SetURL(const QString& target) {
  m_strURL = target;
  if (!m_bAttached) return;
  FitToText();
  ApplyTooltip();
  update();
}

void HyperLink::SetColours(const QColor& normal, const QColor& visited, const QColor& hover) {
  m_crLinkColour = normal;
  m_crVisitedColour = visited;
  m_crHoverColour = hover;
  if (m_bAttached) ApplyColour();
}

void HyperLink::SetUnderline(int mode) {
  if (mode != m_nUnderline && m_bAttached) setFont(mode == 1 ? m_UnderlineFont : m_StdFont);
  m_nUnderline = mode;
}

void HyperLink::SetVisited(bool visited) {
  m_bVisited = visited;
  if (m_bAttached) ApplyColour();
}

void HyperLink::SetAutoSize(bool fit) {
  m_bAdjustToFit = fit;
  if (fit) FitToText();
}

void HyperLink::EnableURL(bool open) {
  m_bIsURLEnabled = open;
}

void HyperLink::SetNotifyParent(bool notify) {
  m_bNotifyParent = notify;
}

void HyperLink::EnableTooltip(bool enable) {
  m_bToolTip = enable;
  if (m_bAttached) ApplyTooltip();
}

void HyperLink::FitToText() {
  if (!m_bAttached || !m_bAdjustToFit) return;
  const QRect window = geometry();
  const int frameWidth = window.width() - contentsRect().width();
  const int frameHeight = window.height() - contentsRect().height();
  const QFontMetrics metrics(m_UnderlineFont);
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
  if (m_bHovering) return m_crHoverColour;
  return m_bVisited ? m_crVisitedColour : m_crLinkColour;
}

void HyperLink::mouseMoveEvent(QMouseEvent* event) {
  if (!m_bHovering) {
    m_bHovering = true;
    if (m_nUnderline == -1) setFont(m_UnderlineFont);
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
  if (m_hoverTimer.isActive()) EndHover();
  QLabel::leaveEvent(event);
}

void HyperLink::EndHover() {
  m_bHovering = false;
  m_hoverTimer.stop();
  if (m_nUnderline != 1) setFont(m_StdFont);
  ApplyColour();
}

void HyperLink::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) Click();
}

// The hover timer keeps running: it restores the font once the cursor has left.
void HyperLink::Click() {
  m_bHovering = false;
  const int result = m_bIsURLEnabled ? OpenLinkTarget(m_strURL, m_bNewWindow) : 33;
  m_bVisited = result > 32;
  if (!m_bVisited) QApplication::beep();
  ApplyColour();
  if (m_bNotifyParent && parentWidget()) {
    HyperLinkClickedEvent clicked(objectName().toInt());
    QCoreApplication::sendEvent(parentWidget(), &clicked);
  }
}

void HyperLink::ApplyColour() {
  QPalette colours = palette();
  colours.setColor(QPalette::WindowText, CurrentColour());
  setPalette(colours);
}

void HyperLink::ApplyTooltip() {
  setToolTip(m_bToolTip ? m_strURL : QString());
}
