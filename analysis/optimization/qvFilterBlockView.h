#pragma once
// The read-only summary of one filter group in the optimisation list's filter strip:
// "( column operator value AND ... )" in coloured labels, with remove and edit buttons.

#include <QFrame>

class QToolButton;
class TFilterBlock;

namespace qvFilterBlock {

class TFilterBlockView : public QFrame
{
    Q_OBJECT
public:
    explicit TFilterBlockView(QWidget *parent = nullptr);

    TFilterBlock *FilterBlock() const { return FFilterBlock; }
    // Rebuilds the labels; nullptr leaves the summary empty. The group is not owned.
    void SetFilterBlock(TFilterBlock *block);
    // The labels' texts, left to right.
    QStringList LabelTexts() const;

    QWidget *pnlLabels = nullptr;
    QToolButton *btnRemove = nullptr;
    QToolButton *btnEdit = nullptr;

signals:
    void OnEditClick(TFilterBlockView *view);
    void OnRemoveClick(TFilterBlockView *view);

private:
    void AddLabel(const QString &text, bool bold, const QColor &colour);

    TFilterBlock *FFilterBlock = nullptr; // not owned
    int FRight = 0;
};

} // namespace qvFilterBlock
