/*
 * Splits a text into keywords and shows the outcome while the user tries separators. Clicks on the
 * choices, and a timer while the free separator field has the focus, lead to Compute. It takes the
 * characters from Separators, splits the memo's text and fills both KeysList and the preview
 * boxes. ClipImportExecute reads the clipboard, runs the dialog and on OK hands over KeysList as
 * the last Compute left it.
 */
#include "qvClipImport.h"

#include "app/qvInteraction.h"
#include "data/qvTextTable.h"
#include "host/qvShellHost.h"
#include "qvKeywordLists.h"
#include "web/qvUtilsText.h"
#include "widgets/qvClipboardText.h"
#include "widgets/qvTextBoxes.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace qv {

namespace {

constexpr int kClipImportHelp = 80;
const QString kClipImportUnit = QStringLiteral("qvClipImport");
QString ClipImportText(const char *key) { return qvText(kClipImportUnit, QString::fromLatin1(key)); }
} // namespace

TfrmClipImport::TfrmClipImport(const QString &clipboardText, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(ClipImportText("Caption"));
    Memo1 = new TQVPlainTextEdit(this);
    Memo1->setReadOnly(true);
    rbComma = new QRadioButton(ClipImportText("rbComma"), this);
    rbSpace = new QRadioButton(ClipImportText("rbSpace"), this);
    rbDot = new QRadioButton(ClipImportText("rbDot"), this);
    rbOther = new QRadioButton(ClipImportText("rbOther"), this);
    edtSonstiges = new QLineEdit(this);
    edtSonstiges->setEnabled(false);
    // The field's focus changes arrive in eventFilter, which starts and stops the timer.
    edtSonstiges->installEventFilter(this);
    ckbLineBreak = new QCheckBox(ClipImportText("ckbLineBreak"), this);
    ckbLineBreak->setChecked(true);
    timer1 = new QTimer(this);
    // Twice a second the preview catches up with what is typed as separator; the timer does not
    // run until the field gets the focus.
    timer1->setInterval(500);

    auto *separators = new QGroupBox(ClipImportText("grpSeparator"), this);
    auto *sepLayout = new QGridLayout(separators);
    sepLayout->addWidget(rbComma, 0, 0);
    sepLayout->addWidget(rbSpace, 1, 0);
    sepLayout->addWidget(rbDot, 2, 0);
    sepLayout->addWidget(rbOther, 3, 0);
    sepLayout->addWidget(edtSonstiges, 3, 1);
    sepLayout->addWidget(ckbLineBreak, 4, 0, 1, 2);

    auto *preview = new QGroupBox(ClipImportText("grpPreview"), this);
    auto *previewLayout = new QFormLayout(preview);
    for (int i = 1; i <= 15; ++i) {
        auto *box = new QLineEdit(preview);
        box->setReadOnly(true);
        Keys << box;
        previewLayout->addRow(QStringLiteral("%1.").arg(i), box);
    }

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(ClipImportText("btnCancel"));
    buttons->button(QDialogButtonBox::Help)->setText(ClipImportText("btnHelp"));
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(ClipImportText("lblClipboard"), this));
    left->addWidget(Memo1);
    left->addWidget(separators);
    auto *columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addWidget(preview);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [] { ShowHelpContext(kClipImportHelp); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // clicked comes from the user only, not from setChecked, and fires once per choice, where
    // toggled would fire for the button left and the button chosen.
    for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{rbComma, rbSpace, rbDot, rbOther, ckbLineBreak})
        connect(b, &QAbstractButton::clicked, this, [this] {
            edtSonstiges->setEnabled(rbOther->isChecked());
            Compute();
        });
    connect(timer1, &QTimer::timeout, this, &TfrmClipImport::Compute);

    Memo1->setPlainText(TrimmedASCIIWhiteSpace(clipboardText));
    rbComma->setChecked(true);
    // Checking rbComma above emitted no click, so the first split is called directly, once the
    // text and the default separator are in place.
    Compute();
}

// Comma with line breaks gives three characters: the comma, CR and LF. Of the free field only the
// first character counts, so "ab" gives "a". The result is empty when that field is empty and line
// breaks are off.
QString TfrmClipImport::Separators() const
{
    QString set;
    if (rbComma->isChecked())
        set = QStringLiteral(",");
    else if (rbSpace->isChecked())
        set = QStringLiteral(" ");
    else if (rbDot->isChecked())
        set = QStringLiteral(".");
    else if (rbOther->isChecked())
        set = edtSonstiges->text().left(1);
    // Clipboard lines end in LF here, not CR LF: both count as the line break.
    if (ckbLineBreak->isChecked())
        set += QStringLiteral("\r\n");
    return set;
}

void TfrmClipImport::Compute()
{
    const QString separators = Separators();
    // Without a separator the last split stays, in the preview as well as in KeysList, and OK
    // would return it.
    if (separators.isEmpty())
        return;
    KeysList = SplitKeywords(HeldText(Memo1), separators);
    // With 3 keywords, boxes 0 to 2 are filled and 3 to 14 emptied, so nothing of a longer earlier
    // split stays visible. With 20, the boxes show the first 15 while KeysList holds all 20.
    for (int i = 0; i < Keys.size(); ++i)
        Keys[i]->setText(i < KeysList.size() ? KeysList[i] : QString());
}

bool TfrmClipImport::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtSonstiges) {
        if (event->type() == QEvent::FocusIn) {
            timer1->start();
        } else if (event->type() == QEvent::FocusOut) {
            // The last character may have been typed after the latest tick, up to 500 ms ago, so
            // one more split picks it up.
            timer1->stop();
            if (rbOther->isChecked())
                Compute();
        }
    }
    // The filter only listens: the event goes on, and the field handles its focus as usual.
    return QDialog::eventFilter(watched, event);
}

bool ClipImportExecute(QWidget *parent, QStringList &keywords)
{
    // Read once, as the dialog shows it: each request to a program that copied but never sends
    // its data holds the window five seconds.
    const QString text = ClipboardPlainText();
    // A clipboard holding nothing but white space counts as empty too.
    if (TrimmedASCIIWhiteSpace(text).isEmpty()) {
        AskUser(TAskKind::Information, QString(), ClipImportText("IDS_3"));
        return false;
    }
    TfrmClipImport dialog(text, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Replaces the caller's list instead of adding to it; both early returns leave that list
    // untouched.
    keywords = dialog.KeysList;
    return true;
}

} // namespace qv
