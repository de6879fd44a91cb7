#pragma once
// The status lines of the shared progress windows. A line often names a page, whose address
// may be of any length: the line never widens its window (what does not fit is clipped at its
// edge, so Cancel stays on the screen), and it lays out at most the display bound of a text.

#include <QString>

class QLabel;
class QWidget;

namespace qv {

// A plain-text status line; wrapped at word breaks when wordWrap is set.
QLabel *NewStatusLine(QWidget *parent, bool wordWrap);
void SetStatusLine(QLabel *line, const QString &text);

} // namespace qv
