// Moving the options between the settings and the dialog's controls, and the dialog's entry.

#include "qvOptionsDialog.h"

#include "app/qvOptions.h"
#include "app/qvUtilsFolders.h"
#include "data/qvDataModule.h"
#include "data/qvTextTable.h"
#include "host/qvShellHost.h"
#include "model/qvClassesAnalysis.h"
#include "persist/qvSecretSeal.h"
#include "platform/qvRegistry.h"
#include "qvMainForm.h"
#include "qvProjectsFolderMove.h"
#include "qvShellHooks.h"
#include "web/qvGlobalLists.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSpinBox>
#include <QTabWidget>

namespace qv {

namespace {

QString OptionsStorageText(const char *key) { return qvText(QStringLiteral("qvOptionsDialog"), QString::fromLatin1(key)); }

const QString kKnownExtensions = QStringLiteral("g_KnownHTMLExtensions");

// Splits at line feeds, trims and drops blank lines: ".htm\n\n .php \r\n" gives ".htm" and ".php".
// A carriage return goes with the trimming.
QStringList Lines(const QString &text)
{
    QStringList lines;
    for (const QString &line : text.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    return lines;
}

// QSaveFile writes to a temporary file and replaces the target only in commit(), so a failure
// leaves the old file whole. A failed write also makes commit() return false, which is why the
// writes are not tested one by one.
bool WriteLines(const QString &fileName, const QStringList &lines)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (const QString &line : lines)
        file.write(line.toUtf8() + '\n');
    return file.commit();
}

// The delete character (127) is a delimiter of the defaults, but no one can type it and fonts
// draw it as a box: the field leaves it out.
constexpr int kDeleteCharacter = 127;
QString TypableDelimiters(const TCharSet &set) { return CharSetToText(set).remove(QChar(kDeleteCharacter)); }

void SetIndexOrFirst(QComboBox *box, const QString &text)
{
    // MatchFixedString ignores case. A text not found gives -1, which becomes the first entry.
    const int index = box->findText(text, Qt::MatchFixedString);
    box->setCurrentIndex(index < 0 ? 0 : index);
}

} // namespace

void TfrmOptions::LoadExtensions()
{
    chklHTMLTypes->clear();
    const TRegistryIniFile settings;
    // Without a stored list, the extensions in use also serve as the known ones. A stored but
    // empty list counts as present and does not fall back.
    const QStringList known = settings.ValueExists(SettingsSection, kKnownExtensions)
        ? Lines(settings.ReadString(SettingsSection, kKnownExtensions, QString()))
        : g_ValidHTMLExtensions;
    for (const QString &extension : known)
        AddExtensionItem(extension, false);
    for (const QString &extension : std::as_const(g_ValidHTMLExtensions)) {
        if (!IsValidExtension(extension))
            continue;
        // The search ignores case, so ".HTM" in the option ticks an existing ".htm" instead of
        // adding a second row.
        const auto found = chklHTMLTypes->findItems(extension.trimmed(), Qt::MatchFixedString);
        if (found.isEmpty())
            AddExtensionItem(extension.trimmed(), true);
        else
            found.first()->setCheckState(Qt::Checked);
    }
}

// Copies the options into the controls and changes none of them, so a cancelled dialog has nothing
// to undo. An exception ends the copying at that point: earlier controls show the new values,
// later ones keep theirs, and UpdateActions still runs.
void TfrmOptions::LoadSettings()
{
    try {
        // Languages 1 to 4 map to box indexes 0 to 3, and values outside are pulled in: 0 gives
        // index 0, 9 gives index 3. StoreSettings adds the 1 back.
        cbLanguage->setCurrentIndex(qBound(1, g_Language, 4) - 1);
        SetIndexOrFirst(cbTheme, g_Theme); // an unknown style shows "Default"
        ckbReopenLast->setChecked(g_OpenLastProject);
        chkAutoQuickRating->setChecked(g_AutoRunQuickRating);
        edtDocumentsPath->setText(g_DocumentsPath);
        LoadExtensions();
        seMaxThreads->setValue(g_MaxThreads);
        seTimeout->setValue(g_Timeout);
        // The full set is kept beside the field, because the field's text lacks the delete
        // character. StoreSettings compares against it to tell an untouched field from an edited
        // one.
        FShownDelimiters = g_WordDelimiters;
        edtDelimiters->setText(TypableDelimiters(g_WordDelimiters));
        chkVisitHomePage->setChecked(g_VisitHomePage);
        // The options hold milliseconds and the boxes whole seconds. The division drops the rest:
        // 2500 shows as 2 and is stored back as 2000.
        seMinDelayHome->setValue(g_MinDelayHome / 1000);
        seMaxDelayHome->setValue(g_MaxDelayHome / 1000);
        seMinDelayQuery->setValue(g_MinDelayQuery / 1000);
        seMaxDelayQuery->setValue(g_MaxDelayQuery / 1000);
        cbUserAgent->setCurrentText(g_UserAgent);
        chkUserRandomUserAgent->setChecked(g_UserRandomUserAgent);
        // The type is used directly as the box index, so it is held within 0 to 4.
        cbHTTPConnectionType->setCurrentIndex(qBound(0, g_HTTPProxyType, 4));
        edHTTPProxyServer->setText(g_HTTPProxy);
        edHTTPProxyPort->setText(g_HTTPProxyPort);
        edHTTPProxyUser->setText(g_HTTPProxyUserName);
        edHTTPProxyPassword->setText(g_HTTPProxyPassword);
        cbFTPConnectionType->setCurrentIndex(qBound(0, g_FTPProxyType, 4));
        edFTPProxyServer->setText(g_FTPProxy);
        edFTPProxyPort->setText(g_FTPProxyPort);
        edFTPProxyUser->setText(g_FTPProxyUserName);
        edFTPProxyPassword->setText(g_FTPProxyPassword);
        // LoadRatingTree must run in either case, since StoreSettings reads FTempRating. Without a
        // data module it starts from an empty item, which Initialize brings into shape.
        if (DM && DM->DefaultRatingItem)
            LoadRatingTree(*DM->DefaultRatingItem);
        else
            LoadRatingTree(TSiteAnalysisItem());
        chkUseSEOmoz->setChecked(g_UseSEOmoz);
        chkUseBlekko->setChecked(g_UseOwnSeoMoz);
        edtBlekkoUser->setText(g_SeoMozUser);
        edtBlekkoPassword->setText(g_seoMozPassword);
        seMaxLinks->setValue(BacklinksMaxCount);
        lblBlekkoSignup->setVisible(!g_LinkMetricsSignupURL.isEmpty());
        FTempSounds = g_Sounds;
        // Pads the working copy so that each row of lbEvents has an entry. Entries beyond the
        // number of rows are kept.
        while (FTempSounds.size() < lbEvents->count())
            FTempSounds << QString();
        chkSoundDisabled->setChecked(g_SoundsDisabled);
        lbEvents->setCurrentRow(0);
        lbEventsClick();
        chkProxyActivate->setChecked(g_ProxyActivate);
        chkProxyRandomize->setChecked(g_ProxyRandomize);
        seMaxProxyQueries->setValue(g_ProxyMaxRequests);
        memProxies->setPlainText(ProxyList.join(QLatin1Char('\n')));
        Label21->setVisible(!g_PrivateProxiesURL.isEmpty());
        edtHTMLEditor->setText(g_HTMLEditor);
        edtHTMLBrowser->setText(g_HTMLBrowser);
        // A font the system lacks (Verdana on most Linux desktops) is still the setting: shown, kept.
        if (cbPDFCommonFontName->findText(g_PDFCommonFontName, Qt::MatchFixedString) < 0 && !g_PDFCommonFontName.isEmpty())
            cbPDFCommonFontName->insertItem(0, g_PDFCommonFontName);
        // Looked up again because the insertion above may have moved the entries. If nothing
        // matches, the index is -1 and StoreSettings leaves the font as it is.
        cbPDFCommonFontName->setCurrentIndex(cbPDFCommonFontName->findText(g_PDFCommonFontName, Qt::MatchFixedString));
        sePDFCommonFontSize->setValue(g_PDFCommonFontSize);
        sePDFH1FontSize->setValue(g_PDFH1FontSize);
        sePDFH2FontSize->setValue(g_PDFH2FontSize);
        sePDFH3FontSize->setValue(g_PDFH3FontSize);
        sePDFH4FontSize->setValue(g_PDFH4FontSize);
    } catch (const std::exception &) {
        // the controls keep what they had
    }
    UpdateActions();
}

// Resets controls only; the options follow when StoreSettings runs, so the user can still cancel.
// Language, report fonts, outside programs and the proxy server list are not touched.
void TfrmOptions::btnRestoreDefaultClick()
{
    ckbReopenLast->setChecked(true);
    chklHTMLTypes->clear();
    for (const char *extension : {".htm", ".html", ".asp", ".php", ".cfm", ".stm", ".jsp", ".aspx"})
        AddExtensionItem(QString::fromLatin1(extension), true);
    cbHTTPConnectionType->setCurrentIndex(0);
    cbFTPConnectionType->setCurrentIndex(0);
    for (QLineEdit *field : {edHTTPProxyServer, edHTTPProxyPort, edHTTPProxyUser, edHTTPProxyPassword, edFTPProxyServer,
                             edFTPProxyPort, edFTPProxyUser, edFTPProxyPassword})
        field->clear();
    edtDocumentsPath->setText(DefaultDocumentsPath());
    chkAutoQuickRating->setChecked(false);
    seMaxThreads->setValue(3);
    seTimeout->setValue(90);
    seMinDelayHome->setValue(5);
    seMaxDelayHome->setValue(20);
    seMinDelayQuery->setValue(10);
    seMaxDelayQuery->setValue(60);
    chkVisitHomePage->setChecked(true);
    cbUserAgent->setCurrentIndex(0);
    chkUserRandomUserAgent->setChecked(false);
    cbTheme->setCurrentIndex(0); // "Default"
    // The program's own seed; without it the fixed tree with its built-in weights.
    TSiteAnalysisItem seed;
    try {
        // The seed comes from ProgramFolder, while StoreSettings saves the user's weights under
        // the same file name in DataFolder.
        seed.LoadFromFile(TDataModuleFolders::Default().ProgramFolder + QStringLiteral("DefRating.dat"));
    } catch (const std::exception &) {
    }
    seed.Initialize();
    seed.UpdateRating();
    LoadRatingTree(seed);
    FShownDelimiters = DefaultWordDelimiters();
    // The field is shown without the space, too. StoreSettings therefore accepts the set's text
    // both with and without the space as untouched, and FShownDelimiters has to be set along with
    // the field.
    edtDelimiters->setText(TypableDelimiters(DefaultWordDelimiters()).remove(QLatin1Char(' ')));
    chkUseSEOmoz->setChecked(true);
    chkSoundDisabled->setChecked(true);
    UpdateActions();
}

// Moves the controls into the options and goes on after a failed write, so one bad file does not
// stop the rest. The options in memory are changed even when it returns false; the error text then
// names what could not be written, one entry a line.
bool TfrmOptions::StoreSettings(QString *error)
{
    QStringList failures;
    // 1. language, style, start
    g_Language = cbLanguage->currentIndex() + 1;
    // With no entry chosen, currentText() would be empty and wipe the stored style.
    if (cbTheme->currentIndex() >= 0)
        g_Theme = cbTheme->currentText();
    g_OpenLastProject = ckbReopenLast->isChecked();
    // 2. extensions: all of them at once in the settings file, the ticked ones as the option
    QStringList all;
    g_ValidHTMLExtensions.clear();
    for (int i = 0; i < chklHTMLTypes->count(); ++i) {
        // Unticked extensions go into this list as well. It is what LoadExtensions reads back, so
        // they stay on offer the next time.
        all << chklHTMLTypes->item(i)->text();
        if (chklHTMLTypes->item(i)->checkState() == Qt::Checked)
            g_ValidHTMLExtensions << chklHTMLTypes->item(i)->text();
    }
    TRegistryIniFile settings;
    settings.WriteString(SettingsSection, kKnownExtensions, all.join(QLatin1Char('\n')));
    if (!settings.UpdateFile())
        failures << settings.FileName();
    // 3. proxies for HTTP and FTP, quick rating, threads, time-out
    g_HTTPProxyType = cbHTTPConnectionType->currentIndex();
    g_HTTPProxy = edHTTPProxyServer->text();
    g_HTTPProxyPort = edHTTPProxyPort->text();
    g_HTTPProxyUserName = edHTTPProxyUser->text();
    g_HTTPProxyPassword = edHTTPProxyPassword->text();
    g_FTPProxyType = cbFTPConnectionType->currentIndex();
    g_FTPProxy = edFTPProxyServer->text();
    g_FTPProxyPort = edFTPProxyPort->text();
    g_FTPProxyUserName = edFTPProxyUser->text();
    g_FTPProxyPassword = edFTPProxyPassword->text();
    g_AutoRunQuickRating = chkAutoQuickRating->isChecked();
    g_MaxThreads = seMaxThreads->value();
    g_Timeout = seTimeout->value();
    // 4. check weights, saved at once
    if (DM && DM->DefaultRatingItem) {
        // The item the data module owns stays in place and only its contents are replaced, so
        // pointers to DefaultRatingItem itself remain good. LoadRatingTree must have run before,
        // because FTempRating is used without a test.
        DM->DefaultRatingItem->GetItems()->Assign(*FTempRating->GetItems());
        DM->DefaultRatingItem->Initialize();
        const QString file = DataFolder + QStringLiteral("DefRating.dat");
        try {
            DM->DefaultRatingItem->SaveToFile(file);
        } catch (const std::exception &e) {
            // The new weights stay in force for this session even if the file could not be
            // written; the user is shown the path with the cause in brackets.
            failures << QStringLiteral("%1 (%2)").arg(file, QString::fromUtf8(e.what()));
        }
    }
    // 5. timing, user agent, delimiters
    g_MinDelayHome = seMinDelayHome->value() * 1000;
    g_MaxDelayHome = seMaxDelayHome->value() * 1000;
    g_MinDelayQuery = seMinDelayQuery->value() * 1000;
    g_MaxDelayQuery = seMaxDelayQuery->value() * 1000;
    g_VisitHomePage = chkVisitHomePage->isChecked();
    // An emptied box keeps the previous user agent.
    if (!cbUserAgent->currentText().isEmpty())
        g_UserAgent = cbUserAgent->currentText();
    g_UserRandomUserAgent = chkUserRandomUserAgent->isChecked();
    // An untouched field keeps what it stands for, the delete character it does not show included.
    if (edtDelimiters->text() == TypableDelimiters(FShownDelimiters) || edtDelimiters->text() == TypableDelimiters(FShownDelimiters).remove(QLatin1Char(' ')))
        g_WordDelimiters = FShownDelimiters;
    else
        g_WordDelimiters = TextToCharSet(edtDelimiters->text());
    // The space is a delimiter whatever the field says. This also restores it after a reset, where
    // the field leaves it out, or when the user deletes it.
    g_WordDelimiters.set(' ');
    // 6. back-link sources
    g_UseSEOmoz = chkUseSEOmoz->isChecked();
    g_UseOwnSeoMoz = chkUseBlekko->isChecked();
    // The account fields count only while the own account is ticked. Otherwise the earlier user
    // and password stay stored, and edits to them are dropped.
    if (g_UseOwnSeoMoz) {
        g_SeoMozUser = edtBlekkoUser->text();
        g_seoMozPassword = edtBlekkoPassword->text();
    }
    BacklinksMaxCount = seMaxLinks->value();
    // 7. sounds
    g_Sounds = FTempSounds;
    g_SoundsDisabled = chkSoundDisabled->isChecked();
    // 8. proxy servers, only while they are switched on
    g_ProxyActivate = chkProxyActivate->isChecked();
    // While the proxies are switched off, changes to the list, the random choice and the query
    // limit are dropped, and proxies.cfg is left alone.
    if (g_ProxyActivate) {
        g_ProxyRandomize = chkProxyRandomize->isChecked();
        g_ProxyMaxRequests = seMaxProxyQueries->value();
        // Lines() removes blanks and empty rows, so the list in memory and the file hold the same
        // cleaned entries.
        ProxyList = Lines(memProxies->toPlainText());
        const QString file = DataFolder + QStringLiteral("proxies.cfg");
        if (!WriteLines(file, ProxyList))
            failures << file;
    }
    // 9. reports and outside programs; a font list without choice keeps the font
    if (cbPDFCommonFontName->currentIndex() >= 0)
        g_PDFCommonFontName = cbPDFCommonFontName->currentText();
    g_PDFCommonFontSize = sePDFCommonFontSize->value();
    g_PDFH1FontSize = sePDFH1FontSize->value();
    g_PDFH2FontSize = sePDFH2FontSize->value();
    g_PDFH3FontSize = sePDFH3FontSize->value();
    g_PDFH4FontSize = sePDFH4FontSize->value();
    g_HTMLBrowser = edtHTMLBrowser->text();
    g_HTMLEditor = edtHTMLEditor->text();
    // The caller's string is set on success too, to an empty text. Null is allowed when only the
    // result matters.
    if (error)
        *error = failures.join(QLatin1Char('\n'));
    return failures.isEmpty();
}

// Hands the folder from the field to ChangeProjectsFolder, together with the questions and
// messages it may need. StoreSettings does not store this path, so leaving out this call would
// lose the user's change.
void TfrmOptions::StoreProjectsFolder()
{
    TFolderChangeHost host;
    host.ask = [this] {
        QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), OptionsStorageText("IDS_154"),
                        QMessageBox::NoButton, this);
        box.setInformativeText(OptionsStorageText("IDS_154A"));
        QPushButton *move = box.addButton(OptionsStorageText("IDS_151"), QMessageBox::YesRole);
        QPushButton *stay = box.addButton(OptionsStorageText("IDS_152"), QMessageBox::NoRole);
        box.addButton(QMessageBox::Cancel);
        box.exec();
        if (box.clickedButton() == move)
            return TFolderChoice::Move;
        // Whatever is neither of the two named buttons counts as Cancel, closing the box with
        // Escape included.
        return box.clickedButton() == stay ? TFolderChoice::DontMove : TFolderChoice::Cancel;
    };
    // Returns true when no project stands in the way, which covers a missing main window. The
    // project is asked first and closed after, and HasProject() is read again so that a close that
    // did not take effect is reported as false.
    host.closeProject = [] {
        auto *main = qobject_cast<TfrmMain *>(MainWindow());
        if (!main || !main->HasProject())
            return true;
        if (!main->CanCloseProject())
            return false;
        main->CloseProject();
        return !main->HasProject();
    };
    host.askReplace = [this](const QString &file) {
        // The text carries a "%s" mark, not Qt's "%1", hence replace() instead of arg().
        const QString text = qvText(QStringLiteral("qvDataModule"), QStringLiteral("strSConfirmFileReplace"))
                                 .replace(QStringLiteral("%s"), QDir::toNativeSeparators(file));
        switch (QMessageBox::question(this, QApplication::applicationDisplayName(), text,
                                      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No)) {
        case QMessageBox::Yes:
            return TReplaceAnswer::Yes;
        case QMessageBox::No:
            return TReplaceAnswer::No;
        // Closing the question without an answer ends up here as Cancel. No is the preset button,
        // so a quick Enter does not overwrite the file.
        default:
            return TReplaceAnswer::Cancel;
        }
    };
    host.showError = [this](const QString &cause) {
        QMessageBox::critical(this, QApplication::applicationDisplayName(),
                              cause.isEmpty() ? OptionsStorageText("IDS_136") : OptionsStorageText("IDS_136") + QLatin1Char('\n') + cause);
    };
    ChangeProjectsFolder(edtDocumentsPath->text(), host);
}

// Runs the whole sequence: load, show, store, move the folder, save. The result is true once the
// user accepts, even if something could not be written; the warning at the end is then the only
// sign of it.
bool ShowOptions(int PageIndex)
{
    TfrmOptions dialog(MainWindow() ? MainWindow() : QApplication::activeWindow());
    dialog.LoadSettings();
    // An out-of-range page is pulled to the nearest one: -1 opens the first page, a number too
    // high the last. The range comes from the tabs present, not from a constant.
    dialog.PageControl->setCurrentIndex(qBound(0, PageIndex, dialog.PageControl->count() - 1));
    if (!LockedPasswordSettings().isEmpty())
        TellSealKeyProblem(); // why the stored passwords show empty, before the user sees them so
    if (dialog.exec() != QDialog::Accepted)
        return false;
    QString error;
    QStringList failures;
    if (!dialog.StoreSettings(&error))
        failures << error;
    // Comes before SaveProgramSettings, so that settings changed by the folder move are part of
    // the same save. It runs even when StoreSettings reported failures.
    dialog.StoreProjectsFolder();
    // Written now, not only at exit: a crash later must not lose what the user confirmed.
    QString saveError;
    if (!SaveProgramSettings(&saveError))
        failures << saveError;
    // Failures from both steps are gathered into one message, so the user sees a single box after
    // everything has been tried.
    if (!failures.isEmpty())
        QMessageBox::warning(&dialog, QApplication::applicationDisplayName(), OptionsStorageText("strCannotWrite").arg(failures.join(QLatin1Char('\n'))));
    return true;
}

// Connects both ways in: the hook takes no page and opens opGeneral, while the handler passes on
// the page its caller asks for. Until this has run, neither leads to this dialog.
void InstallOptionsDialog()
{
    Hooks().showOptions = [] { return ShowOptions(opGeneral); };
    SetOptionsHandler([](int page) { return ShowOptions(page); });
}

} // namespace qv
