/*
 * Holds the scan settings the crawls share and the dialog that edits them. RunCustomScanDialog
 * fills a fresh dialog, runs it and calls Store only after OK, so a cancelled dialog leaves the
 * settings alone. The values sit in two places, the ScanSettings object and the g_Checker globals,
 * and Fill and Store each have to cover both. The recent addresses make a separate trip through
 * the registry file.
 */
#include "qvCustomScan.h"

#include "reports/qvSaveDialog.h"

#include "app/qvOptions.h"
#include "data/qvTextTable.h"
#include "platform/qvRegistry.h"
#include "web/ThisAndThatHttp.h"
#include "web/ThisAndThatURL.h"
#include "widgets/qvEditableBoxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace qvCustomScan {

namespace {

const QString kCustomScanUnit = QStringLiteral("qvCustomScan");
const QString kSection = QStringLiteral("Custom Scan");
const QString kRecentValue = QStringLiteral("URLs");

QString CustomScanText(const char *key)
{
    return qv::qvText(kCustomScanUnit, QString::fromLatin1(key));
}

QComboBox *EditableCombo(QWidget *parent, const QStringList &suggestions = {})
{
    auto *combo = new QComboBox(parent);
    qv::MakeEditable(combo);
    // Enter must not add the typed text to the list: Store reads the address box's items as the
    // recent addresses and puts the new one in front itself.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(suggestions);
    return combo;
}

} // namespace

TScanSettings &ScanSettings()
{
    static TScanSettings settings;
    return settings;
}

TfrmCustomScan::TfrmCustomScan(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(CustomScanText("Caption"));
    auto *urlGroup = new QGroupBox(CustomScanText("grURL"), this);
    edtURL = EditableCombo(urlGroup);
    // lineEdit() exists only because EditableCombo has made the box editable. The limit also cuts
    // text set by the program, such as the address Fill puts in.
    edtURL->lineEdit()->setMaxLength(kAddressBoxMaxLength);
    edtURL->setMinimumWidth(360);
    edtURL->setToolTip(CustomScanText("edtURLHint"));
    Button1 = new QPushButton(CustomScanText("Button1"), urlGroup);
    auto *urlRow = new QHBoxLayout(urlGroup);
    urlRow->addWidget(edtURL, 1);
    urlRow->addWidget(Button1);

    auto *settingsGroup = new QGroupBox(CustomScanText("grSettings"), this);
    chkLimitMaxScan = new QCheckBox(CustomScanText("chkLimitMaxScan"), settingsGroup);
    seMaxScanLevel = new QSpinBox(settingsGroup);
    seMaxScanLevel->setRange(0, 100);
    seMaxScanPages = new QSpinBox(settingsGroup);
    // setValue clamps to this range, so a page limit of 50 shows as 100 and OK then stores 100.
    seMaxScanPages->setRange(100, 10000);
    chkScanSubdomains = new QCheckBox(CustomScanText("chkScanSubdomains"), settingsGroup);
    cbSkipURL = EditableCombo(settingsGroup);
    cbSkipFolders = EditableCombo(settingsGroup);
    cbSessionIDs = EditableCombo(settingsGroup, {QStringLiteral("sid="), QStringLiteral("&sid="), QStringLiteral("?sid="),
                                                 QStringLiteral("jsessionid=")});
    chkExternalLinks = new QCheckBox(CustomScanText("chkExternalLinks"), settingsGroup);
    cbDefFileName = EditableCombo(settingsGroup, {QStringLiteral("index.htm"), QStringLiteral("index.html"),
                                                  QStringLiteral("default.htm"), QStringLiteral("default.html"),
                                                  QStringLiteral("home.htm"), QStringLiteral("home.html"),
                                                  QStringLiteral("start.htm"), QStringLiteral("start.html"),
                                                  QStringLiteral("index.php"), QStringLiteral("default.asp"),
                                                  QStringLiteral("default.aspx")});
    cbDefFileName->setToolTip(CustomScanText("cbDefFileNameHint"));
    auto *form = new QFormLayout(settingsGroup);
    form->addRow(chkLimitMaxScan, seMaxScanLevel);
    form->addRow(CustomScanText("lblMaxScanPages"), seMaxScanPages);
    form->addRow(chkScanSubdomains);
    form->addRow(CustomScanText("lblSkipURL"), cbSkipURL);
    form->addRow(CustomScanText("lblSkipFolders"), cbSkipFolders);
    form->addRow(CustomScanText("lblSessionIDs"), cbSessionIDs);
    form->addRow(chkExternalLinks);
    form->addRow(CustomScanText("lblDefFileName"), cbDefFileName);

    btnOK = new QPushButton(CustomScanText("btnOK"), this);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(CustomScanText("btnCancel"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(urlGroup);
    layout->addWidget(settingsGroup);
    layout->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button1, &QPushButton::clicked, this, &TfrmCustomScan::ChooseLocalFile);
    connect(chkLimitMaxScan, &QCheckBox::toggled, seMaxScanLevel, &QWidget::setEnabled);
    connect(edtURL, &QComboBox::editTextChanged, this, &TfrmCustomScan::UpdateActions);
    // No text change has been signalled yet, so the state of btnOK is set by hand.
    UpdateActions();
}

void TfrmCustomScan::UpdateActions()
{
    btnOK->setEnabled(IsWebURL(edtURL->currentText()));
}

void TfrmCustomScan::Fill()
{
    const TScanSettings &scan = ScanSettings();
    const QString address = scan.ScanURL;
    const TRegistryIniFile registry;
    if (registry.ValueExists(kSection, kRecentValue)) {
        edtURL->clear();
        edtURL->addItems(registry.ReadString(kSection, kRecentValue, QString()).split(u'\n', Qt::SkipEmptyParts));
    }
    // After the list: adding items to the emptied box makes the first one current and puts it into
    // the edit field, so the scan address has to be set over it.
    edtURL->setEditText(address);
    // A level of 5 checks the box and shows 5; kNoDepthLimit unchecks it and shows 1, as 65535
    // lies outside the spin box's range.
    const bool limited = g_CheckerMaxLevel < kNoDepthLimit;
    chkLimitMaxScan->setChecked(limited);
    seMaxScanLevel->setValue(limited ? g_CheckerMaxLevel : 1);
    // toggled is sent only when the check mark changes, so the spin box is enabled or disabled
    // here as well.
    seMaxScanLevel->setEnabled(limited);
    seMaxScanPages->setValue(g_CheckerMaxPagesCount);
    chkScanSubdomains->setChecked(g_CheckerScanSubdomains);
    cbSkipURL->setEditText(g_CheckerSkipLinksText);
    cbSkipFolders->setEditText(g_CheckerFolderToSkip);
    cbSessionIDs->setEditText(scan.SessionIDs);
    chkExternalLinks->setChecked(scan.ExternalLinks);
    cbDefFileName->setEditText(g_CheckerDefaultPage);
    UpdateActions();
}

void TfrmCustomScan::Store()
{
    TScanSettings &scan = ScanSettings();
    scan.ScanURL = edtURL->currentText();
    // The reverse of Fill: unchecked stores kNoDepthLimit whatever number the spin box shows.
    g_CheckerMaxLevel = chkLimitMaxScan->isChecked() ? seMaxScanLevel->value() : kNoDepthLimit;
    g_CheckerMaxPagesCount = seMaxScanPages->value();
    g_CheckerScanSubdomains = chkScanSubdomains->isChecked();
    g_CheckerSkipLinksText = cbSkipURL->currentText();
    g_CheckerFolderToSkip = cbSkipFolders->currentText();
    scan.SessionIDs = cbSessionIDs->currentText();
    scan.ExternalLinks = chkExternalLinks->isChecked();
    g_CheckerDefaultPage = cbDefFileName->currentText();

    QStringList recent;
    for (int i = 0; i < edtURL->count(); ++i)
        recent << edtURL->itemText(i);
    // Taken out first so that a known address moves to the front: A, B, C becomes C, A, B after
    // scanning C. An address too long for a request leaves the list here and is not put back.
    recent.removeAll(scan.ScanURL);
    // The crawl refuses an address no request carries: kept out of the list, whose megabytes
    // each opening of the dialog would spend seconds comparing.
    if (!IsBeyondRequestLength(scan.ScanURL))
        recent.prepend(scan.ScanURL);
    // A full list of 20 and a new address make 21, and the last, the longest unused, goes.
    while (recent.size() > kMaxRecentURLs)
        recent.removeLast();
    TRegistryIniFile registry;
    // Fill splits at the same line break, so both must change together. The g_Checker values are
    // not written here.
    registry.WriteString(kSection, kRecentValue, recent.join(u'\n'));
    registry.UpdateFile();
}

void TfrmCustomScan::SetLocalFile(const QString &fileName)
{
    const QString once = CanonicalizeURL(QStringLiteral("file://") + fileName, ICU_NO_ENCODE);
    edtURL->setEditText(CanonicalizeURL(once, ICU_NO_ENCODE));
}

void TfrmCustomScan::ChooseLocalFile()
{
    // Never shown; it only turns the filter text into the form Qt's file dialog takes.
    qv::TSaveDialog filter;
    filter.Filter = CustomScanText("OpenFilter");
    const QString chosen = QFileDialog::getOpenFileName(this, QString(), QString(), filter.QtFilter());
    if (!chosen.isEmpty())
        SetLocalFile(chosen);
}

bool RunCustomScanDialog()
{
    TfrmCustomScan dialog(QApplication::activeWindow());
    dialog.Fill();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Before the return, as MakeScanActions starts a scan from the stored settings on true.
    dialog.Store();
    return true;
}

} // namespace qvCustomScan
