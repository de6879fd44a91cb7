// The options dialog in the program as main() builds it: the main window's Options command
// and the feature libraries' entry both reach it.

#include "app/qvAnalysisProvider.h"
#include "shared/qvAnalysisCatalogue.h"
#include "app/qvOptions.h"
#include "app/qvReportSources.h"
#include "host/qvShellHost.h"
#include "model/qvClassesAnalysis.h"
#include "ModalDriver.h"
#include "persist/qvSecretSeal.h"
#include "platform/qvRegistry.h"
#include "QStringPrinter.h"
#include "TestFiles.h"
#include "qvMainForm.h"
#include "qvOptionsDialog.h"
#include "qvProgram.h"
#include "qvProjects.h"
#include "qvUpdateCheck.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QSpinBox>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <memory>

using qv::test::WhenShown;

// Catches an Options command that opens another page or does not apply the confirmed language
// and style, and a feature library's entry that lands nowhere.
TEST(OptionsCommand, OpensTheGeneralPageAndAppliesLanguageAndStyle)
{
    ResetProgramSettings();
    {
        TRegistryIniFile settings; // no automatic update check: it would start the update service
        settings.WriteInteger(SettingsSection, QStringLiteral("g_UpdateMode"), qv::kUpdateModeNever);
    }
    ASSERT_TRUE(QDir().mkpath(DefaultDocumentsPath()));
    qv::TProgram program;
    ASSERT_TRUE(program.Start(false));
    TfrmMain *form = program.MainForm();
    form->show();

    int page = -1;
    WhenShown<qv::TfrmOptions>([&page](qv::TfrmOptions *dialog) {
        page = dialog->PageControl->currentIndex();
        dialog->cbLanguage->setCurrentIndex(1); // German
        dialog->cbTheme->setCurrentIndex(dialog->cbTheme->findText(QStringLiteral("Fusion")));
        WhenShown<QMessageBox>([](QMessageBox *note) { note->accept(); }); // the restart note
        dialog->btnOK->click();
    });
    form->Action(QStringLiteral("acOptions"))->trigger();
    EXPECT_EQ(page, qv::opGeneral);
    EXPECT_EQ(g_Language, 2);
    EXPECT_EQ(g_Theme, QStringLiteral("Fusion"));
    EXPECT_EQ(QApplication::style()->name().toLower(), QStringLiteral("fusion"));

    WhenShown<qv::TfrmOptions>([&page](qv::TfrmOptions *dialog) {
        page = dialog->PageControl->currentIndex();
        dialog->btnCancel->click();
    });
    EXPECT_FALSE(qv::ShowOptionsPage(qv::opBacklinks));
    EXPECT_EQ(page, qv::opBacklinks);
}

namespace {

// The program as main() builds it, shown, with no automatic update check; a stored proxy
// password is written as it is given (clear as older files held it, or sealed).
std::unique_ptr<qv::TProgram> StartProgram(const QString &storedProxyPassword = QString())
{
    ResetProgramSettings();
    QFile::remove(TRegistryIniFile::FileNameForKey(ProgramRegistryKey));
    {
        TRegistryIniFile settings;
        settings.WriteInteger(SettingsSection, QStringLiteral("g_UpdateMode"), qv::kUpdateModeNever);
        if (!storedProxyPassword.isEmpty())
            settings.WriteString(SettingsSection, QStringLiteral("g_HTTPProxyPassword"), storedProxyPassword);
    }
    if (!QDir().mkpath(DefaultDocumentsPath()))
        return nullptr;
    auto program = std::make_unique<qv::TProgram>();
    if (!program->Start(false))
        return nullptr;
    program->MainForm()->show();
    return program;
}

QString SettingsFileText()
{
    QFile file(TRegistryIniFile::FileNameForKey(ProgramRegistryKey));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A catalogue as the analysis library will install one.
class FakeCatalogue : public qv::IAnalysisCatalogue {
public:
    void InitializeItem(TsviValueItem *item) override { item->SetTitle(QStringLiteral("Check named %1").arg(item->GetID())); }
    QString GetItemAnalysis(TsviValueItem *) override { return {}; }
    QString GroupIndexToCategory(int index) override { return QStringLiteral("Category %1").arg(index); }
};

QStringList RatingRows(qv::TfrmOptions *dialog)
{
    QStringList rows;
    for (QTreeWidgetItemIterator it(dialog->vtAnalysis); *it; ++it)
        rows << (*it)->text(0);
    return rows;
}

} // namespace

// Catches options that reached the settings file only at exit (a crash lost every change the
// user had confirmed with OK), and a proxy password written there in the clear.
TEST(OptionsCommand, ConfirmedOptionsAreInTheSettingsFileAtOnce)
{
    const auto program = StartProgram();
    ASSERT_NE(program, nullptr);
    WhenShown<qv::TfrmOptions>([](qv::TfrmOptions *dialog) {
        dialog->seTimeout->setValue(47);
        dialog->edHTTPProxyPassword->setText(QStringLiteral("typed-proxy-pw"));
        dialog->btnOK->click();
    });
    program->MainForm()->Action(QStringLiteral("acOptions"))->trigger();
    EXPECT_TRUE(SettingsFileText().contains(QLatin1String("g_Timeout=47"))) << SettingsFileText().toStdString();
    EXPECT_FALSE(SettingsFileText().contains(QLatin1String("typed-proxy-pw"))) << SettingsFileText().toStdString();
    EXPECT_TRUE(SettingsFileText().contains(QLatin1String("g_HTTPProxyPassword=$qvseal1$")))
        << SettingsFileText().toStdString();
    EXPECT_EQ(g_HTTPProxyPassword, QStringLiteral("typed-proxy-pw"));
}

// Catches the check list of the Ratings page showing bare numbers ("256", "257" ...) where the
// checks' names belong, and a page that does not take the names of the installed catalogue.
TEST(OptionsCommand, RatingsPageNamesTheChecks)
{
    const auto program = StartProgram();
    ASSERT_NE(program, nullptr);
    QStringList rows;
    const auto readRows = [&rows](qv::TfrmOptions *dialog) {
        rows = RatingRows(dialog);
        dialog->btnCancel->click();
    };
    WhenShown<qv::TfrmOptions>(readRows);
    qv::ShowOptionsPage(qv::opRatings);
    ASSERT_FALSE(rows.isEmpty());
    for (const QString &row : rows) {
        bool number = false;
        row.toInt(&number);
        EXPECT_FALSE(number) << row.toStdString();
    }
    // The program's own catalogue, which its analysis library installed.
    EXPECT_TRUE(rows.contains(QStringLiteral("HTML Code Validation"))) << rows.join('|').toStdString();
    EXPECT_TRUE(rows.contains(QStringLiteral("Title Tag: Title of HTML document"))) << rows.join('|').toStdString();

    FakeCatalogue catalogue;
    qv::InstallAnalysisProvider({[&catalogue] { return &catalogue; }, true});
    WhenShown<qv::TfrmOptions>(readRows);
    qv::ShowOptionsPage(qv::opRatings);
    qv::InstallAnalysisProvider({[] { return &qvAnalysis::CatalogueService(); }, true});
    EXPECT_TRUE(rows.contains(QStringLiteral("Check named 257"))) << rows.join('|').toStdString();
    EXPECT_TRUE(rows.contains(QStringLiteral("Category 1: Check named 1793"))) << rows.join('|').toStdString();
}

// Catches the language note cut after its first sentence, and menus, the projects view's own
// toolbar and the docked view's header left in the old language until the program restarted.
TEST(OptionsCommand, LanguageChangeRetranslatesTheMenusAndSaysWhatWaits)
{
    const auto program = StartProgram();
    ASSERT_NE(program, nullptr);
    TfrmMain *form = program->MainForm();
    form->SelectNavItem(0, 0);
    auto *projects = dynamic_cast<TfrmProjects *>(form->AttachedView());
    ASSERT_NE(projects, nullptr);
    QString note;
    WhenShown<qv::TfrmOptions>([&note](qv::TfrmOptions *dialog) {
        dialog->cbLanguage->setCurrentIndex(1); // German
        WhenShown<QMessageBox>([&note](QMessageBox *box) {
            note = box->text();
            box->accept();
        });
        dialog->btnOK->click();
    });
    form->Action(QStringLiteral("acOptions"))->trigger();
    EXPECT_TRUE(note.startsWith(QStringLiteral("Sie haben die Sprache"))) << note.toStdString();
    EXPECT_GT(note.trimmed().count(QLatin1Char('.')), 1) << "more than the first sentence: " << note.toStdString();
    QStringList titles;
    for (QAction *menu : form->menuBar()->actions())
        titles << menu->text();
    EXPECT_TRUE(titles.contains(QStringLiteral("&Datei")) || titles.contains(QStringLiteral("Datei"))) << titles.join('|').toStdString();
    // The docked projects view's own toolbar and header too.
    EXPECT_EQ(projects->Action(QStringLiteral("acOpenProject"))->text(), QStringLiteral("Öffnen"));
    EXPECT_EQ(form->HeaderText(), QStringLiteral("Projekte"));
}

// Catches the proxy format losing "<address>:<port>" (read as markup), the delimiters ending in
// a box glyph (the delete character), and the reports' font empty while the setting names a
// font the system lacks.
TEST(OptionsCommand, PagesShowTheirTextsAndSettingsWhole)
{
    const auto program = StartProgram();
    ASSERT_NE(program, nullptr);
    g_PDFCommonFontName = QStringLiteral("Verdana Not Installed");
    QString proxies, delimiters, font;
    WhenShown<qv::TfrmOptions>([&](qv::TfrmOptions *dialog) {
        proxies = dialog->lblProxies->text();
        EXPECT_EQ(dialog->lblProxies->textFormat(), Qt::PlainText);
        delimiters = dialog->edtDelimiters->text();
        font = dialog->cbPDFCommonFontName->currentText();
        dialog->btnOK->click();
    });
    qv::ShowOptionsPage(qv::opGeneral);
    EXPECT_TRUE(proxies.contains(QLatin1String("<address>:<port>"))) << proxies.toStdString();
    EXPECT_FALSE(delimiters.contains(QChar(127)));
    EXPECT_EQ(font, QStringLiteral("Verdana Not Installed"));
    EXPECT_EQ(g_PDFCommonFontName, QStringLiteral("Verdana Not Installed")) << "OK keeps it";
    EXPECT_TRUE(g_WordDelimiters.test(127)) << "the delete character stays a delimiter";
}

// Catches a long field the program filled opening scrolled to its end, which hid the start that
// tells one folder from another.
TEST(OptionsCommand, LongFieldsOpenAtTheirStart)
{
    const auto program = StartProgram();
    ASSERT_NE(program, nullptr);
    const QString saved = g_DocumentsPath;
    g_DocumentsPath = QDir::tempPath() + QStringLiteral("/") + QString(40, QLatin1Char('d')) + QStringLiteral("/")
                      + QString(160, QLatin1Char('p')) + QStringLiteral("/");
    int cursor = -1;
    bool longerThanField = false;
    WhenShown<qv::TfrmOptions>([&](qv::TfrmOptions *dialog) {
        QLineEdit *field = dialog->edtDocumentsPath;
        cursor = field->cursorPosition();
        longerThanField = field->isVisible() && field->fontMetrics().horizontalAdvance(field->text()) > field->width();
        dialog->btnCancel->click();
    });
    qv::ShowOptionsPage(qv::opProjects);
    g_DocumentsPath = saved;
    EXPECT_TRUE(longerThanField) << "shown, and too long for the field";
    EXPECT_EQ(cursor, 0);
}

// Catches OK with a damaged key file saying "Could not write" with the settings file's name (the
// wrong file, no cause) and the older file's clear proxy password left in the settings file
// after OK and after the exit.
TEST(OptionsCommand, ADamagedKeyIsNamedAtOkAndNoClearPasswordOutlivesTheSave)
{
    const QString key = qv::SealKeyFileName();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(key).absolutePath()));
    ASSERT_TRUE(qv::test::WriteBytes(key, "damaged"));
    const QString aside = qv::DamagedSealKeyFileName();
    auto program = StartProgram(QStringLiteral("old-clear-pw"));
    ASSERT_NE(program, nullptr);
    QStringList messages;
    WhenShown<qv::TfrmOptions>([&messages](qv::TfrmOptions *dialog) {
        WhenShown<QMessageBox>([&messages](QMessageBox *box) {
            messages << box->text();
            box->accept();
        });
        dialog->btnOK->click();
    });
    qv::ShowOptionsPage(qv::opNetwork);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(key)) << messages[0].toStdString();
    EXPECT_FALSE(SettingsFileText().contains(QLatin1String("old-clear-pw"))) << SettingsFileText().toStdString();
    EXPECT_TRUE(qv::IsSealedText(TRegistryIniFile().ReadString(SettingsSection, QStringLiteral("g_HTTPProxyPassword"), {})));

    program.reset(); // the exit saves the settings once more
    EXPECT_FALSE(SettingsFileText().contains(QLatin1String("old-clear-pw"))) << SettingsFileText().toStdString();
    EXPECT_EQ(qv::test::ReadBytes(aside), "damaged");
    EXPECT_EQ(qv::test::ReadBytes(key).size(), 32);
}

// Catches a deleted key file that leaves the stored passwords showing empty in the dialog with
// only a log line to say why.
TEST(OptionsCommand, ADeletedKeyIsNamedWhenOptionsShowThePasswordsEmpty)
{
    const QString key = qv::SealKeyFileName();
    const QString sealed = qv::SealSecret(qv::TSealPurpose::ProgramSetting, QStringLiteral("sealed-pw"));
    const QByteArray keyBytes = qv::test::ReadBytes(key);
    ASSERT_TRUE(QFile::remove(key));
    const auto program = StartProgram(sealed);
    ASSERT_NE(program, nullptr);
    QStringList messages;
    QString shownPassword = QStringLiteral("not shown");
    WhenShown<QMessageBox>([&messages](QMessageBox *box) {
        messages << box->text();
        box->accept();
    });
    WhenShown<qv::TfrmOptions>([&shownPassword](qv::TfrmOptions *dialog) {
        shownPassword = dialog->edHTTPProxyPassword->text();
        dialog->btnCancel->click();
    });
    qv::ShowOptionsPage(qv::opNetwork);
    ASSERT_TRUE(qv::test::WriteBytes(key, keyBytes)); // the copy put back, as the notice advises
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(key)) << messages[0].toStdString();
    EXPECT_EQ(shownPassword, QString());
}
