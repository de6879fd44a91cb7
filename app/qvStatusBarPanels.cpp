/*
 * Paints two small status bar panels from stored state. The setters only store values and ask for
 * a repaint, which the event loop does later; the paint code then reads them back. Progress counts
 * as shown only by one shared test, which the text, the fill width and the drawing all use.
 */
#include "qvStatusBarPanels.h"

#include "qvStatusPanels.h"

#include <QPainter>
#include <QPainterPath>

namespace qv {

TFilterPanel::TFilterPanel(QWidget *parent) : QWidget(parent)
{
    setFixedWidth(26);
}

void TFilterPanel::SetFiltered(bool value)
{
    FFiltered = value;
    update();
}

void TFilterPanel::paintEvent(QPaintEvent *)
{
    // A funnel: drawn in the text colour while the docked view's list is filtered.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = palette().color(FFiltered ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
    // With width 26 the funnel spans x 6 to 20; at height 24 it spans y 6 to 18.
    const qreal cx = width() / 2.0, top = height() / 2.0 - 6;
    QPainterPath funnel;
    funnel.moveTo(cx - 7, top);
    funnel.lineTo(cx + 7, top);
    funnel.lineTo(cx + 2, top + 6);
    funnel.lineTo(cx + 2, top + 12);
    funnel.lineTo(cx - 2, top + 10);
    funnel.lineTo(cx - 2, top + 6);
    funnel.closeSubpath();
    painter.fillPath(funnel, colour);
}

TProgressPanel::TProgressPanel(QWidget *parent) : QWidget(parent)
{
    setFixedWidth(150);
}

void TProgressPanel::SetProgress(int progress, int progressMax)
{
    FProgress = progress;
    FProgressMax = progressMax;
    update();
}

QString TProgressPanel::Text() const
{
    return ProgressVisible(FProgress, FProgressMax) ? ProgressText(FProgress, FProgressMax) : QString();
}

int TProgressPanel::FillWidth() const
{
    return ProgressVisible(FProgress, FProgressMax) ? ProgressFillWidth(width(), FProgress, FProgressMax) : 0;
}

void TProgressPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect area = rect();
    if (!ProgressVisible(FProgress, FProgressMax)) {
        painter.fillRect(area, palette().color(QPalette::Button));
        return;
    }
    painter.setPen(palette().color(QPalette::Link));
    // One pixel less each way, since the outline is drawn one pixel beyond the given size.
    painter.drawRect(area.adjusted(0, 0, -1, -1));
    // Stays inside the frame: at 25 of 100, 37.5 rounds to 38, so 36 pixels are filled. At 1 of
    // 100 the width is 2 - 2 = 0 and nothing is filled.
    const QRect filled(area.left() + 1, area.top() + 1, FillWidth() - 2, area.height() - 2);
    if (filled.width() > 0)
        painter.fillRect(filled, palette().color(QPalette::Highlight));
    QFont small = font();
    small.setPointSizeF(std::max(1.0, small.pointSizeF() - 1));
    painter.setFont(small);
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(area.translated(0, 2), Qt::AlignCenter, Text());
}

} // namespace qv
