/*
 * Shows the outcome of a website analysis in a modal dialog and turns the button pressed into a
 * result code. ShowAnalysisSummary drives it: it constructs the dialog, calls Fill, runs exec and
 * hands the code back. Fill chooses between the rating and a notice that there is none, and
 * decides whether the list of results is wanted; FillResults then writes that list as flat rows.
 * The analysis is only read here.
 */
#include "qvAnalysSummary.h"

#include "data/qvTextTable.h"
#include "host/qvShellHost.h"
#include "model/qvClassesAnalysis.h"

#include <QCommandLinkButton>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qvAnalysis {

namespace {

QString SummaryText(const char *key) { return qv::qvText(QStringLiteral("qvAnalysSummary"), QString::fromLatin1(key)); }

QString Percent(int value) { return QStringLiteral("%1 %").arg(value); }

// Every row is a top-level row: a check is set off from its group by spaces in its caption, not by
// a tree level. Bold type and the flag under Qt::UserRole tell the group rows apart.
void AddResultRow(QTreeWidget *list, const QString &caption, int value, bool group)
{
    auto *row = new QTreeWidgetItem(list, {caption, Percent(value)});
    row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    row->setData(0, Qt::UserRole, group); // the marker of a group row
    if (group) {
        QFont bold = list->font();
        bold.setBold(true);
        row->setFont(0, bold);
        row->setFont(1, bold);
    }
}

} // namespace

TfrmAnalysSummary::TfrmAnalysSummary(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(SummaryText("Caption"));
    lblCaption = new QLabel(SummaryText("lblCaption"), this);
    QFont big = lblCaption->font();
    big.setPointSize(big.pointSize() + 3);
    lblCaption->setFont(big);
    lblSecondInstruction = new QLabel(this);
    lblSecondInstruction->setWordWrap(true);
    Label2 = new QLabel(SummaryText("Label2"), this);
    Label2->setWordWrap(true);
    Label1 = new QLabel(QStringLiteral("100 %"), this);
    QFont rating = Label1->font();
    rating.setPointSize(24);
    rating.setBold(true);
    Label1->setFont(rating);
    lvResults = new QTreeWidget(this);
    lvResults->setColumnCount(2);
    lvResults->setHeaderHidden(true);
    lvResults->setRootIsDecorated(false);
    // Qt stretches the last column by default; with that off, the captions take the spare width
    // and the percentages stay at the right edge.
    lvResults->header()->setStretchLastSection(false);
    lvResults->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    lvResults->hide();
    auto *goToOptimization = new QCommandLinkButton(SummaryText("Button1"), this);
    goToOptimization->setToolTip(SummaryText("Button1Hint"));
    Button1 = goToOptimization;
    auto *viewReport = new QCommandLinkButton(SummaryText("Button2"), this);
    viewReport->setToolTip(SummaryText("Button2Hint"));
    Button2 = viewReport;
    btnCancel = new QPushButton(SummaryText("btnCancel"), this);

    auto *layout = new QVBoxLayout(this);
    for (QWidget *widget : {static_cast<QWidget *>(lblCaption), static_cast<QWidget *>(lblSecondInstruction),
                            static_cast<QWidget *>(Label2), static_cast<QWidget *>(Label1),
                            static_cast<QWidget *>(lvResults)})
        layout->addWidget(widget);
    // The results sit directly above the two command buttons.
    layout->addSpacing(8);
    layout->addWidget(Button1);
    layout->addWidget(Button2);
    layout->addWidget(btnCancel, 0, Qt::AlignRight);
    // done() ends exec() with the given number, so the codes of TSummaryResult travel as the
    // dialog's own result.
    connect(Button1, &QPushButton::clicked, this, [this] { done(srGoToOptimization); });
    connect(Button2, &QPushButton::clicked, this, [this] { done(srViewReport); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(srClose); });
    resize(520, 420);
}

void TfrmAnalysSummary::Fill(const QString &text, const TSiteAnalysisItem &analysis)
{
    lblSecondInstruction->setText(text);
    bool showList = true;
    if (analysis.GetStatus() == visCompleted) {
        // The C locale keeps the decimal point whatever the user's language: a rating of 87.5
        // reads "87.50 %".
        Label1->setText(QLocale::c().toString(analysis.GetRating(), 'f', 2) + QStringLiteral(" %"));
        // With AllChecked() true the rating stands alone; otherwise the list shows which values it
        // rests on.
        showList = !analysis.AllChecked();
    } else {
        // In any status but visCompleted both labels give up their rating texts for the notice,
        // and showList keeps its true, so the values that did complete can still be seen.
        Label2->setText(SummaryText("IDS_1"));
        Label1->setText(SummaryText("IDS_2"));
        const QString darkRed = QStringLiteral("color: rgb(139, 0, 0);");
        Label2->setStyleSheet(darkRed);
        Label1->setStyleSheet(darkRed);
        QFont notAvailable = Label1->font();
        notAvailable.setPointSize(24);
        Label1->setFont(notAvailable);
    }
    lvResults->setVisible(showList);
    if (showList)
        FillResults(analysis);
}

void TfrmAnalysSummary::FillResults(const TSiteAnalysisItem &analysis)
{
    lvResults->clear();
    for (const TsviValueItem *group : *analysis.GetItems()) {
        // Skipping a group also skips its checks, even one that is ticked and completed itself.
        if (group->GetStatus() != visCompleted || !group->GetChecked())
            continue;
        AddResultRow(lvResults, group->GetTitle(), group->GetValue(), true);
        for (const TsviValueItem *check : *group->GetSubItems())
            if (check->GetStatus() == visCompleted && check->GetChecked())
                AddResultRow(lvResults, QStringLiteral("     ") + check->GetTitle(), check->GetValue(), false);
    }
    if (lvResults->topLevelItemCount() > 0)
        lvResults->scrollToItem(lvResults->topLevelItem(0));
}

int ShowAnalysisSummary(const QString &text, const TSiteAnalysisItem &analysis)
{
    TfrmAnalysSummary dialog(qv::MainWindow());
    dialog.Fill(text, analysis);
    const int result = dialog.exec();
    // Esc or the close box ends exec() with QDialog::Rejected, which is 0 and no code of
    // TSummaryResult; such a result becomes srClose.
    return result == srGoToOptimization || result == srViewReport ? result : int(srClose);
}

} // namespace qvAnalysis
