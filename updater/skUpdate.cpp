/*
 * Searches for updates and runs the window that lists them. CheckForUpdates tests the locks and
 * the program file, fetches the information and its signature, checks the one by the other and
 * leaves the rest to ParseUpdateInfo, which probes the entries' addresses and adds a row for each
 * that answers. Row i of FRows belongs to item i of lvUpdates, so the two are filled and cleared
 * together. A background run with rows goes on by g_UpdateMode. Transfers let events run, so
 * clicks and a close can arrive in the middle of a search; FSearching and FClosing carry that
 * state.
 */
#include "skUpdate.h"
#include "skUpdate_p.h"

#include "skTrayNotifier.h"
#include "skUpdateSettings.h"
#include "skUpdateSignature.h"
#include "zbXML.h"

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "app/qvUtilsFolders.h"
#include "data/qvClientDataSet.h"
#include "platform/qvLockFile.h"
#include "platform/qvRegistry.h"
#include "platform/qvVersionRecord.h"
#include "web/ThisAndThatHttp.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <cerrno>
#include <cstdio>

namespace sk {

using updater::Failure;
using updater::Status;
using updater::Text;

namespace {

constexpr qint64 kMaxInfoBytes = 1024 * 1024;  // far above any information file
constexpr qint64 kMaxSignatureBytes = 4096;     // Base64 of 64 bytes, and a line break
const QString kProduct = QStringLiteral("Quorvane 11");
const QString kDefaultDatabaseVersion = QStringLiteral("4.0.0");

// Indexed by an entry's Importance, which ReadUpdateEntries keeps between 0 and kImportanceCount -
// 1.
const char *const kImportanceKeys[kImportanceCount] = {"strSOptional", "strSRecommended", "strSImportant", "strSCritical"};

// A file that cannot be opened reads as empty text. Latin-1 maps each byte to one character, so
// the caller's toLatin1 gives the same bytes back.
QString ReadFile(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

} // namespace

TUpdaterEnvironment TUpdaterEnvironment::Default()
{
    return {QCoreApplication::applicationDirPath(), std::make_shared<TSystemTrayNotifier>()};
}

TfrmUpdater::TfrmUpdater(bool background, TUpdaterEnvironment environment, QWidget *parent)
    : QWidget(parent), FBackground(background), FEnvironment(std::move(environment)),
      FDownloadFolder(std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/skupdater-XXXXXX")))
{
    setObjectName(QStringLiteral("frmUpdater"));
    // FFailedWith is read when the service ends, so EndFailed has to set it before it calls
    // EndProgram.
    OnEnd = [this] { QCoreApplication::exit(FFailedWith.isEmpty() ? 0 : 1); };
    try {
        // A lock held elsewhere is no error here: CheckForUpdates asks IsHeld later, and a window
        // started by hand goes on without it.
        FRunLock.Acquire(UpdateServiceLockFile());
        FRunLock.WriteContent(QByteArray::number(QCoreApplication::applicationPid()));
    } catch (const qv::platform::ELockFileError &) {
        // another service runs: a background search ends at once
    }
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setPixmap(QIcon(QStringLiteral(":/images/quorvane11.svg")).pixmap(48, 48));
    top->addWidget(icon);
    lblHeader = new QLabel(this);
    lblHeader->setObjectName(QStringLiteral("lblHeader"));
    top->addWidget(lblHeader, 1);
    layout->addLayout(top);

    lvUpdates = new QTreeWidget(this);
    lvUpdates->setObjectName(QStringLiteral("lvUpdates"));
    lvUpdates->setRootIsDecorated(false);
    lvUpdates->setColumnCount(4);
    lvUpdates->header()->setStretchLastSection(false);
    lvUpdates->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    lvUpdates->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    connect(lvUpdates, &QTreeWidget::itemChanged, this, &TfrmUpdater::UpdateButtons);
    layout->addWidget(lvUpdates, 1);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    layout->addWidget(ProgressBar);
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setWordWrap(true);
    layout->addWidget(lblStatus);

    auto *buttons = new QHBoxLayout;
    lblWhatsNew = new QLabel(this);
    lblWhatsNew->setObjectName(QStringLiteral("lblWhatsNew"));
    connect(lblWhatsNew, &QLabel::linkActivated, this, &TfrmUpdater::lblWhatsNewClick);
    buttons->addWidget(lblWhatsNew);
    buttons->addStretch(1);
    auto button = [&](QPushButton *&target, const char *name, void (TfrmUpdater::*handler)()) {
        target = new QPushButton(this);
        target->setObjectName(QString::fromLatin1(name));
        connect(target, &QPushButton::clicked, this, handler);
        buttons->addWidget(target);
    };
    button(btnDownload, "btnDownload", &TfrmUpdater::btnDownloadClick);
    button(btnInstall, "btnInstall", &TfrmUpdater::InstallUpdates);
    button(btnSettings, "btnSettings", &TfrmUpdater::btnSettingsClick);
    button(btnCancel, "btnCancel", &TfrmUpdater::btnCancelClick);
    layout->addLayout(buttons);
    // Escape closes the window as its Close button does.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] {
        if (btnCancel->isEnabled())
            btnCancelClick();
    });

    // Checks once a second whether the notification is gone, so the service outlives it by about a
    // second at most. Notify starts the timer.
    TimerTerminate.setInterval(1000);
    connect(&TimerTerminate, &QTimer::timeout, this, &TfrmUpdater::TimerTerminateTimer);
    if (FEnvironment.Tray)
        connect(FEnvironment.Tray.get(), &ITrayNotifier::Clicked, this, &TfrmUpdater::TrayIcon1BalloonClick);
    // Last, because it sets texts and states on the widgets created above.
    FormCreate();
}

TfrmUpdater::~TfrmUpdater() = default;

void TfrmUpdater::FormCreate()
{
    // Corrected before the texts are set and before NewsPage gets the number: 0 or 5 becomes 1.
    if (g_Language < 1 || g_Language > 4)
        g_Language = 1;
    UpdateStrings();
    lblWhatsNew->hide();
    resize(640, 400);
    UpdateButtons();
}

void TfrmUpdater::UpdateStrings()
{
    const QString title = kProduct + QStringLiteral(" - ") + Text("IDS_20");
    QApplication::setApplicationDisplayName(title);
    setWindowTitle(title);
    lblHeader->setText(FHeaderKey ? Text(FHeaderKey) : QString());
    lvUpdates->setHeaderLabels({Text("colName"), Text("colImportance"), Text("colDate"), Text("colSize")});
    // Of a row's cells only the importance is a looked-up text; the rest come from the entry and
    // the probe.
    for (int i = 0; i < lvUpdates->topLevelItemCount(); ++i)
        lvUpdates->topLevelItem(i)->setText(1, Text(kImportanceKeys[FRows[size_t(i)].Entry.Importance]));
    // The link # leads nowhere by itself: the click arrives as linkActivated, and lblWhatsNewClick
    // opens the page for the language.
    lblWhatsNew->setText(QStringLiteral("<a href=\"#\">%1</a>").arg(Text("lblWhatsNew").toHtmlEscaped()));
    btnDownload->setText(Text("btnDownload"));
    btnInstall->setText(Text("btnInstall"));
    btnSettings->setText(Text("btnSettings"));
    btnCancel->setText(Text("btnCancel"));
}

void TfrmUpdater::SetStatus(const QString &text) { lblStatus->setText(text); }

void TfrmUpdater::SetHeader(const char *key)
{
    // The key is kept rather than the text, so that UpdateStrings can look it up again.
    FHeaderKey = key;
    lblHeader->setText(key ? Text(key) : QString());
}

QString TfrmUpdater::InstallLockPath() const { return DataFolder + QStringLiteral("skupdater.lock"); }

void TfrmUpdater::CheckForUpdates()
{
    lvUpdates->clear();
    FRows.clear();
    SetHeader(nullptr);
    SetSearching(true);
    FSearched = false;
    // Runs on every way out, by return or exception. EndProgram is called before it, so OnEnd may
    // still see Searched as false.
    const auto enable = qScopeGuard([this] {
        SetSearching(false);
        FSearched = true;
    });
    if (FBackground && !FRunLock.IsHeld()) {
        EndProgram(); // another service is checking already
        return;
    }
    // Only a test: InstallUpdates takes this lock itself and may still find it held.
    if (qv::platform::ExclusiveLockFile::IsLocked(InstallLockPath())) {
        // Another service is installing: one at a time.
        if (!FBackground)
            qv::AskUser(qv::TAskKind::Information, windowTitle(), Text("IDS_42"));
        EndProgram();
        return;
    }
    const QString program = QDir(FEnvironment.ProgramFolder).filePath(QStringLiteral("quorvane11"));
    if (!QFileInfo::exists(program)) {
        SetStatus(InternetErrorText(ENOENT));
        if (FBackground)
            EndFailed(InternetErrorText(ENOENT));
        return;
    }
    try {
        SetStatus(Status(Text("IDS_30")));
        FExeVersion = ThreePartVersion(qv::platform::ReadVersionRecord(program));
        if (FExeVersion.isEmpty()) // never compares as a version
            FExeVersion = Text("strNoVersionRecord").arg(program);
        // The number InstallUpdates saved after the last database package. Where none was saved,
        // 4.0.0 lets 4.0.1 be offered but not 5.0.0, as the major versions must agree.
        FDBVersion = TRegistryIniFile().ReadString(QString(), QStringLiteral("DB"), kDefaultDatabaseVersion);
        const QString infoURL = UpdateServer() + QLatin1String(kInfoPath);
        const QString info = FDownloadFolder->filePath(QStringLiteral("qv11.info"));
        const QString signature = FDownloadFolder->filePath(QStringLiteral("qv11.info.sig"));
        QString statusText;
        // The signature is fetched only once the information has arrived, so statusText tells of
        // the download that failed.
        if (!Download(infoURL, info, kMaxInfoBytes, statusText)
            || !Download(UpdateServer() + QLatin1String(kSignaturePath), signature, kMaxSignatureBytes, statusText))
            throw Failure(Text("IDS_32") + QLatin1Char(' ') + Text("IDS_17") + QLatin1Char(' ') + statusText);
        // Nothing of the information is read before its signature is known to be the maker's.
        QFile infoFile(info);
        if (!infoFile.open(QIODevice::ReadOnly)
            || !VerifySignature(infoFile.readAll(), ReadFile(signature).toLatin1(), UpdatePublicKey()))
            throw Failure(Text("strBadSignature").arg(QStringLiteral("qv11.info")));
        ParseUpdateInfo(info, infoURL);
        // With rows found in the background the date is left to Notify and EndFailed; a mode that
        // only ends the service records none.
        if (!FBackground || FRows.empty()) {
            RecordCheck(); // the list, or that nothing is new, is all there is to tell
            if (FBackground)
                EndProgram();
            return;
        }
        switch (g_UpdateMode) {
        // Called directly, not by a click, so the disabled button does not matter. It catches its
        // own failures and notifies or ends the service itself.
        case umAutoDownload: btnDownloadClick(); break;
        case umAutoPrompt: Notify("IDS_31"); break;
        default: EndProgram(); break;
        }
    } catch (const std::exception &e) {
        ProgressBar->setValue(0);
        if (FBackground)
            EndFailed(QString::fromUtf8(e.what()));
        else
            SetStatus(Status(QString::fromUtf8(e.what())));
    }
}

void TfrmUpdater::ParseUpdateInfo(const QString &fileName, const QString &infoURL)
{
    zb::TXmlParser parser;
    parser.LoadFromFile(fileName);
    ProgressBar->setValue(0);
    const QList<TUpdateEntry> entries =
        ReadUpdateEntries(*parser.Root(), infoURL, UpdateServer() + QLatin1String(kDefaultPackagePath), FExeVersion, FDBVersion);
    for (const TUpdateEntry &entry : entries) {
        TProbe probe;
        QString error;
        if (!ProbeFile(entry.Address, probe, error, [this](qint64, qint64) { return KeepResponsive(); })) {
            // A closing window makes the probe fail through KeepResponsive. That must end the
            // search, while an address that does not answer costs only its own entry.
            if (FClosing)
                throw Failure(error);
            if (!FBackground)
                qv::AskUser(qv::TAskKind::Warning, QApplication::applicationDisplayName(), error);
            continue;
        }
        AddRow(entry, probe);
        SetStatus(Status(Text("IDS_37")));
        FUpdatesAvailable = true;
        lblWhatsNew->show();
    }
    if (FRows.empty()) {
        SetStatus(Status(Text("IDS_29").arg(kProduct)));
        SetHeader("IDS_22");
    }
}

void TfrmUpdater::AddRow(const TUpdateEntry &entry, const TProbe &probe)
{
    FRows.push_back({entry, QString()});
    SetHeader("lblHeader");
    // The row is in FRows before its item is complete, so itemChanged is held back and
    // UpdateButtons called once at the end. The tree's model still updates the view.
    const QSignalBlocker quiet(lvUpdates);
    auto *item = new QTreeWidgetItem(lvUpdates);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Checked);
    item->setText(0, QStringLiteral("%1 %2").arg(entry.Name, entry.Number));
    item->setText(1, Text(kImportanceKeys[entry.Importance]));
    // Date and size are the server's answer and only shown; VerifyDownload goes by the size in the
    // entry.
    item->setText(2, QLocale().toString(probe.Date, QLocale::ShortFormat));
    item->setText(3, QLocale().formattedDataSize(probe.Size, 1, QLocale::DataSizeTraditionalFormat));
    item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    UpdateButtons();
}

void TfrmUpdater::SetSearching(bool searching)
{
    FSearching = searching;
    lvUpdates->setEnabled(!searching);
    btnSettings->setEnabled(!searching);
    lblWhatsNew->setEnabled(!searching);
    UpdateButtons();
}

// Handlers run here inside the transfer that called, a close among them. The false result tells
// the transfer to stop.
bool TfrmUpdater::KeepResponsive()
{
    QCoreApplication::processEvents();
    return !FClosing;
}

// One checked row is enough for a button: with one row downloaded and one not, both are enabled
// and Download gets the focus. A row whose file has vanished counts for neither.
void TfrmUpdater::UpdateButtons()
{
    btnDownload->setEnabled(false);
    btnInstall->setEnabled(false);
    if (FSearching)
        return;
    for (size_t i = 0; i < FRows.size(); ++i) {
        if (lvUpdates->topLevelItem(int(i))->checkState(0) != Qt::Checked)
            continue;
        const QString &local = FRows[i].LocalFile;
        if (local.isEmpty())
            btnDownload->setEnabled(true);
        else if (QFileInfo::exists(local))
            btnInstall->setEnabled(true);
    }
    if (!isVisible())
        return;
    if (btnDownload->isEnabled())
        btnDownload->setFocus();
    else if (btnInstall->isEnabled())
        btnInstall->setFocus();
}

void TfrmUpdater::btnSettingsClick()
{
    if (ShowUpdateSettings(this))
        SaveUpdaterSettings();
}

void TfrmUpdater::btnCancelClick() { close(); }

void TfrmUpdater::lblWhatsNewClick() { QDesktopServices::openUrl(QUrl(NewsPage(g_Language))); }

void TfrmUpdater::Notify(const char *textKey)
{
    if (FEnvironment.Tray && FEnvironment.Tray->ShowNotification(kProduct, Text(textKey)))
        TimerTerminate.start(); // ends the service once the notification is gone
    else
        ShowWindow(); // no tray to notify in: the window stays until the user closes it
    RecordCheck();
}

void TfrmUpdater::ShowWindow()
{
    show();
    raise();
    activateWindow();
    // Again, now that the window is visible, because the focus is set only then.
    UpdateButtons();
}

void TfrmUpdater::TrayIcon1BalloonClick()
{
    // The notifier has already ended its deadline, so the next tick would end the service under
    // the window just opened.
    TimerTerminate.stop();
    ShowWindow();
}

void TfrmUpdater::RecordCheck()
{
    // Midnight, so that the time of day has no part in the day number.
    g_LastCheck = int(qv::DateTimeToDayNumber(QDateTime(QDate::currentDate(), QTime(0, 0))));
    SaveUpdaterSettings();
}

void TfrmUpdater::EndFailed(const QString &message)
{
    if (FClosing)
        return; // stopped, not failed: it ends already, and the check stays due
    FFailedWith = message;
    RecordCheck(); // tried again when the next check is due, not at every start of the program
    std::fprintf(stderr, "skupdater: %s\n", message.toLocal8Bit().constData());
    EndProgram();
}

void TfrmUpdater::TimerTerminateTimer()
{
    if (!FBackground || (FEnvironment.Tray && FEnvironment.Tray->IsShowing()))
        return;
    TimerTerminate.stop();
    EndProgram();
}

void TfrmUpdater::closeEvent(QCloseEvent *event)
{
    // A close can arrive from KeepResponsive inside a running transfer, which stops when it next
    // sees the flag.
    FClosing = true;
    QWidget::closeEvent(event);
    EndProgram();
}

// Does not stop the code that calls it, so callers return themselves. It can run twice, as when
// the window is closed after an install, and a replaced OnEnd must allow for that.
void TfrmUpdater::EndProgram()
{
    FEnded = true;
    TimerTerminate.stop();
    if (OnEnd)
        OnEnd();
}

} // namespace sk
