// The back-link window's filter panel: its condition rows, AND/OR, applying and cancelling, and
// the ".filter" files.

#include "qvBackLinks.h"

#include "qvBackLinkColumns.h"
#include "qvFilterCondition.h"

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "data/qvSharedTexts.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolBar>
#include <QVBoxLayout>

namespace qvBackLinks {

using namespace qvSiteMapTypes;

namespace {
// Builds the filter panel and turns its condition rows into a TBackLinkFilter, which decides the
// entries that get grid rows. The rows in FFilters and the flag FFilterLogicOR are the conditions;
// FFiltered says whether they are in force. Applying or cancelling sets that flag and reloads the
// table, during which ManagerFilter judges the entries, and then renews the report and the
// history. Saving writes the same TBackLinkFilter to a file, and loading rebuilds the rows from
// one.
constexpr int kLogicAND = 0;
// Both constants are positions in cbLogic and must match the order in which CreateFilterPanel adds
// the AND and OR texts.
constexpr int kLogicOR = 1;
} // namespace

QWidget *TfrmBackLinks::CreateFilterPanel()
{
    pnlFilter = new QWidget(this);
    pnlFilter->setObjectName(QStringLiteral("pnlFilter"));
    auto *tools = new QToolBar(pnlFilter);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const char *name : {"acApplyFilter", "acCancelFilter", "acLoadFilter", "acSaveFilter"})
        tools->addAction(Action(QString::fromLatin1(name)));

    auto *command = new QHBoxLayout;
    command->addWidget(new QLabel(BackLinksText("lblCondition"), pnlFilter));
    btnAddFilter = new QPushButton(BackLinksText("btnAddFilter"), pnlFilter);
    btnAddFilter->setObjectName(QStringLiteral("btnAddFilter"));
    cbLogic = new QComboBox(pnlFilter);
    cbLogic->setObjectName(QStringLiteral("cbLogic"));
    cbLogic->addItems({strSAND, strSOR});
    command->addWidget(btnAddFilter);
    command->addWidget(cbLogic);
    command->addStretch();

    ScrollBox1 = new QScrollArea(pnlFilter);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setWidgetResizable(true);
    auto *rows = new QWidget;
    auto *rowLayout = new QVBoxLayout(rows);
    rowLayout->setContentsMargins(8, 4, 8, 4);
    // The stretch pushes the rows to the top and must stay the last item, as AddFilterCondition
    // inserts just before it.
    rowLayout->addStretch();
    ScrollBox1->setWidget(rows);
    ScrollBox1->setMinimumHeight(120);

    auto *layout = new QVBoxLayout(pnlFilter);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("<b>%1</b>").arg(BackLinksText("tsFilter").toHtmlEscaped()), pnlFilter));
    layout->addWidget(tools);
    layout->addLayout(command);
    layout->addWidget(ScrollBox1);

    connect(btnAddFilter, &QPushButton::clicked, this, [this] { AddFilterCondition(); });
    connect(cbLogic, &QComboBox::currentIndexChanged, this, [this] { cbLogicChange(); });
    // Needs ScrollBox1 and its inner widget, so it comes after both are set up. The panel thus
    // opens with one empty row.
    AddFilterCondition();
    cbLogic->setCurrentIndex(kLogicAND);
    pnlFilter->hide();
    return pnlFilter;
}

TFilterCondition *TfrmBackLinks::AddFilterCondition()
{
    auto *rows = ScrollBox1->widget();
    auto *row = new TFilterCondition(rows);
    row->SetOnColumnChange([this](TFilterCondition *sender) { FilterColumnChange(sender); });
    row->SetOnRemoveClick([this](TFilterCondition *sender) { FilterConditionRemove(sender); });
    // Captions are added in column order, so an item's index in the box is its column number.
    for (int column = 0; column < kColumnCount; ++column)
        row->FFilterName->addItem(ColumnCaption(column));
    row->FFilterName->setCurrentIndex(0);
    FillOperators(row->FFilterCondition, 0);
    // Before the closing stretch.
    auto *layout = static_cast<QVBoxLayout *>(rows->layout());
    // With one row and the stretch, count() is 2: the new row goes in at 1 and the stretch moves
    // to 2.
    layout->insertWidget(layout->count() - 1, row);
    FFilters.append(row);
    return row;
}

void TfrmBackLinks::FillOperators(QComboBox *box, int column)
{
    box->clear();
    // The operators differ from column to column, so a position in the box does not identify one;
    // the code kept as item data does.
    for (int code : ColumnOperators(column))
        box->addItem(FilterOperatorText(code), code);
    // A column without operators gets -1, no selection.
    box->setCurrentIndex(box->count() > 0 ? 0 : -1);
}

void TfrmBackLinks::FilterColumnChange(TFilterCondition *sender) { FillOperators(sender->FFilterCondition, sender->Column()); }

void TfrmBackLinks::FilterConditionRemove(TFilterCondition *sender)
{
    sender->Clear();
    if (FFilters.size() < 2)
        return;
    // Out of the list at once, so CurrentFilter stops counting the row although the widget lives
    // on until the event loop frees it.
    FFilters.removeOne(sender);
    sender->hide();
    // Called from the row's own button: freed once its click is over.
    sender->deleteLater();
}

void TfrmBackLinks::cbLogicChange() { FFilterLogicOR = cbLogic->currentIndex() == kLogicOR; }

TBackLinkFilter TfrmBackLinks::CurrentFilter() const
{
    TBackLinkFilter filter;
    filter.LogicOR = FFilterLogicOR;
    for (const TFilterCondition *row : FFilters)
        filter.Rows << row->Row();
    return filter;
}

void TfrmBackLinks::ManagerFilter(QObject *, TXMLUrlItem *item, bool &filter)
{
    // The panel is read afresh for each entry. Conditions edited after "apply" therefore take
    // effect at the next load of the table, for instance at the end of a check.
    if (FFiltered && item)
        filter = !FilterAccepts(CurrentFilter(), *item);
}

void TfrmBackLinks::FilterChanged()
{
    // The table comes first, because the report lists the grid's rows.
    LoadTable();
    GenerateBacklinksReport();
    LoadHistory();
}

void TfrmBackLinks::acApplyFilterExecute()
{
    FFiltered = true;
    FilterChanged();
}

void TfrmBackLinks::acCancelFilterExecute()
{
    // The conditions stay in the panel and can be applied again.
    FFiltered = false;
    FilterChanged();
}

QString TfrmBackLinks::FilterDialogFolder() const { return FFilterFolder.isEmpty() ? g_DocumentsPath : FFilterFolder; }

void TfrmBackLinks::SaveFilter(const QString &fileName)
{
    SaveFilterFile(fileName, CurrentFilter());
    // Reached only when the file was written, so a failed save does not change the remembered
    // folder.
    FFilterFolder = QFileInfo(fileName).absolutePath();
}

void TfrmBackLinks::LoadFilter(const QString &fileName)
{
    // The file is read before the panel is touched: if this raises, the present conditions remain.
    const TBackLinkFilter filter = LoadFilterFile(fileName, FFilterLogicOR);
    FFilterFolder = QFileInfo(fileName).absolutePath();
    cbLogic->setCurrentIndex(filter.LogicOR ? kLogicOR : kLogicAND);
    // Set directly too, as the combo box sends no change signal when its index stays the same.
    FFilterLogicOR = filter.LogicOR;
    for (TFilterCondition *row : std::as_const(FFilters))
        delete row;
    FFilters.clear();
    for (const TFilterRow &stored : filter.Rows) {
        TFilterCondition *row = AddFilterCondition();
        // The column must be set first: a change of column refills the operators and selects the
        // first, which would undo a condition set earlier.
        row->SetColumn(stored.Column);
        row->SetCondition(stored.Condition);
        row->SetValue(stored.Value);
    }
    // Loading does not switch the filter on; the grid changes only if one is already applied.
    if (FFiltered)
        LoadTable();
    GenerateBacklinksReport();
    LoadHistory();
}

void TfrmBackLinks::acSaveFilterExecute()
{
    QFileDialog dialog(this, BackLinksText("acSaveFilter"), FilterDialogFolder(), BackLinksText("FilterFiles"));
    dialog.setObjectName(QStringLiteral("SaveDialogFilter"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets this one: "blogs" is saved as "blogs.filter".
    dialog.setDefaultSuffix(QStringLiteral("filter"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    SaveFilter(dialog.selectedFiles().first());
}

void TfrmBackLinks::acLoadFilterExecute()
{
    QFileDialog dialog(this, BackLinksText("acLoadFilter"), FilterDialogFolder(), BackLinksText("FilterFiles"));
    dialog.setObjectName(QStringLiteral("OpenDialogFilter"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    try {
        LoadFilter(dialog.selectedFiles().first());
    } catch (const std::exception &e) {
        qv::AskUser(qv::TAskKind::Warning, BackLinksText("IDS_54"), QString::fromUtf8(e.what()));
    }
}

} // namespace qvBackLinks
