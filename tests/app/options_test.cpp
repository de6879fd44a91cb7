// The options dialog: what each control shows of its setting, what OK writes back and in
// which cases it leaves a setting or a file alone.

#include "app/qvBaseForm.h"
#include "app/qvOptions.h"
#include "app/qvReportSources.h"
#include "app/qvUtilsFolders.h"
#include "app/qvViewRegistry.h"
#include "data/qvDataModule.h"
#include "host/qvShellHost.h"
#include "ModalDriver.h"
#include "model/qvClassesAnalysis.h"
#include "platform/qvRegistry.h"
#include "QStringPrinter.h"
#include "qvOptionsDialog.h"
#include "TestEnvironment.h"
#include "TestFiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace qv;
using qv::test::WhenShown;

namespace {

// Titles every check and names group 2, as the website analysis view does.
class FakeCatalogue : public TQVCustomForm, public IAnalysisCatalogue {
public:
    // The title is built from the check's ID alone, so a test can work out a row's text from the
    // ID without a table of real names.
    void InitializeItem(TsviValueItem *item) override
    {
        item->SetTitle(QStringLiteral("Check %1").arg(item->GetID()));
        item->SetWeight(1); // the catalogue's own values must not reach the rows
        item->SetImportance(0);
    }
    QString GetItemAnalysis(TsviValueItem *) override { return {}; }
    // Names every index, 0 included, so a row that asked for a category of group 0 would show
    // "Group 0: " and fail the title comparison in the ratings test.
    QString GroupIndexToCategory(int index) override { return QStringLiteral("Group %1").arg(index); }
};

// Gives each test reset settings, no settings, proxy or rating file from an earlier test, and a
// data module of its own. The settings are globals that the dialog reads in LoadSettings and
// writes in StoreSettings, so the tests set globals first, load, act on the controls, store, and
// then read the globals or files back.
class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetProgramSettings();
        InitSharedFolders();
        ForceDirs(DataFolder);
        // Leftover files would change results: the proxy test expects "proxies.cfg" to be absent
        // after its first OK. QFile::remove returns false for a missing file, which is fine here,
        // so the result is not checked.
        QFile::remove(TRegistryIniFile::FileNameForKey(ProgramRegistryKey));
        QFile::remove(DataFolder + QStringLiteral("proxies.cfg"));
        QFile::remove(DataFolder + QStringLiteral("DefRating.dat"));
        ProxyList.clear();
        // Built only after "DefRating.dat" is gone and the data folder exists. The fixture owns
        // the module through dm, while DM is a plain pointer to the same object, so weights
        // changed through dm are the ones the program sees.
        dm = std::make_unique<TDM>(TDataModuleFolders{program.path(), DataFolder, QString()});
        dm->DefaultRatingItem->Initialize();
        DM = dm.get();
    }
    void TearDown() override
    {
        // The ratings test installs a lookup that refers to a catalogue on its own stack. That
        // catalogue no longer exists when TearDown runs, so the lookup is emptied here before
        // anything can call it again.
        SetViewLookup({});
        dm.reset();
    }
    // A void helper, because ASSERT_TRUE returns without a value. A failure is recorded but leaves
    // only this function; the caller goes on. mkpath also succeeds when the folder already exists.
    static void ForceDirs(const QString &path) { ASSERT_TRUE(QDir().mkpath(path)) << path.toStdString(); }

    // The dialog as ShowOptions fills it.
    std::unique_ptr<TfrmOptions> Loaded()
    {
        auto dialog = std::make_unique<TfrmOptions>();
        dialog->LoadSettings();
        return dialog;
    }
    // The error text goes into the failure message, and the result is returned so that callers can
    // stop with ASSERT_TRUE. A test that expects storing to fail calls StoreSettings directly
    // instead, since this helper would count that as a failure.
    static bool Store(TfrmOptions &dialog)
    {
        QString error;
        const bool stored = dialog.StoreSettings(&error);
        EXPECT_TRUE(stored) << error.toStdString();
        return stored;
    }
    // Returns the texts in list order, so comparisons check the order of the entries as well as
    // their presence.
    static QStringList Entries(const QListWidget *list, bool tickedOnly = false)
    {
        QStringList entries;
        for (int i = 0; i < list->count(); ++i)
            if (!tickedOnly || list->item(i)->checkState() == Qt::Checked)
                entries << list->item(i)->text();
        return entries;
    }

    QTemporaryDir program; // the program's folder: no seed rating file
    std::unique_ptr<TDM> dm;
};

} // namespace

// Catches extensions accepted without their point or twice in another letter case, and the
// stored list of known extensions being ignored or its ticks lost.
TEST_F(OptionsTest, ExtensionListFollowsTheRuleAndIgnoresLetterCase)
{
    struct Case {
        const char *text;
        bool valid;
    };
    // Blanks around the text do not count: " .php " passes as ".php", while " . " comes down to a
    // lone point and is refused like ".".
    for (const Case &c : {Case{".htm", true}, Case{" .php ", true}, Case{"htm", false}, Case{".", false},
                          Case{" . ", false}, Case{"", false}})
        EXPECT_EQ(IsValidExtension(QString::fromLatin1(c.text)), c.valid) << c.text;

    {
        // The block ends this object's life before the dialog is loaded, so no writer is still
        // open on the key when LoadSettings reads it.
        TRegistryIniFile settings;
        settings.WriteString(SettingsSection, QStringLiteral("g_KnownHTMLExtensions"), QStringLiteral(".htm\n.foo"));
    }
    // The known list gives ".htm" and ".foo". Of the valid ones, ".htm" is already there, ".bar"
    // is appended and "bad" is dropped for want of a point. Ticks mark the valid entries only, so
    // ".foo" is listed without one.
    g_ValidHTMLExtensions = {QStringLiteral(".htm"), QStringLiteral(".bar"), QStringLiteral("bad")};
    auto dialog = Loaded();
    EXPECT_EQ(Entries(dialog->chklHTMLTypes), QStringList({".htm", ".foo", ".bar"}));
    EXPECT_EQ(Entries(dialog->chklHTMLTypes, true), QStringList({".htm", ".bar"}));

    // Differs from the listed ".htm" only in letter case, so it counts as a duplicate and cannot
    // be added.
    dialog->edtNew->setText(QStringLiteral(".HTM"));
    EXPECT_FALSE(dialog->btnAdd->isEnabled());
    dialog->edtNew->setText(QStringLiteral("xml"));
    EXPECT_FALSE(dialog->btnAdd->isEnabled());
    dialog->edtNew->setText(QStringLiteral(" .xml "));
    ASSERT_TRUE(dialog->btnAdd->isEnabled());
    dialog->btnAdd->click();
    // Row 1 is ".foo". Replacing changes its text but not its missing tick, which is why ".php" is
    // later stored as known but not as valid. The added ".xml" starts ticked.
    dialog->chklHTMLTypes->setCurrentRow(1);
    dialog->edtNew->setText(QStringLiteral(".php"));
    dialog->btnReplace->click();
    // Deleting row 0 removes ".htm" and moves the rest up: ".php", ".bar", ".xml".
    dialog->chklHTMLTypes->setCurrentRow(0);
    dialog->btnDelete->click();
    EXPECT_EQ(Entries(dialog->chklHTMLTypes), QStringList({".php", ".bar", ".xml"}));

    // OK splits the list in two: the ticked entries become the valid extensions, and all entries,
    // ticked or not, go into the known list, joined by line breaks.
    ASSERT_TRUE(Store(*dialog));
    EXPECT_EQ(g_ValidHTMLExtensions, QStringList({".bar", ".xml"}));
    TRegistryIniFile settings;
    EXPECT_EQ(settings.ReadString(SettingsSection, QStringLiteral("g_KnownHTMLExtensions"), {}),
              QStringLiteral(".php\n.bar\n.xml"));
}

// Catches values stored in the wrong unit or outside their ranges, an unknown style or font
// written back as an empty name, and delimiters without the blank.
TEST_F(OptionsTest, ControlsShowAndStoreTheirSettingsWithinTheirRules)
{
    g_Theme = QStringLiteral("No Such Style");
    // Delays are held in milliseconds and shown in whole seconds. 7500 shows as 7 and is stored as
    // 7000; 5000000 would be 5000 seconds, is limited to 1000 and is stored as 1000000. The 9
    // threads are limited to 5 in the same way.
    g_MinDelayHome = 7500;
    g_MaxDelayQuery = 5000000;
    g_MaxThreads = 9;
    g_PDFCommonFontName = QStringLiteral("No Such Font 1234");
    g_UserAgent = QStringLiteral("Agent/1");
    BacklinksMaxCount = 100;
    auto dialog = Loaded();
    EXPECT_EQ(dialog->cbTheme->currentText(), QStringLiteral("Default"));
    EXPECT_EQ(dialog->seMinDelayHome->value(), 7);
    EXPECT_EQ(dialog->seMaxDelayQuery->value(), 1000);
    EXPECT_EQ(dialog->seMaxThreads->value(), 5);
    EXPECT_EQ(dialog->cbPDFCommonFontName->currentText(), QStringLiteral("No Such Font 1234")); // shown though missing
    EXPECT_EQ(dialog->seMaxLinks->value(), 100);

    // The text lacks a blank, yet the stored set has one. It reads back as " ,-" rather than in
    // the typed order, because a set keeps no order of entry.
    dialog->edtDelimiters->setText(QStringLiteral("-,"));
    // An empty user agent is not taken over; the earlier "Agent/1" stays.
    dialog->cbUserAgent->setCurrentText(QString());
    dialog->seMaxLinks->setValue(250);
    ASSERT_TRUE(Store(*dialog));
    EXPECT_EQ(g_Theme, QStringLiteral("Default"));
    EXPECT_EQ(g_MinDelayHome, 7000);
    EXPECT_EQ(g_MaxDelayQuery, 1000000);
    EXPECT_EQ(g_MaxThreads, 5);
    EXPECT_EQ(g_PDFCommonFontName, QStringLiteral("No Such Font 1234"));
    EXPECT_EQ(g_UserAgent, QStringLiteral("Agent/1"));
    EXPECT_EQ(BacklinksMaxCount, 250);
    EXPECT_EQ(CharSetToText(g_WordDelimiters), QStringLiteral(" ,-"));
}

// Catches the own account box being usable without the service box, and the identifier and
// key being cleared when the own account is switched off.
TEST_F(OptionsTest, OwnLinkMetricsAccountNeedsTheServiceAndKeepsItsKeys)
{
    g_UseSEOmoz = false;
    g_UseOwnSeoMoz = false;
    g_SeoMozUser = QStringLiteral("member-1");
    g_seoMozPassword = QStringLiteral("secret");
    auto dialog = Loaded();
    EXPECT_FALSE(dialog->chkUseBlekko->isEnabled());
    EXPECT_FALSE(dialog->edtBlekkoUser->isEnabled());
    // The boxes form a chain: the service box enables the own account box, and only that one, once
    // ticked, enables the identifier field.
    dialog->chkUseSEOmoz->setChecked(true);
    EXPECT_TRUE(dialog->chkUseBlekko->isEnabled());
    EXPECT_FALSE(dialog->edtBlekkoUser->isEnabled());
    dialog->chkUseBlekko->setChecked(true);
    EXPECT_TRUE(dialog->edtBlekkoUser->isEnabled());
    EXPECT_EQ(dialog->edtBlekkoPassword->echoMode(), QLineEdit::Password);

    // This edit is made while the own account is on, but the box is off again at OK. The typed
    // "member-2" is therefore dropped and the stored "member-1" and its key remain.
    dialog->edtBlekkoUser->setText(QStringLiteral("member-2"));
    dialog->chkUseBlekko->setChecked(false);
    ASSERT_TRUE(Store(*dialog));
    EXPECT_FALSE(g_UseOwnSeoMoz);
    EXPECT_EQ(g_SeoMozUser, QStringLiteral("member-1"));
    EXPECT_EQ(g_seoMozPassword, QStringLiteral("secret"));
}

// Catches proxy list edits stored (and "proxies.cfg" written) while proxies are off, a masked
// password changed by a round trip, and a failed save passed over.
TEST_F(OptionsTest, ProxyListIsStoredOnlyWhileProxiesAreOn)
{
    ProxyList = {QStringLiteral("10.0.0.1:8080")};
    g_ProxyActivate = false;
    g_ProxyMaxRequests = 20;
    g_HTTPProxyType = 1;
    g_HTTPProxyPassword = QStringLiteral("p@ss:word*");
    const QString cfg = DataFolder + QStringLiteral("proxies.cfg");
    {
        auto dialog = Loaded();
        EXPECT_FALSE(dialog->memProxies->isEnabled());
        EXPECT_EQ(dialog->edHTTPProxyPassword->echoMode(), QLineEdit::Password);
        // setPlainText works on a disabled field too, so the edit does reach the control. What
        // keeps it out of ProxyList is the check of the proxy box when storing, and the same goes
        // for the request limit, which stays at 20 and not 5.
        dialog->memProxies->setPlainText(QStringLiteral("10.0.0.2:3128"));
        dialog->seMaxProxyQueries->setValue(5);
        ASSERT_TRUE(Store(*dialog));
    }
    EXPECT_EQ(ProxyList, QStringList{QStringLiteral("10.0.0.1:8080")});
    EXPECT_EQ(g_ProxyMaxRequests, 20);
    EXPECT_FALSE(QFile::exists(cfg));
    EXPECT_EQ(g_HTTPProxyPassword, QStringLiteral("p@ss:word*"));

    {
        auto dialog = Loaded();
        dialog->chkProxyActivate->setChecked(true);
        // The empty line in the middle and the one after the last line break yield no entries, so
        // two proxies are stored. The file ends each entry with a line break.
        dialog->memProxies->setPlainText(QStringLiteral("10.0.0.2:3128\n\n10.0.0.3:80\n"));
        ASSERT_TRUE(Store(*dialog));
    }
    EXPECT_EQ(ProxyList, QStringList({"10.0.0.2:3128", "10.0.0.3:80"}));
    EXPECT_EQ(qv::test::ReadBytes(cfg), QByteArray("10.0.0.2:3128\n10.0.0.3:80\n"));

    // A file that cannot be replaced is reported, for the proxy list and the check weights.
    ASSERT_TRUE(QFile::remove(cfg));
    QFile::remove(DataFolder + QStringLiteral("DefRating.dat"));
    // A folder with the file's name makes the save fail. Proxies are still on from the block
    // above, so the list is written as well, and one error text must name both files: the first
    // failure may not hide the second.
    ForceDirs(cfg);
    ForceDirs(DataFolder + QStringLiteral("DefRating.dat"));
    auto dialog = Loaded();
    QString error;
    EXPECT_FALSE(dialog->StoreSettings(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("proxies.cfg"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("DefRating.dat"))) << error.toStdString();
    // SetUp's QFile::remove does not delete folders, so these would stay and make saves in later
    // tests fail.
    QDir(cfg).removeRecursively();
    QDir(DataFolder + QStringLiteral("DefRating.dat")).removeRecursively();
}

// Catches the system proxy's user and password part ending up in the host field, or a system
// without proxy keeping the old proxy type.
TEST_F(OptionsTest, SystemSettingsReadTheProxyEnvironment)
{
    // Both spellings are cleared so that the proxy settings of the machine running the tests
    // cannot leak into the result.
    for (const char *name : {"http_proxy", "HTTP_PROXY", "ftp_proxy", "FTP_PROXY"})
        unsetenv(name);
    setenv("http_proxy", "http://u:p@proxy.test:3128", 1);
    // A proxy type other than direct, with no FTP variable set: reading the system settings must
    // bring it back to "Direct (No Proxy)".
    g_FTPProxyType = 2;
    auto dialog = Loaded();
    dialog->btnWinEinlesen->click();
    EXPECT_EQ(dialog->edHTTPProxyServer->text(), QStringLiteral("proxy.test"));
    EXPECT_EQ(dialog->edHTTPProxyPort->text(), QStringLiteral("3128"));
    EXPECT_EQ(dialog->edHTTPProxyUser->text(), QStringLiteral("u"));
    EXPECT_EQ(dialog->edHTTPProxyPassword->text(), QStringLiteral("p"));
    EXPECT_EQ(dialog->cbHTTPConnectionType->currentText(), QStringLiteral("HTTP Proxy"));
    EXPECT_TRUE(dialog->edHTTPProxyServer->isEnabled());
    EXPECT_EQ(dialog->cbFTPConnectionType->currentText(), QStringLiteral("Direct (No Proxy)"));

    // The second read starts from a filled HTTP page, so it shows that a missing variable resets
    // the type to entry 0 and disables the host field.
    unsetenv("http_proxy");
    dialog->btnWinEinlesen->click();
    EXPECT_EQ(dialog->cbHTTPConnectionType->currentIndex(), 0);
    EXPECT_FALSE(dialog->edHTTPProxyServer->isEnabled());
}

// Catches group rows that take the focus, catalogue values overwriting the stored weights,
// edits that miss their item, and confirmed weights that are not saved at once.
TEST_F(OptionsTest, RatingsTreeEditsACopyThatOkSavesAtOnce)
{
    FakeCatalogue catalogue;
    SetViewLookup([&](const QString &id) { return id == QLatin1String(kViewAnalysis) ? &catalogue : nullptr; });
    const TSiteAnalysisItem::TFixedGroup &group = TSiteAnalysisItem::FixedTree().first();
    const auto [checkID, groupIndex] = group.Checks.first();
    // Weight 30 and importance 2 differ from the 1 and 0 that the catalogue sets, so the row shows
    // which of the two sources won.
    dm->DefaultRatingItem->FindItem(checkID)->SetWeight(30);
    dm->DefaultRatingItem->FindItem(checkID)->SetImportance(2);

    auto dialog = Loaded();
    QTreeWidget *tree = dialog->vtAnalysis;
    ASSERT_EQ(tree->topLevelItemCount(), TSiteAnalysisItem::FixedTree().size());
    QTreeWidgetItem *groupRow = tree->topLevelItem(0);
    EXPECT_FALSE(groupRow->flags() & Qt::ItemIsSelectable);
    EXPECT_EQ(groupRow->background(0).color(), QColor(0xF2, 0xF5, 0xF9));
    EXPECT_TRUE(groupRow->isExpanded());
    QTreeWidgetItem *row = groupRow->child(0);
    const QString title = QStringLiteral("Check %1").arg(checkID);
    // The category prefix appears only for a group index other than 0; with index 0 the row shows
    // the bare title.
    EXPECT_EQ(row->text(0), groupIndex ? QStringLiteral("Group %1: ").arg(groupIndex) + title : title);
    EXPECT_EQ(row->text(1), QStringLiteral("Very Important"));
    EXPECT_EQ(row->text(2), QStringLiteral("30 %"));
    EXPECT_FALSE(dialog->trWeight->isEnabled());

    // Selecting a check row loads its values into the slider and the importance box and enables
    // them. Later changes to these controls go to the selected row and show there at once.
    tree->setCurrentItem(row);
    ASSERT_TRUE(dialog->trWeight->isEnabled());
    EXPECT_EQ(dialog->trWeight->value(), 30);
    EXPECT_EQ(dialog->cbImportance->currentIndex(), 2);
    dialog->trWeight->setValue(45);
    dialog->cbImportance->setCurrentIndex(0);
    EXPECT_EQ(row->text(2), QStringLiteral("45 %"));
    EXPECT_EQ(row->text(1), QStringLiteral("Less Important"));
    EXPECT_EQ(dm->DefaultRatingItem->FindItem(checkID)->GetWeight(), 30); // a copy until OK

    ASSERT_TRUE(Store(*dialog));
    EXPECT_EQ(dm->DefaultRatingItem->FindItem(checkID)->GetWeight(), 45);
    // Reading the file into a fresh item proves that OK wrote it; the data module's item alone
    // would show only the change in memory.
    TSiteAnalysisItem saved;
    saved.LoadFromFile(DataFolder + QStringLiteral("DefRating.dat"));
    ASSERT_NE(saved.FindItem(checkID), nullptr);
    EXPECT_EQ(saved.FindItem(checkID)->GetWeight(), 45);
    EXPECT_EQ(saved.FindItem(checkID)->GetImportance(), 0);
}

// Catches Cancel writing anything, and OK after "Restore default settings" missing a default
// or resetting what must stay (language, proxy list).
TEST_F(OptionsTest, CancelWritesNothingAndRestoredDefaultsReachTheSettings)
{
    // The values differ from the defaults expected below, so each reset shows. Language and proxy
    // list are set as well, because they must survive the reset.
    g_Language = 3;
    g_MaxThreads = 1;
    g_Timeout = 180;
    g_MinDelayQuery = 30000;
    g_WordDelimiters = TextToCharSet(QStringLiteral(" -"));
    g_UseSEOmoz = false;
    g_SoundsDisabled = false;
    g_HTTPProxyType = 4;
    g_HTTPProxy = QStringLiteral("socks.test");
    g_ValidHTMLExtensions = {QStringLiteral(".xhtml")};
    g_ProxyActivate = true;
    ProxyList = {QStringLiteral("10.0.0.9:80")};
    dm->DefaultRatingItem->GetItems()->GetItem(0)->GetSubItems()->GetItem(0)->SetWeight(7);
    // The settings, weights and proxy list are put on disk first, so that the cancelled run can be
    // checked byte for byte against existing files.
    ASSERT_TRUE(SaveProgramSettings());
    dm->DefaultRatingItem->SaveToFile(DataFolder + QStringLiteral("DefRating.dat"));
    qv::test::WriteBytes(DataFolder + QStringLiteral("proxies.cfg"), "10.0.0.9:80\n");
    const QString settingsFile = TRegistryIniFile::FileNameForKey(ProgramRegistryKey);
    const QByteArray settingsBefore = qv::test::ReadBytes(settingsFile);
    const QByteArray ratingBefore = qv::test::ReadBytes(DataFolder + QStringLiteral("DefRating.dat"));

    // Must be set up before ShowOptions, which returns only after the dialog has closed; the
    // callback presses the buttons meanwhile.
    WhenShown<TfrmOptions>([](TfrmOptions *dialog) {
        // Restoring defaults changes only the dialog's controls. After Cancel g_MaxThreads is
        // therefore still 1, and the next dialog starts again from the stored values.
        dialog->btnRestoreDefault->click();
        dialog->memProxies->setPlainText(QStringLiteral("10.0.0.1:1"));
        dialog->btnCancel->click();
    });
    EXPECT_FALSE(ShowOptions(opGeneral));
    EXPECT_EQ(qv::test::ReadBytes(settingsFile), settingsBefore);
    EXPECT_EQ(qv::test::ReadBytes(DataFolder + QStringLiteral("DefRating.dat")), ratingBefore);
    EXPECT_EQ(qv::test::ReadBytes(DataFolder + QStringLiteral("proxies.cfg")), QByteArray("10.0.0.9:80\n"));
    EXPECT_EQ(g_MaxThreads, 1);

    WhenShown<TfrmOptions>([](TfrmOptions *dialog) {
        dialog->btnRestoreDefault->click();
        dialog->btnOK->click();
    });
    EXPECT_TRUE(ShowOptions(opGeneral));
    EXPECT_EQ(g_Language, 3);
    EXPECT_EQ(ProxyList, QStringList{QStringLiteral("10.0.0.9:80")});
    EXPECT_TRUE(g_OpenLastProject);
    EXPECT_EQ(g_ValidHTMLExtensions, QStringList({".htm", ".html", ".asp", ".php", ".cfm", ".stm", ".jsp", ".aspx"}));
    EXPECT_EQ(g_HTTPProxyType, 0);
    EXPECT_TRUE(g_HTTPProxy.isEmpty());
    EXPECT_EQ(g_MaxThreads, 3);
    EXPECT_EQ(g_Timeout, 90);
    EXPECT_EQ(g_MinDelayHome, 5000);
    EXPECT_EQ(g_MaxDelayHome, 20000);
    EXPECT_EQ(g_MinDelayQuery, 10000);
    EXPECT_EQ(g_MaxDelayQuery, 60000);
    EXPECT_TRUE(g_VisitHomePage);
    EXPECT_EQ(g_WordDelimiters, DefaultWordDelimiters());
    EXPECT_TRUE(g_UseSEOmoz);
    EXPECT_TRUE(g_SoundsDisabled);
    EXPECT_EQ(g_Theme, QStringLiteral("Default"));
    // Without the program's seed file the check weights are the built-in ones.
    EXPECT_EQ(dm->DefaultRatingItem->GetItems()->GetItem(0)->GetSubItems()->GetItem(0)->GetWeight(), 100);
}

// Catches a sound list that does not start with "(No sound)", a choice stored without its
// folder or for another event, and a Test button usable without a sound.
TEST_F(OptionsTest, SoundPageOffersTheWaveFilesOfTheEventsFolder)
{
    QTemporaryDir sounds;
    // Written out of order and with a text file among them: the list must come out sorted and
    // without "notes.txt".
    for (const char *name : {"b.wav", "a.wav", "notes.txt"})
        qv::test::WriteBytes(sounds.filePath(QString::fromLatin1(name)), "RIFF");
    g_SoundsDisabled = false;
    g_Sounds = {QString(), QString(), QString(), QString(), QString()};
    auto dialog = Loaded();
    EXPECT_EQ(dialog->lbEvents->count(), 5);
    EXPECT_EQ(dialog->lbEvents->currentRow(), 0);
    EXPECT_EQ(dialog->cbSound->itemText(0), QStringLiteral("(No sound)"));

    // Also makes event 2 the current one and fills the list from the folder of the given file.
    // Entry 0 is "(No sound)", so index 2 below is "b.wav", and choosing it changes event 2.
    dialog->SetEventSound(2, sounds.filePath(QStringLiteral("a.wav")));
    QStringList offered;
    for (int i = 0; i < dialog->cbSound->count(); ++i)
        offered << dialog->cbSound->itemText(i);
    EXPECT_EQ(offered, QStringList({"(No sound)", "a.wav", "b.wav"}));
    EXPECT_EQ(dialog->cbSound->currentText(), QStringLiteral("a.wav"));
    EXPECT_TRUE(dialog->btnTestSound->isEnabled());
    dialog->cbSound->setCurrentIndex(2);
    EXPECT_EQ(dialog->TempSounds().at(2), sounds.filePath(QStringLiteral("b.wav")));
    // Event 1 has no sound, so the box falls back to entry 0. Returning to event 2 must show
    // "b.wav" again, as each event keeps its own choice.
    dialog->lbEvents->setCurrentRow(1);
    EXPECT_EQ(dialog->cbSound->currentIndex(), 0);
    EXPECT_FALSE(dialog->btnTestSound->isEnabled());
    dialog->lbEvents->setCurrentRow(2);
    EXPECT_EQ(dialog->cbSound->currentText(), QStringLiteral("b.wav"));

    // Switching sounds off disables the controls but does not discard the choices; OK still stores
    // the full path for event 2.
    dialog->chkSoundDisabled->setChecked(true);
    EXPECT_FALSE(dialog->lbEvents->isEnabled());
    EXPECT_FALSE(dialog->cbSound->isEnabled());
    ASSERT_TRUE(Store(*dialog));
    EXPECT_EQ(g_Sounds.at(2), sounds.filePath(QStringLiteral("b.wav")));
    EXPECT_TRUE(g_Sounds.at(0).isEmpty());
    EXPECT_TRUE(g_SoundsDisabled);
}
