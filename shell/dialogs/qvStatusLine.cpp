#include "qvStatusLine.h"

#include "web/qvUtilsText.h"

#include <QLabel>

namespace qv {

QLabel *NewStatusLine(QWidget *parent, bool wordWrap)
{
    auto *line = new QLabel(parent);
    line->setTextFormat(Qt::PlainText);
    line->setWordWrap(wordWrap);
    // The window's layout takes no width from the line: the text gets the width there is.
    line->setMinimumWidth(1);
    line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return line;
}

void SetStatusLine(QLabel *line, const QString &text) { line->setText(CutForDisplay(text)); }

} // namespace qv
