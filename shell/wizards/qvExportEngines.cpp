/*
 * Lets the user pick a target file, a submission type and sets of countries and languages, then
 * writes the matching engines to that file. The table source passed to the constructor stays in
 * FSource and is read twice: to fill the two check lists, and again on Export, when Filter() turns
 * the widget states into the filter for EngineExportFile. The button is enabled only while the
 * path names an existing folder, and the dialog closes as accepted only after the file is
 * committed.
 */
#include "qvExportEngines.h"

#include "app/qvInteraction.h"
#include "data/qvTextTable.h"
#include "reports/qvSaveDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QSaveFile>
#include <QVBoxLayout>

#include <stdexcept>

namespace qv {

namespace {

const QString kExportEnginesUnit = QStringLiteral("qvExportEngines");
QString ExportEnginesText(const char *key) { return qvText(kExportEnginesUnit, QString::fromLatin1(key)); }

// A check list whose entries run in three columns, top to bottom.
class TCheckListBox : public QListWidget {
public:
    explicit TCheckListBox(QWidget *parent) : QListWidget(parent)
    {
        setFlow(QListView::TopToBottom);
        setWrapping(true);
        setResizeMode(QListView::Adjust);
        setUniformItemSizes(true);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        // The grid is set before the base class handles the resize, so its layout already uses the
        // new cell width. A viewport 540 wide gives cells of 540 / 3 - 2 = 178 pixels, so three
        // columns take 534 and fit; below a width of 186 the minimum of 60 applies.
        const int rowHeight = fontMetrics().height() + 6;
        setGridSize(QSize(qMax(60, viewport()->width() / 3 - 2), rowHeight));
        QListWidget::resizeEvent(event);
    }
};

void FillCheckList(QListWidget *list, const QList<TNamedID> &entries)
{
    list->clear();
    for (const TNamedID &entry : entries) {
        auto *item = new QListWidgetItem(entry.Name, list);
        item->setData(Qt::UserRole, entry.ID);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // An item shows a check box only once it has a check state. Starting checked means that an
        // untouched list passes all its names to the filter.
        item->setCheckState(Qt::Checked);
    }
}

// Collects the entry texts, not the IDs stored under UserRole, so entries with equal names count
// as one. With nothing checked the set is empty.
QSet<QString> CheckedNames(const QListWidget *list)
{
    QSet<QString> names;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            names.insert(list->item(i)->text());
    return names;
}

// The folder part of a path ("" when it has none).
QString FolderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // Keeping the slash lets "/engines.csv" yield "/" and not an empty string. A bare
    // "engines.csv" yields "", which keeps Export disabled.
    return slash < 0 ? QString() : path.left(slash + 1);
}

} // namespace

TfrmExportEngines::TfrmExportEngines(TEngineTableSource source, QWidget *parent)
    : QDialog(parent), FSource(std::move(source))
{
    setWindowTitle(ExportEnginesText("Caption"));
    edtExportTo = new QLineEdit(this);
    btnBrowse = new QPushButton(QStringLiteral("..."), this);
    btnBrowse->setFixedWidth(btnBrowse->sizeHint().height() + 8);
    cbSubmissionType = new QComboBox(this);
    // The order must match TSubmissionFilter, because Filter() casts the index to that type.
    cbSubmissionType->addItems({ExportEnginesText("IDS_All"), ExportEnginesText("IDS_Automatic"), ExportEnginesText("IDS_Manual")});
    clbCountry = NewCheckList();
    clbLanguage = NewCheckList();
    pmCheck = new QMenu(this);
    connect(pmCheck->addAction(ExportEnginesText("miCheckAll")), &QAction::triggered, this, [this] { CheckAll(true); });
    connect(pmCheck->addAction(ExportEnginesText("miUncheckAll")), &QAction::triggered, this, [this] { CheckAll(false); });
    btnExport = new QPushButton(ExportEnginesText("btnExport"), this);
    btnExport->setDefault(true);
    btnCancel = new QPushButton(ExportEnginesText("btnCancel"), this);

    auto *pathRow = new QHBoxLayout;
    pathRow->addWidget(edtExportTo);
    pathRow->addWidget(btnBrowse);
    auto *form = new QFormLayout;
    form->addRow(ExportEnginesText("lblExportTo"), pathRow);
    form->addRow(ExportEnginesText("lblSubmission"), cbSubmissionType);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    for (auto [label, list] : {std::pair{ExportEnginesText("gbCountry"), clbCountry}, std::pair{ExportEnginesText("gbLanguage"), clbLanguage}}) {
        auto *group = new QGroupBox(label, this);
        (new QVBoxLayout(group))->addWidget(list);
        layout->addWidget(group, 1);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnExport);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    resize(560, 520);

    connect(edtExportTo, &QLineEdit::textChanged, this, &TfrmExportEngines::UpdateExportEnabled);
    connect(btnBrowse, &QPushButton::clicked, this, &TfrmExportEngines::btnBrowseClick);
    connect(btnExport, &QPushButton::clicked, this, &TfrmExportEngines::btnExportClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Must come after the widgets are built: it fills both lists and sets the state of btnExport.
    FormShow();
}

QListWidget *TfrmExportEngines::NewCheckList()
{
    auto *list = new TCheckListBox(this);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint &pos) {
        list->setFocus(Qt::PopupFocusReason); // the menu acts on the list it was opened over
        // A scroll area reports the menu position in viewport coordinates, so the viewport does
        // the mapping.
        pmCheck->exec(list->viewport()->mapToGlobal(pos));
    });
    return list;
}

void TfrmExportEngines::FormShow()
{
    cbSubmissionType->setCurrentIndex(0);
    FillCheckList(clbCountry, DistinctCountries(FSource));
    FillCheckList(clbLanguage, DistinctLanguages(FSource));
    UpdateExportEnabled();
}

void TfrmExportEngines::CheckAll(bool checked)
{
    // NewCheckList() moves the focus to the clicked list before the menu opens, which is how the
    // right list is found here.
    QListWidget *list = clbCountry->hasFocus() ? clbCountry : clbLanguage;
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void TfrmExportEngines::UpdateExportEnabled()
{
    const QString folder = FolderOf(edtExportTo->text());
    btnExport->setEnabled(!folder.isEmpty() && QDir(folder).exists());
}

void TfrmExportEngines::btnBrowseClick()
{
    TSaveDialog dialog;
    dialog.Title = ExportEnginesText("SaveDialogCSV");
    dialog.Filter = ExportEnginesText("SaveDialogCSVFilter");
    dialog.DefaultExt = QStringLiteral("csv");
    dialog.Parent = this;
    // Only an existing file is preset in the save dialog. Cancelling leaves the path as it was; a
    // new path triggers textChanged and so UpdateExportEnabled().
    if (QFileInfo::exists(edtExportTo->text()))
        dialog.FileName = edtExportTo->text();
    if (dialog.Execute())
        edtExportTo->setText(dialog.FileName);
}

TEngineExportFilter TfrmExportEngines::Filter() const
{
    TEngineExportFilter filter;
    // An index of -1 (nothing selected) is treated as the first entry.
    filter.Submission = static_cast<TSubmissionFilter>(qMax(0, cbSubmissionType->currentIndex()));
    filter.Countries = CheckedNames(clbCountry);
    filter.Languages = CheckedNames(clbLanguage);
    return filter;
}

void TfrmExportEngines::btnExportClick()
{
    try {
        const QStringList header{ExportEnginesText("IDS_35"), ExportEnginesText("IDS_36"), ExportEnginesText("IDS_37"), ExportEnginesText("IDS_38"), ExportEnginesText("IDS_39"), ExportEnginesText("IDS_40")};
        // The bytes are built completely before the file is opened. The message below derives its
        // number from their line feeds: 13 of them mean a header and 12 engines, and qMax keeps
        // the number at 0 if there are none.
        const QByteArray bytes = EngineExportFile(FSource, Filter(), header);
        QSaveFile file(edtExportTo->text());
        // QSaveFile writes to a temporary file and replaces the target only in commit(), so a
        // failed open, a short write or a failed commit leaves an existing file unchanged. The
        // exception leads to the warning below, and the dialog stays open for another try.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            throw std::runtime_error(QStringLiteral("%1: %2").arg(edtExportTo->text(), file.errorString()).toStdString());
        // The lines after the header are the engines written.
        AskUser(TAskKind::Information, windowTitle(),
                ExportEnginesText("IDS_Exported").arg(qMax<qsizetype>(0, bytes.count('\n') - 1)).arg(QDir::toNativeSeparators(edtExportTo->text())));
        accept();
    } catch (const std::exception &e) {
        AskUser(TAskKind::Warning, QApplication::applicationName(), QString::fromStdString(e.what()));
    }
}

bool ShowExportEngines()
{
    TfrmExportEngines dialog(TEngineTableSource::FromDataModule(), QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}

} // namespace qv
