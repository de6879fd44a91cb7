/*
 * Runs a modal dialog that edits a keyword list in 15 single-line fields. ShowKeywordAssist hands
 * the list to SetKeywords, runs the dialog and, on OK, replaces the list by what Keywords
 * collects. In between, Button3Click can merge keywords from the clipboard import into the fields.
 * The fields themselves are the state, so nothing needs undoing on Cancel.
 */
#include "qvKeywordAssist.h"

#include "data/qvTextTable.h"
#include "widgets/qvClipboardText.h"
#include "qvClipImport.h"
#include "qvKeywordLists.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv {

namespace {
const QString kKeywordAssistUnit = QStringLiteral("qvKeywordAssist");
QString KeywordAssistText(const char *key) { return qvText(kKeywordAssistUnit, QString::fromLatin1(key)); }
} // namespace

TfrmKeywordAssist::TfrmKeywordAssist(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(KeywordAssistText("Caption"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(KeywordAssistText("Label1"), this));
    auto *grid = new QGridLayout;
    for (int i = 0; i < 15; ++i) {
        auto *edit = new QLineEdit(this);
        edKeys << edit;
        // Eight rows to a column: i = 8 goes to row 0 of column 1, so the columns hold 8 and 7
        // fields.
        grid->addWidget(edit, i % 8, i / 8);
    }
    layout->addLayout(grid);
    Button1 = new QPushButton(KeywordAssistText("Button1"), this);
    Button1->setDefault(true);
    Button2 = new QPushButton(KeywordAssistText("Button2"), this);
    Button3 = new QPushButton(KeywordAssistText("Button3"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Button3);
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    layout->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button3, &QPushButton::clicked, this, &TfrmKeywordAssist::Button3Click);
    // The clipboard can change while the dialog is open, so Button3 follows its signal; the call
    // below sets the first state.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &TfrmKeywordAssist::UpdateActions);
    UpdateActions();
}

void TfrmKeywordAssist::SetKeywords(const QStringList &keywords)
{
    // KeywordFieldsFromList pads or cuts to 15 entries, the number of edKeys, so fields[i] exists
    // for a short list too.
    const QStringList fields = KeywordFieldsFromList(keywords);
    for (int i = 0; i < edKeys.size(); ++i)
        edKeys[i]->setText(fields[i]);
}

QStringList TfrmKeywordAssist::Keywords() const
{
    QStringList fields;
    for (const QLineEdit *edit : edKeys)
        fields << edit->text();
    // Gaps close here: keywords in fields 1 and 3 come back as entries 1 and 2.
    return KeywordsFromFields(fields);
}

void TfrmKeywordAssist::MergeImported(const QStringList &imported)
{
    // Entries past the last field are ignored.
    for (int i = 0; i < edKeys.size() && i < imported.size(); ++i)
        if (!imported[i].isEmpty())
            edKeys[i]->setText(imported[i]);
}

void TfrmKeywordAssist::UpdateActions()
{
    Button3->setEnabled(ClipboardHoldsText());
}

void TfrmKeywordAssist::Button3Click()
{
    QStringList imported;
    if (ClipImportExecute(this, imported))
        MergeImported(imported);
}

bool ShowKeywordAssist(QStringList &keywords)
{
    TfrmKeywordAssist dialog(QApplication::activeWindow());
    dialog.SetKeywords(keywords);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    keywords = dialog.Keywords();
    return true;
}

} // namespace qv
