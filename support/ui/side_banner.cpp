#include "support/ui/side_banner.h"

#include <QPainter>
#include <QPen>

namespace {

constexpr int kBannerId = 65520;

int Mix(int start, int end, double share) {
  return static_cast<int>(start * (1.0 - share) + end * share);  // truncated, as a cast does
}

}  // namespace

SideBanner::SideBanner() {
  // "Tahoma Bold" is a face with a style; asking for the family in bold gives the same.
  m_titleFont = QFont(QStringLiteral("Tahoma"));
  m_titleFont.setPointSizeF(11);
  m_titleFont.setBold(true);
  m_captionFont = QFont(QStringLiteral("Tahoma"));
  m_captionFont.setPointSizeF(8.5);
  // Every pixel is painted each time; nothing needs erasing first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(Qt::ArrowCursor);
}

bool SideBanner::Attach(QWidget* dialog) {
  if (!dialog) return false;
  m_pDialog = dialog;
  m_edge = Edge::Top;
  const QSize grown(dialog->width(), dialog->height() + m_nSize);
  if (dialog->minimumSize() == dialog->maximumSize())
    dialog->setFixedSize(grown);
  else
    dialog->resize(grown);
  for (QObject* child : dialog->children()) {
    auto* control = qobject_cast<QWidget*>(child);
    if (!control || control->isWindow() || control == this) continue;
    control->move(control->x(), control->y() + m_nSize);
  }
  setParent(dialog);
  setObjectName(QString::number(kBannerId));
  setGeometry(0, 0, dialog->width(), m_nSize);
  show();
  return true;
}

void SideBanner::SetColours(const QColor& gradientStart, const QColor& gradientEnd, const QColor& edgeLine) {
  m_colGradientStart = gradientStart;
  m_colGradientEnd = gradientEnd;
  m_colEdgeLine = edgeLine;
  update();
}

void SideBanner::SetTitle(const QString& title) {
  m_strTitle = title;
  update();
}

void SideBanner::SetCaption(const QString& caption) {
  m_strCaption = caption;
  update();
}

bool SideBanner::SetIcon(const QPixmap& icon) {
  m_icon = icon;
  m_iconPlacement = IconPlacement::LeftCentred;
  const QSize size = icon.isNull() ? QSize(0, 0) : icon.deviceIndependentSize().toSize();
  m_nIconWidth = size.width();
  m_nIconHeight = size.height();
  if (!icon.isNull()) update();
  return !icon.isNull();
}

void SideBanner::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  DrawBackground(painter, rect());
  DrawContent(painter, rect());
}

void SideBanner::DrawBackground(QPainter& painter, const QRect& rect) {
  if (m_colGradientStart == m_colGradientEnd) {
    painter.fillRect(rect, m_colGradientStart);
  } else {
    // Column by column: the first has the start colour, the last the end colour.
    const int columns = rect.width();
    for (int i = 0; i < columns; ++i) {
      const double share = columns > 1 ? static_cast<double>(i) / (columns - 1) : 0.0;
      const QColor colour(Mix(m_colGradientStart.red(), m_colGradientEnd.red(), share),
                          Mix(m_colGradientStart.green(), m_colGradientEnd.green(), share),
                          Mix(m_colGradientStart.blue(), m_colGradientEnd.blue(), share));
      painter.fillRect(rect.x() + i, rect.y(), 1, rect.height(), colour);
    }
  }
  DrawEdgeLine(painter, rect);
}

void SideBanner::DrawEdgeLine(QPainter& painter, const QRect& rect) {
  painter.save();
  painter.setPen(QPen(m_colEdgeLine, 0));
  const int y = rect.y() + rect.height() - 1;  // the band's last row, facing the dialog
  painter.drawLine(rect.x(), y, rect.x() + rect.width() - 1, y);
  painter.restore();
}

void SideBanner::DrawContent(QPainter& painter, const QRect& rect) {
  QRect area = rect;
  if (!m_icon.isNull()) DrawBannerIcon(painter, area);
  const QPoint title(area.x() + m_nHorzMargin, area.y() + m_nVertMargin);
  const QPoint caption(title.x() + m_nCaptionIndent, title.y() + m_nLineGap + TitleFontHeight());
  // One line each, whole and unclipped, placed by the top of the text.
  const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip;
  painter.save();
  painter.setPen(m_colTitle);
  painter.setFont(m_titleFont);
  painter.drawText(QRect(title, QSize(0, 0)), flags, m_strTitle);
  painter.setPen(m_colCaption);
  painter.setFont(m_captionFont);
  painter.drawText(QRect(caption, QSize(0, 0)), flags, m_strCaption);
  painter.restore();
}

void SideBanner::DrawBannerIcon(QPainter& painter, QRect& rect) {
  if (m_iconPlacement != IconPlacement::LeftCentred) return;
  const int x = rect.x() + m_nHorzMargin;
  const int y = (rect.y() + rect.y() + rect.height()) / 2 - m_nIconHeight / 2;
  rect.setLeft(x + m_nIconWidth);
  painter.drawPixmap(x, y, m_icon);
}

// The title font's character height in pixels, as its point size gives it on this screen.
int SideBanner::TitleFontHeight() const {
  return qRound(m_titleFont.pointSizeF() * logicalDpiY() / 72.0);
}
