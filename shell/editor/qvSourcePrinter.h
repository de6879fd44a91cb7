#pragma once
// Prints a source editor's text with the file name above each page.

#include <Qsci/qsciprinter.h>

#include <QPainter>

namespace qv {

class TSourcePrinter : public QsciPrinter {
public:
    QString Title;
    void formatPage(QPainter &painter, bool drawing, QRect &area, int) override
    {
        if (drawing)
            painter.drawText(area.left(), area.top() + painter.fontMetrics().ascent(), Title);
        area.setTop(area.top() + painter.fontMetrics().height() * 2);
    }
};

} // namespace qv
