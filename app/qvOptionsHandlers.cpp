// The options dialog's handlers: button states, the extension list, proxies, sounds, links.

#include "qvOptionsDialog.h"

#include "app/qvOptions.h"
#include "app/qvUtilsFolders.h"
#include "app/qvUtilsSystem.h"
#include "data/qvTextTable.h"
#include "host/qvShellHost.h"
#include "platform/qvFileSystem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QUrl>

namespace qv {

namespace {

QString OptionsHandlersText(const char *key) { return qvText(QStringLiteral("qvOptionsDialog"), QString::fromLatin1(key)); }

// Help contexts by page; 0 where a page has none.
constexpr int kHelpContexts[] = {13, 0, 12, 14, 92, 0, 0, 0, 0, 0};

void EnableAll(std::initializer_list<QWidget *> widgets, bool enabled)
{
    for (QWidget *w : widgets)
        w->setEnabled(enabled);
}

} // namespace

bool IsValidExtension(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.size() >= 2 && trimmed.startsWith(QLatin1Char('.'));
}

QString ProjectsFolderFor(const QString &chosen)
{
    const QString folder = QDir::cleanPath(chosen);
    if (QFileInfo(folder).fileName().compare(QStringLiteral("Quorvane 11"), Qt::CaseInsensitive) == 0)
        return folder;
    return folder + QStringLiteral("/Quorvane 11");
}

TSystemProxy SystemProxyOf(const QString &scheme)
{
    TSystemProxy proxy;
    GetSystemProxy(scheme, proxy.host, proxy.port);
    const QByteArray name = scheme.toLower().toLatin1() + "_proxy";
    QString value = QString::fromLocal8Bit(qgetenv(name.constData())).trimmed();
    if (value.isEmpty())
        value = QString::fromLocal8Bit(qgetenv(name.toUpper().constData())).trimmed();
    if (!value.contains(QLatin1String("://")))
        value.prepend(QStringLiteral("http://"));
    const QUrl url(value);
    proxy.user = url.userName(QUrl::FullyDecoded);
    proxy.password = url.password(QUrl::FullyDecoded);
    return proxy;
}

void TfrmOptions::ConnectHandlers()
{
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this,
            [this] { ShowHelpContext(kHelpContexts[qBound(0, PageControl->currentIndex(), 9)]); });
    connect(btnRestoreDefault, &QPushButton::clicked, this, &TfrmOptions::btnRestoreDefaultClick);
    connect(btnOpen, &QPushButton::clicked, this, &TfrmOptions::btnOpenClick);
    connect(btnAdd, &QPushButton::clicked, this, &TfrmOptions::btnAddClick);
    connect(btnReplace, &QPushButton::clicked, this, &TfrmOptions::btnReplaceClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmOptions::btnDeleteClick);
    connect(edtNew, &QLineEdit::textChanged, this, &TfrmOptions::UpdateActions);
    connect(chklHTMLTypes, &QListWidget::currentRowChanged, this, &TfrmOptions::UpdateActions);
    for (QCheckBox *box : {chkVisitHomePage, chkUseSEOmoz, chkUseBlekko, chkSoundDisabled, chkProxyActivate})
        connect(box, &QCheckBox::toggled, this, &TfrmOptions::UpdateActions);
    for (QComboBox *box : {cbHTTPConnectionType, cbFTPConnectionType})
        connect(box, &QComboBox::currentIndexChanged, this, &TfrmOptions::UpdateActions);
    connect(memProxies, &QPlainTextEdit::textChanged, this, &TfrmOptions::UpdateActions);
    connect(btnWinEinlesen, &QPushButton::clicked, this, &TfrmOptions::btnWinEinlesenClick);
    connect(vtAnalysis, &QTreeWidget::currentItemChanged, this, &TfrmOptions::vtAnalysisFocusChanged);
    connect(cbImportance, &QComboBox::currentIndexChanged, this, &TfrmOptions::cbImportanceChange);
    connect(trWeight, &QSlider::valueChanged, this, &TfrmOptions::cbImportanceChange);
    connect(lbEvents, &QListWidget::currentRowChanged, this, &TfrmOptions::lbEventsClick);
    connect(cbSound, &QComboBox::currentIndexChanged, this, &TfrmOptions::cbSoundChange);
    connect(btnSelectSound, &QPushButton::clicked, this, &TfrmOptions::btnSelectSoundClick);
    connect(btnTestSound, &QPushButton::clicked, this, [this] {
        PlaySoundFile(ResolveSoundFile(FTempSounds.value(lbEvents->currentRow()), MediaFolder));
    });
    connect(lblBlekkoSignup, &QLabel::linkActivated, this, [] { OpenURL(g_LinkMetricsSignupURL); });
    connect(Label21, &QLabel::linkActivated, this, [] { OpenURL(g_PrivateProxiesURL); });
    const QString proxyFilter = OptionsHandlersText("strProxyFilter");
    connect(btnSaveProxy, &QPushButton::clicked, this, [this, proxyFilter] {
        const QString file = QFileDialog::getSaveFileName(this, QString(), QString(), proxyFilter);
        if (!file.isEmpty() && !SaveProxyList(file))
            QMessageBox::warning(this, windowTitle(), OptionsHandlersText("strCannotWrite").arg(file));
    });
    connect(btnLadProxy, &QPushButton::clicked, this, [this, proxyFilter] {
        const QString file = QFileDialog::getOpenFileName(this, QString(), QString(), proxyFilter);
        if (!file.isEmpty() && !LoadProxyList(file))
            QMessageBox::warning(this, windowTitle(), OptionsHandlersText("strCannotRead").arg(file));
    });
    auto selectProgram = [this](QLineEdit *edit) {
        const QString file = QFileDialog::getOpenFileName(this, QString(), edit->text(), OptionsHandlersText("strProgramFilter"));
        if (!file.isEmpty())
            edit->setText(file);
    };
    connect(btnSelectEditor, &QPushButton::clicked, this, [this, selectProgram] { selectProgram(edtHTMLEditor); });
    connect(btnSelectBrowser, &QPushButton::clicked, this, [this, selectProgram] { selectProgram(edtHTMLBrowser); });
}

void TfrmOptions::UpdateActions()
{
    const QString text = edtNew->text();
    const bool valid = IsValidExtension(text) && !IsListed(text);
    btnAdd->setEnabled(valid);
    btnReplace->setEnabled(valid && chklHTMLTypes->currentItem());
    btnDelete->setEnabled(chklHTMLTypes->currentItem() != nullptr);
    EnableAll({seMinDelayHome, seMaxDelayHome, lblDelayHome}, chkVisitHomePage->isChecked());
    ApplyProxyEnabling();
    chkUseBlekko->setEnabled(chkUseSEOmoz->isChecked());
    EnableAll({edtBlekkoUser, edtBlekkoPassword, lblBlekkoUser, lblBlekkoPassword},
              chkUseSEOmoz->isChecked() && chkUseBlekko->isChecked());
    const bool sounds = !chkSoundDisabled->isChecked();
    EnableAll({lbEvents, cbSound, btnSelectSound}, sounds);
    btnTestSound->setEnabled(sounds && cbSound->currentIndex() > 0);
    const bool proxies = chkProxyActivate->isChecked();
    EnableAll({chkProxyRandomize, seMaxProxyQueries, btnLadProxy, memProxies, lblProxies, lblMaxProxies}, proxies);
    btnSaveProxy->setEnabled(proxies && !memProxies->toPlainText().trimmed().isEmpty());
}

void TfrmOptions::ApplyProxyEnabling()
{
    EnableAll({edHTTPProxyServer, edHTTPProxyPort, edHTTPProxyUser, edHTTPProxyPassword},
              cbHTTPConnectionType->currentIndex() > 0);
    EnableAll({edFTPProxyServer, edFTPProxyPort, edFTPProxyUser, edFTPProxyPassword},
              cbFTPConnectionType->currentIndex() > 0);
}

// --- extension list

bool TfrmOptions::IsListed(const QString &text) const
{
    const QString trimmed = text.trimmed();
    for (int i = 0; i < chklHTMLTypes->count(); ++i)
        if (chklHTMLTypes->item(i)->text().compare(trimmed, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void TfrmOptions::AddExtensionItem(const QString &text, bool ticked)
{
    auto *item = new QListWidgetItem(text, chklHTMLTypes);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void TfrmOptions::btnAddClick()
{
    if (!btnAdd->isEnabled())
        return;
    AddExtensionItem(edtNew->text().trimmed(), true);
    UpdateActions();
}

void TfrmOptions::btnReplaceClick()
{
    if (!btnReplace->isEnabled())
        return;
    chklHTMLTypes->currentItem()->setText(edtNew->text().trimmed());
    UpdateActions();
}

void TfrmOptions::btnDeleteClick()
{
    delete chklHTMLTypes->currentItem();
    UpdateActions();
}

// --- projects folder

void TfrmOptions::btnOpenClick()
{
    const QString current = edtDocumentsPath->text();
    const QString chosen = QFileDialog::getExistingDirectory(this, QString(), QDir(current).exists() ? current : QString());
    if (!chosen.isEmpty())
        edtDocumentsPath->setText(ProjectsFolderFor(chosen));
}

// --- network

void TfrmOptions::btnWinEinlesenClick()
{
    const TSystemProxy http = SystemProxyOf(QStringLiteral("http"));
    edHTTPProxyServer->setText(http.host);
    edHTTPProxyPort->setText(http.port);
    if (http.host.isEmpty()) {
        cbHTTPConnectionType->setCurrentIndex(0);
    } else {
        cbHTTPConnectionType->setCurrentIndex(1);
        if (!http.user.isEmpty()) {
            edHTTPProxyUser->setText(http.user);
            edHTTPProxyPassword->setText(http.password);
        }
    }
    const TSystemProxy ftp = SystemProxyOf(QStringLiteral("ftp"));
    edFTPProxyServer->setText(ftp.host);
    edFTPProxyPort->setText(ftp.port);
    if (ftp.host.isEmpty())
        cbFTPConnectionType->setCurrentIndex(0);
    UpdateActions();
}

// --- proxy servers

bool TfrmOptions::SaveProxyList(const QString &fileName)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QString text = memProxies->toPlainText();
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\n');
    file.write(text.toUtf8());
    return file.commit();
}

bool TfrmOptions::LoadProxyList(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    memProxies->setPlainText(QString::fromUtf8(file.readAll()).trimmed());
    return true;
}

// --- sounds

void TfrmOptions::lbEventsClick()
{
    const int event = lbEvents->currentRow();
    if (event < 0)
        return;
    const QString current = FTempSounds.value(event);
    const QFileInfo info(current);
    FTempSoundDir = current.contains(QLatin1Char('/')) ? IncludeTrailingPathDelimiter(info.absolutePath()) : MediaFolder;
    FLoadingSound = true;
    cbSound->clear();
    cbSound->addItem(qvText(QStringLiteral("qvDataModule"), QStringLiteral("strSNOSOUND")));
    QStringList names = QDir(FTempSoundDir).entryList({QStringLiteral("*.wav")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    // A bare name the program ships itself is offered although the folder lacks it.
    if (!current.isEmpty() && !names.contains(info.fileName()) && !ResolveSoundFile(current, MediaFolder).isEmpty())
        names.prepend(info.fileName());
    cbSound->addItems(names);
    const int selected = current.isEmpty() ? 0 : cbSound->findText(info.fileName());
    cbSound->setCurrentIndex(selected < 0 ? 0 : selected);
    FLoadingSound = false;
    UpdateActions();
}

void TfrmOptions::cbSoundChange()
{
    const int event = lbEvents->currentRow();
    if (FLoadingSound || event < 0 || event >= FTempSounds.size())
        return;
    const QString name = cbSound->currentText();
    if (cbSound->currentIndex() <= 0)
        FTempSounds[event].clear();
    else if (QFileInfo(FTempSounds[event]).fileName() != name)
        FTempSounds[event] = FTempSoundDir + name;
    UpdateActions();
}

void TfrmOptions::SetEventSound(int event, const QString &fileName)
{
    if (event < 0 || event >= FTempSounds.size())
        return;
    FTempSounds[event] = fileName;
    lbEvents->setCurrentRow(event);
    lbEventsClick();
}

void TfrmOptions::btnSelectSoundClick()
{
    const QString file = QFileDialog::getOpenFileName(this, QString(), FTempSoundDir, OptionsHandlersText("strSoundFilter"));
    if (!file.isEmpty())
        SetEventSound(lbEvents->currentRow(), file);
}

} // namespace qv
