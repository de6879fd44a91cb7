/*
 * Paints one filter group as a single line of coloured labels and reports clicks on its two
 * buttons to whoever listens. Setting a group throws the old labels away and lays new ones out
 * from left to right, with FRight as the shared pen position that AddLabel reads and moves on. The
 * group is read only during that call, so later edits to it show after it has been set again.
 */
#include "qvFilterBlockView.h"

#include "qvFilterBlock.h"
#include "qvFilterBlockDialog.h"

#include "data/qvTextTable.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace qvFilterBlock {

namespace {

constexpr int kLabelGap = 4;
constexpr int kRightMargin = 20;
const QColor kColumnColour(0, 102, 204);
const QColor kValueColour(128, 0, 0); // maroon

} // namespace

TFilterBlockView::TFilterBlockView(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    pnlLabels = new QWidget(this);
    pnlLabels->setFont(QFont(QStringLiteral("Verdana"), 10));
    // The labels are placed by hand, without a layout, so the panel has to state its own height or
    // the outer layout could squeeze it to nothing.
    pnlLabels->setMinimumHeight(QFontMetrics(pnlLabels->font()).height() + 6);
    btnRemove = new QToolButton(this);
    btnRemove->setIcon(style()->standardIcon(QStyle::SP_DialogDiscardButton));
    btnRemove->setToolTip(qv::TextTable::Text(QStringLiteral("qvFilterBlock"), QStringLiteral("hintRemove")));
    btnEdit = new QToolButton(this);
    btnEdit->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    btnEdit->setToolTip(qv::TextTable::Text(QStringLiteral("qvFilterBlock"), QStringLiteral("hintEdit")));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnRemove);
    buttons->addSpacing(8);
    buttons->addWidget(btnEdit);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(pnlLabels);
    layout->addLayout(buttons);
    layout->addStretch();
    connect(btnRemove, &QToolButton::clicked, this, [this] { emit OnRemoveClick(this); });
    connect(btnEdit, &QToolButton::clicked, this, [this] { emit OnEditClick(this); });
}

void TFilterBlockView::AddLabel(const QString &text, bool bold, const QColor &colour)
{
    auto *label = new QLabel(text, pnlLabels);
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
    // An invalid colour, passed as {}, keeps the palette's own text colour.
    if (colour.isValid()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, colour);
        label->setPalette(palette);
    }
    // The size must be final before geometry() is read below. With FRight at 0, a label 10 pixels
    // wide lands at x 4, its right() is 13, FRight becomes 14 and the next label starts at 18.
    label->adjustSize();
    label->move(FRight + kLabelGap, 2);
    label->show();
    FRight = label->geometry().right() + 1;
}

void TFilterBlockView::SetFilterBlock(TFilterBlock *block)
{
    FFilterBlock = block;
    // Deleted at once, not later, so LabelTexts cannot pick up labels of the previous group.
    qDeleteAll(pnlLabels->findChildren<QLabel *>(Qt::FindDirectChildrenOnly));
    FRight = 0;
    if (!block)
        return;
    AddLabel(QStringLiteral("("), true, {});
    const TFilterElements &elements = *block->GetElements();
    for (int i = 0; i < elements.Count(); ++i) {
        const TFilterElement *element = elements.GetItem(i);
        AddLabel(element->GetColumnTitle(), false, kColumnColour);
        AddLabel(OperatorText(element->GetFilterOperator()), true, {});
        AddLabel(element->GetValue(), false, kValueColour);
        // The join is stored on the row before it, so the last row's is left out.
        if (i + 1 < elements.Count())
            AddLabel(element->GetBoolAnd() ? AndText() : OrText(), true, {});
    }
    AddLabel(QStringLiteral(")"), true, {});
    pnlLabels->setMinimumWidth(FRight + kRightMargin);
    setFixedWidth(FRight + kRightMargin + 8);
}

QStringList TFilterBlockView::LabelTexts() const
{
    QList<QLabel *> labels = pnlLabels->findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
    std::sort(labels.begin(), labels.end(), [](QLabel *a, QLabel *b) { return a->x() < b->x(); });
    QStringList texts;
    for (QLabel *label : labels)
        texts << label->text();
    return texts;
}

} // namespace qvFilterBlock
