// The templates window headless, on fixture stores in a temporary AppData folder: columns and
// counts of the six lists, delete, import and export, the store lock, the watch on the store
// files and the view styles kept between runs; and once as the main window docks it.

#include "EventWait.h"
#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "app/qvSharedStores.h"
#include "app/qvUtilsFolders.h"
#include "app/qvViewRegistry.h"
#include "host/qvShellHost.h"
#include "host/qvShellWatch.h"
#include "ModalDriver.h"
#include "model/qvClassesTemplates.h"
#include "QStringPrinter.h"
#include "qvLists.h"
#include "qvListsModel.h"
#include "qvListsView.h"
#include "qvMainForm.h"
#include "templates/qvTemplateProperties.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace qv;
using qv::test::WhenShown;

using qv::test::WaitFor;

namespace {

// One question or notice the window raised, kept so that tests can check how often it asked, of
// what kind and with what text.
struct Message {
    TAskKind kind;
    QString text;
};

// Counts the writes of the website store.
class CountingWebsiteStore : public TWebsiteTemplatesStorage {
public:
    using TWebsiteTemplatesStorage::SaveToFile;
    // The using declaration above keeps the base class's other overloads callable, which this
    // override would otherwise hide. The count goes up before the write, so it counts attempts,
    // not successes.
    void SaveToFile(const QString &fileName) override
    {
        ++saves;
        TWebsiteTemplatesStorage::SaveToFile(fileName);
    }
    int saves = 0;
};

// A file that cannot be opened gives the same empty result as an empty one, so comparisons of two
// results mean something only when the file exists.
QByteArray FileBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The condition never holds, so this waits out the whole time. Tests use it to give an unwanted
// reload the chance to happen before they check that it did not.
void Spin(int ms) { WaitFor([] { return false; }, ms); }

// Writes through a store of its own, not the shared one, so the open window sees the result only
// by loading the file. The fill function gets the typed item list and can set the fields of that
// kind directly.
template <class Store, class Fill>
void WriteStore(const QString &fileName, Fill fill)
{
    Store store;
    fill(*store.Items());
    store.SaveToFile(fileName);
}

// Each test gets its own folder, stores and window. The window's questions and status texts are
// caught in members, so no real dialog or main window is needed.
class TemplatesWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The order from here on matters: the documents path decides where the AppData folder
        // lies, the fixture files go into that folder, and the shared stores can only pick them up
        // if they are created afterwards.
        g_DocumentsPath = dir.path() + QStringLiteral("/Docs/");
        InitAppDataFolder();
        WriteFixtureStores();
        CreateSharedStores();
        stores = SharedStores();
        // Every question is recorded and answered with the current value of answer, so a test
        // chooses Yes or No by setting it before the command.
        SetInteraction({[this](TAskKind kind, const QString &, const QString &text) {
                            messages.push_back({kind, text});
                            return answer;
                        },
                        {}});
        // Only panel 1 carries the template counts; texts for other panels are dropped so that
        // they cannot overwrite the one under test.
        SetStatusTextHandler([this](int panel, const QString &text) {
            if (panel == 1)
                status = text;
        });
        // The window comes last, when stores and handlers are in place. Its first status text,
        // sent while it is shown, would otherwise be lost.
        form = TQVCustomForm::Create<TfrmTemplates>();
        form->FormShow();
    }
    void TearDown() override
    {
        // The window goes before the stores because its rows refer to their items. The handlers
        // capture this fixture, so they must be cleared before it is destroyed.
        TQVCustomForm::Free(form);
        FreeSharedStores();
        SetInteraction({});
        SetStatusTextHandler({});
    }

    // Three websites and one template of each other kind make the total of 8 that the status text
    // test expects. The website order Shop, Blog, Forum gives rows 0, 1 and 2.
    void WriteFixtureStores()
    {
        WriteStore<TWebsiteTemplatesStorage>(File("Websites"), [](TWebsiteTemplates &items) {
            auto *shop = items.Add();
            shop->SetName(QStringLiteral("Shop"));
            shop->Title = QStringLiteral("Shop Title");
            shop->DescriptionShort = QStringLiteral("Shoes and boots");
            items.Add()->SetName(QStringLiteral("Blog"));
            items.Add()->SetName(QStringLiteral("Forum"));
        });
        WriteStore<TKeywordsTemplatesStorage>(File("Keywords"), [](TKeywordsTemplates &items) {
            auto *set = items.Add();
            set->SetName(QStringLiteral("Shoes"));
            // Two keywords, so that the list has something to join: the column must read "red
            // shoes, boots".
            set->StringsToKeywordItems({QStringLiteral("red shoes"), QStringLiteral("boots")});
        });
        WriteStore<TCustomerTemplatesStorage>(File("Customers"), [](TCustomerTemplates &items) {
            auto *customer = items.Add();
            customer->SetName(QStringLiteral("ACME"));
            customer->FirstName = QStringLiteral("Ada");
            customer->LastName = QStringLiteral("Lovelace");
            customer->GeneralEmail = QStringLiteral("ada@acme.example");
            customer->Company = QStringLiteral("ACME Ltd");
        });
        WriteStore<TSubmissionTemplatesStorage>(File("Submission"), [](TSubmissionTemplates &items) {
            auto *submission = items.Add();
            submission->SetName(QStringLiteral("Main"));
            submission->UserName = QStringLiteral("webmaster");
            submission->WebmasterEmail = QStringLiteral("web@acme.example");
        });
        WriteStore<TAccessTemplatesStorage>(File("Accesss"), [](TAccessTemplates &items) {
            // The stem must match the file name the shared store reads, spelled with three s; with
            // another spelling the Access list would stay empty.
            auto *access = items.Add();
            access->SetName(QStringLiteral("Server"));
            access->LocationType = tlFTP;
            access->HostName = QStringLiteral("ftp.acme.example");
            access->HostDir = QStringLiteral("/www/");
        });
        WriteStore<TReportTemplatesStorage>(File("Reports"), [](TReportTemplates &items) {
            items.Add()->SetName(QStringLiteral("Quarterly"));
        });
    }
    // Reads AppDataFolder at the time of the call, so it gives the right path only after SetUp has
    // placed that folder.
    static QString File(const char *stem) { return AppDataFolder + QString::fromLatin1(stem) + QStringLiteral(".template"); }
    // The tabs stand in the order of the enumeration, so a kind's value is also its tab index.
    void ShowTab(TTemplateKind kind) { form->PageControl->setCurrentIndex(int(kind)); }
    TTemplateListView *Websites() const { return form->List(TTemplateKind::Website); }
    // Swaps in a store that counts its saves, loaded from the same file. The old store's items die
    // with it, so the list must be filled again at once or its rows would point to freed items. A
    // store pointer taken before this call is no longer valid.
    void UseCountingWebsiteStore()
    {
        auto *counting = new CountingWebsiteStore;
        counting->SetFileName(stores->Websites->GetFileName());
        counting->LoadFromFile();
        delete stores->Websites;
        stores->Websites = counting;
        form->FillList(TTemplateKind::Website);
    }
    // Takes the first column in row order, so a comparison checks the order of the templates as
    // well as their names.
    QStringList Names(TTemplateListView *list) const
    {
        QStringList names;
        for (int row = 0; row < list->RowCount(); ++row)
            names << list->RowTexts(row).value(0);
        return names;
    }

    QTemporaryDir dir;
    TSharedStores *stores = nullptr;
    TfrmTemplates *form = nullptr;
    std::vector<Message> messages;
    bool answer = true;
    QString status;
};

// Catches columns filled from the wrong fields, keywords not joined, or rows without their item.
TEST_F(TemplatesWindowTest, ListsShowTheColumnsOfEveryKind)
{
    // The first row's texts are compared as a whole list, so a missing, extra or swapped column
    // fails too.
    struct Row {
        TTemplateKind kind;
        int rows;
        QStringList first;
    };
    const Row table[] = {
        {TTemplateKind::Website, 3, {"Shop", "Shop Title", "Shoes and boots"}},
        {TTemplateKind::Keywords, 1, {"Shoes", "red shoes, boots"}},
        {TTemplateKind::Customer, 1, {"ACME", "Ada", "Lovelace", "ada@acme.example", "ACME Ltd"}},
        {TTemplateKind::Submission, 1, {"Main", "webmaster", "web@acme.example"}},
        {TTemplateKind::Access, 1, {"Server", "ftp://ftp.acme.example/www/"}},
        {TTemplateKind::Report, 1, {"Quarterly"}},
    };
    for (const Row &row : table) {
        TTemplateListView *list = form->List(row.kind);
        ASSERT_EQ(list->RowCount(), row.rows) << list->objectName().toStdString();
        EXPECT_EQ(list->RowTexts(0), row.first) << list->objectName().toStdString();
        // Compares addresses, not names: commands act on the item behind the row, so it must be
        // the store's own object and not a copy.
        EXPECT_EQ(list->ItemOfRow(0), form->Store(row.kind)->GetTemplates()->GetItem(0)) << list->objectName().toStdString();
    }
    EXPECT_EQ(form->PageControl->currentIndex(), 0);
    EXPECT_EQ(form->PageControl->tabText(5), QStringLiteral("Report"));
}

// Catches counts of the wrong list, a total that misses a tab, or no text after showing.
TEST_F(TemplatesWindowTest, StatusTextCountsSelectionAndRows)
{
    EXPECT_EQ(status, QStringLiteral("Templates in this group: 3; Total templates: 8"));
    // A selection replaces the counts with its own text, and clearing it must bring the counts
    // back and disable the commands that need a selected row.
    Websites()->SelectRows({0, 2});
    EXPECT_EQ(status, QStringLiteral("2 templates selected"));
    EXPECT_TRUE(form->Action(QStringLiteral("acExport"))->isEnabled());
    Websites()->SelectRows({});
    EXPECT_EQ(status, QStringLiteral("Templates in this group: 3; Total templates: 8"));
    EXPECT_FALSE(form->Action(QStringLiteral("acEditList"))->isEnabled());
    // Changing the tab changes the group count from 3 to 1, while the total stays at 8.
    ShowTab(TTemplateKind::Keywords);
    EXPECT_EQ(status, QStringLiteral("Templates in this group: 1; Total templates: 8"));
}

// Catches deleting from the first row down (which frees the wrong items), one save per row,
// and a No that still deletes.
TEST_F(TemplatesWindowTest, DeleteFreesTheSelectedItemsAndSavesOnce)
{
    UseCountingWebsiteStore();
    auto *store = static_cast<CountingWebsiteStore *>(stores->Websites);
    // Added in memory only, so the save count is still 0 when the command starts. The rows are now
    // Shop, Blog, Forum and Wiki.
    store->GetTemplates()->Add()->SetName(QStringLiteral("Wiki"));
    form->FillList(TTemplateKind::Website);
    // The gap at row 1 exposes a wrong order. Deleting row 0 first moves Wiki to row 2, so the
    // next step would free Wiki instead of Forum, and row 3 would no longer exist.
    Websites()->SelectRows({0, 2, 3});
    // A QPointer turns null when its object is destroyed, so this tells items that were really
    // freed from items merely taken off the list.
    QList<QPointer<TBaseTemplateItem>> chosen;
    for (int row : {0, 2, 3})
        chosen << Websites()->ItemOfRow(row);

    answer = false;
    form->acDeleteListExecute();
    EXPECT_EQ(store->GetTemplates()->Count(), 4);
    EXPECT_EQ(store->saves, 0);

    answer = true;
    form->acDeleteListExecute();
    for (const auto &item : chosen)
        EXPECT_TRUE(item.isNull());
    EXPECT_EQ(store->saves, 1);
    EXPECT_EQ(Names(Websites()), QStringList{QStringLiteral("Blog")});
    EXPECT_FALSE(store->IsLocked());
    // A fresh store reads the file back, which shows that the one save came after the last removal
    // and not before it.
    TWebsiteTemplatesStorage onDisk;
    onDisk.LoadFromFile(File("Websites"));
    ASSERT_EQ(onDisk.GetTemplates()->Count(), 1);
    EXPECT_EQ(onDisk.GetTemplates()->GetItem(0)->GetName(), QStringLiteral("Blog"));
}

// Catches an import that doubles a template of the same name without asking (or drops it), a
// No that still changes it, a Yes that does not replace it, and one that takes a store of
// another kind.
TEST_F(TemplatesWindowTest, ImportAsksBeforeReplacingATemplateOfTheSameName)
{
    const QString file = dir.path() + QStringLiteral("/in.template");
    WriteStore<TWebsiteTemplatesStorage>(file, [](TWebsiteTemplates &items) {
        auto *shop = items.Add();
        shop->SetName(QStringLiteral("shop")); // the same name in other letter case
        shop->Title = QStringLiteral("Imported Title");
        items.Add()->SetName(QStringLiteral("Press"));
    });
    // Gives the number of templates on disk and the title of the one named Shop. The lookup also
    // has to find "shop", the name left after a replacement; without a match the title is empty.
    const auto onDiskTitle = [this] {
        TWebsiteTemplatesStorage onDisk;
        onDisk.LoadFromFile(File("Websites"));
        const auto *shop = static_cast<const TWebsiteTemplateItem *>(onDisk.GetTemplates()->FindByName(QStringLiteral("Shop")));
        return std::pair{onDisk.GetTemplates()->Count(), shop ? shop->Title : QString()};
    };

    answer = false;
    // Shop is in conflict and raises the only question; Press is new and comes in without one. The
    // No therefore keeps the old Shop but does not stop the rest of the import.
    form->ImportFile(file);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, TAskKind::Confirmation);
    EXPECT_TRUE(messages[0].text.startsWith(QStringLiteral("Template \"Shop\" already exists."))) << messages[0].text.toStdString();
    EXPECT_EQ(Names(Websites()), (QStringList{"Shop", "Blog", "Forum", "Press"}));
    EXPECT_EQ(onDiskTitle(), std::pair(4, QStringLiteral("Shop Title")));

    answer = true;
    messages.clear();
    // The first import added Press, so both names now exist and each raises its own question. The
    // replaced template keeps its place in row 0 and takes over the imported spelling, and the
    // count stays at 4.
    form->ImportFile(file);
    EXPECT_EQ(messages.size(), 2u) << "Shop and Press are there now";
    EXPECT_EQ(Names(Websites()), (QStringList{"shop", "Blog", "Forum", "Press"}));
    EXPECT_EQ(Websites()->RowTexts(0).value(1), QStringLiteral("Imported Title"));
    EXPECT_EQ(onDiskTitle(), std::pair(4, QStringLiteral("Imported Title")));
    EXPECT_FALSE(stores->Websites->IsLocked());

    ShowTab(TTemplateKind::Report);
    const QByteArray reports = FileBytes(File("Reports"));
    messages.clear();
    // The same website file is offered to the report list. It must be refused with one message,
    // leaving both the rows and the file on disk as they were.
    form->ImportFile(file);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.contains(QStringLiteral("could not be imported"))) << messages[0].text.toStdString();
    EXPECT_EQ(form->List(TTemplateKind::Report)->RowCount(), 1);
    EXPECT_EQ(FileBytes(File("Reports")), reports);
}

// Catches an export of every row instead of the selection, or one that touches the open store.
TEST_F(TemplatesWindowTest, ExportWritesExactlyTheSelectedTemplates)
{
    const QByteArray before = FileBytes(File("Websites"));
    // Row 1 is left out on purpose, so exporting everything, or the whole range from first to
    // last, would add Blog and give three templates.
    Websites()->SelectRows({0, 2});
    const QString file = dir.path() + QStringLiteral("/out.template");
    form->ExportFile(file);
    TWebsiteTemplatesStorage exported;
    exported.LoadFromFile(file);
    ASSERT_EQ(exported.GetTemplates()->Count(), 2);
    EXPECT_EQ(exported.GetTemplates()->GetItem(0)->GetName(), QStringLiteral("Shop"));
    EXPECT_EQ(static_cast<TWebsiteTemplateItem *>(exported.GetTemplates()->GetItem(0))->Title, QStringLiteral("Shop Title"));
    EXPECT_EQ(exported.GetTemplates()->GetItem(1)->GetName(), QStringLiteral("Forum"));
    // The export goes to another file, so the open store must keep its three items and its file
    // must not change by a single byte.
    EXPECT_EQ(FileBytes(File("Websites")), before);
    EXPECT_EQ(stores->Websites->GetTemplates()->Count(), 3);
}

// Catches a command that writes a store another instance holds, or keeps the lock after it.
TEST_F(TemplatesWindowTest, CommandsRefuseAStoreLockedElsewhere)
{
    const QString busy = QStringLiteral("These templates are being accessed by an other process. Please try this operation again later.");
    const QByteArray before = FileBytes(File("Websites"));
    // Each of these commands changes the store, so each must get its lock before doing anything
    // else.
    const std::pair<const char *, void (TfrmTemplates::*)()> commands[] = {
        {"New", &TfrmTemplates::acNewListExecute},
        {"Edit", &TfrmTemplates::acEditListExecute},
        {"Delete", &TfrmTemplates::acDeleteListExecute},
    };
    for (const auto &[name, command] : commands) {
        messages.clear();
        // Edit and Delete need a selected row; without one they could return early and the lock
        // would not be tested.
        Websites()->SelectRows({0});
        {
            // Plays the other instance. The lock lasts until the end of this block, so the command
            // has to run inside it, while the checks below run with the store free again.
            TWebsiteTemplatesStorage other;
            other.SetFileName(File("Websites"));
            other.Lock();
            (form->*command)();
        }
        // Exactly one message, and of the Information kind, means that Delete reported the lock
        // before asking for confirmation. A question first would add a second message.
        ASSERT_EQ(messages.size(), 1u) << name;
        EXPECT_EQ(messages[0].kind, TAskKind::Information) << name;
        EXPECT_EQ(messages[0].text, busy) << name;
        EXPECT_EQ(FileBytes(File("Websites")), before) << name;
        EXPECT_EQ(stores->Websites->GetTemplates()->Count(), 3) << name;
        EXPECT_FALSE(stores->Websites->IsLocked()) << name;
    }
    // Free again: the edit goes through and is saved.
    WhenShown<TfrmTemplateEditor>([](TfrmTemplateEditor *editor) {
        editor->edtTitle->setText(QStringLiteral("New Title"));
        editor->btnOK->click();
    });
    // Row 0 is still selected from the last pass of the loop. The editor is modal, so the code
    // that fills it in had to be set up before this call.
    form->lvDblClick();
    EXPECT_EQ(Websites()->RowTexts(0).value(1), QStringLiteral("New Title"));
    EXPECT_NE(FileBytes(File("Websites")), before);
    EXPECT_FALSE(stores->Websites->IsLocked());
}

// Catches the lost update: a change another instance saves soon after ours (well within the
// old five-second grace) must be loaded; our own save must not reload the store.
TEST_F(TemplatesWindowTest, WatchLoadsAnotherInstancesSaveButNotOurOwn)
{
    ASSERT_TRUE(form->Watcher()->IsWatching());
    WhenShown<TfrmTemplateEditor>([](TfrmTemplateEditor *editor) {
        editor->edtWebsiteName->setText(QStringLiteral("Mine"));
        editor->btnOK->click();
    });
    form->acNewListExecute();
    ASSERT_EQ(Websites()->RowCount(), 4);
    TBaseTemplateItem *first = Websites()->ItemOfRow(0);
    // Checked right after the save, without any waiting: the window's own write must already count
    // as known, not merely be ignored for some seconds.
    EXPECT_TRUE(StoresToReload(*stores).isEmpty());
    Spin(1000);
    EXPECT_EQ(Websites()->ItemOfRow(0), first); // no reload replaced the items

    TWebsiteTemplatesStorage other;
    other.SetFileName(File("Websites"));
    // Loading first keeps the template "Mine" that was just saved. The file then holds 3 + 1 + 1 =
    // 5 templates, so a row count of 5 shows that neither save was lost.
    other.LoadFromFile();
    other.GetTemplates()->Add()->SetName(QStringLiteral("Theirs"));
    other.SaveToFile();
    // Nothing here asks for a reload; the watch has to notice the changed file by itself.
    EXPECT_TRUE(WaitFor([this] { return Websites()->RowCount() == 5; }));
    EXPECT_EQ(Names(Websites()).value(4), QStringLiteral("Theirs"));
    EXPECT_EQ(stores->Websites->GetTemplates()->Count(), 5);
}

// Catches a reload while a dialog is open: the dialog may hold an item the reload would free.
TEST_F(TemplatesWindowTest, WatchWaitsUntilNoDialogIsOpen)
{
    // Kept to detect a reload: loading again would replace the items, even if the names stayed the
    // same.
    TBaseTemplateItem *first = Websites()->ItemOfRow(0);
    QDialog dialog;
    bool keptWhileOpen = false;
    // The zero timer fires only once exec() runs its event loop, so the other instance's save
    // falls in the time when the dialog is open.
    QTimer::singleShot(0, &dialog, [&] {
        TWebsiteTemplatesStorage other;
        other.SetFileName(File("Websites"));
        other.LoadFromFile();
        other.GetTemplates()->Add()->SetName(QStringLiteral("Theirs"));
        other.SaveToFile();
        Spin(1000);
        // Evaluated while the dialog is still open. Item and row count together show that the
        // store was neither loaded again nor given the new template.
        keptWhileOpen = Websites()->ItemOfRow(0) == first && Websites()->RowCount() == 3;
        dialog.reject();
    });
    dialog.exec();
    EXPECT_TRUE(keptWhileOpen);
    // The postponed reload must still come after the dialog closes, with no further change to the
    // file: 3 templates plus the new one make 4.
    EXPECT_TRUE(WaitFor([this] { return Websites()->RowCount() == 4; }));
}

// Catches a reload that empties a store from a damaged file, and a skip that stops the others.
TEST_F(TemplatesWindowTest, WatchSkipsDamagedFilesAndGoesOn)
{
    QFile damaged(File("Websites"));
    // Truncating leaves only the few bytes written below, which the store cannot load.
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("TPF0 cut");
    damaged.close();
    WriteStore<TReportTemplatesStorage>(File("Reports"), [](TReportTemplates &items) {
        items.Add()->SetName(QStringLiteral("Monthly"));
    });
    // Called directly, so the result does not depend on when the watch notices the files. Both
    // stores have changed on disk, but only Reports can be read.
    form->StoresChanged();
    // The three templates in memory are now the only good copy, so a failed load must leave them
    // in place.
    EXPECT_EQ(Websites()->RowCount(), 3);
    EXPECT_EQ(stores->Websites->GetTemplates()->Count(), 3);
    EXPECT_EQ(Names(form->List(TTemplateKind::Report)), QStringList{QStringLiteral("Monthly")});
}

// Catches styles not saved per list, or read back into the wrong list.
TEST_F(TemplatesWindowTest, ViewStylesAreKeptPerList)
{
    for (TTemplateKind kind : TemplateKinds()) {
        ShowTab(kind);
        // The style goes to the list of the current tab, which is why each tab is shown first. The
        // styles repeat after four: kind 3 gets the report style, kind 4 starts again with icons
        // and kind 5 gets small icons.
        form->SetViewStyle(int(kind) % kViewStyleCount);
    }
    ShowTab(TTemplateKind::Website);
    // The website list had style 0, icons, so one step takes it to small icons. The other lists
    // must not move with it.
    form->acViewRotateExecute();
    EXPECT_EQ(Websites()->ViewStyle(), vsSmallIcon);
    // The check marks are brought up to date when the menu opens, so this has to run before they
    // are read.
    form->pmTemplatePopup();
    EXPECT_TRUE(form->Action(QStringLiteral("acViewSmallIcons"))->isChecked());
    EXPECT_FALSE(form->Action(QStringLiteral("acViewReport"))->isChecked());

    // Freeing the window and creating a new one stands in for a restart. The new one is kept in
    // form so that TearDown frees it.
    TQVCustomForm::Free(form);
    form = TQVCustomForm::Create<TfrmTemplates>();
    // In the order of the kinds. The first entry is the rotated style, and the others are those
    // set in the loop above.
    const int expected[] = {vsSmallIcon, vsSmallIcon, vsList, vsReport, vsIcon, vsSmallIcon};
    for (TTemplateKind kind : TemplateKinds())
        EXPECT_EQ(form->List(kind)->ViewStyle(), expected[int(kind)]) << form->List(kind)->objectName().toStdString();
}

} // namespace

// Catches the navigation entry still showing the placeholder, or a watch the options dialog
// cannot stop and move.
TEST(ProgramTemplatesWindow, MainWindowDocksItAndOffersTheWatch)
{
    // Places the AppData folder before the main window creates its stores there. This test runs
    // without the fixture, so it works on the program's own stores.
    LoadProgramSettings();
    TfrmMain main;
    main.SelectNavItem(0, 1);
    auto *view = dynamic_cast<TfrmTemplates *>(main.AttachedView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(main.HeaderText(), QStringLiteral("Projects & Templates: Templates"));
    EXPECT_EQ(view->HelpContext(), 30);
    // The watch must follow the folder the stores are saved in, or changes by another instance
    // would go unnoticed.
    EXPECT_EQ(view->Watcher()->Root(), AppDataFolder);

    // Stopping and restarting are separate steps, so that the folder can be moved while nothing
    // watches it. The docked window stays open throughout and must take over the new folder.
    StopTemplatesWatch();
    EXPECT_FALSE(view->Watcher()->IsWatching());
    QTemporaryDir moved;
    RestartTemplatesWatch(moved.path());
    EXPECT_TRUE(view->Watcher()->IsWatching());
    EXPECT_EQ(view->Watcher()->Root(), moved.path());
}
