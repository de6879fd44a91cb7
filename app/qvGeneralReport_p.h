#pragma once
// The tree and the list of the general report builder: item views whose drags carry only
// where they came from ("tree" or "list"); what is dragged, and whether a drop is taken,
// the view decides through the hooks.

#include <QTreeWidget>

#include <functional>

namespace qv {

inline constexpr char kReportDragFormat[] = "application/x-quorvane-report-drag";

class TReportDragView : public QTreeWidget {
public:
    TReportDragView(const QString &source, QWidget *parent);

    std::function<void(QTreeWidgetItem *item)> OnMouseDown;
    std::function<void()> OnEndDrag;
    std::function<bool(const QString &source)> OnDragOver;
    std::function<void(const QString &source, QTreeWidgetItem *target)> OnDragDrop;
    std::function<void()> OnEnter;

    // Shows or hides the selected rows' highlight (the selection itself stays).
    void SetShowSelection(bool show);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    QString SourceOf(const class QMimeData *data) const;

    QString FSource;
};

} // namespace qv
