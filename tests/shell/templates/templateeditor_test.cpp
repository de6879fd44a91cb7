// Template editor and chooser: every field of every kind survives a load and store, combo
// boxes without a selection keep their value, the report defaults and logo rules, the OK
// checks, the keyword page commands, and the chooser's replace question.

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "data/qvSharedTexts.h"
#include "host/qvShellHost.h"
#include "ModalDriver.h"
#include "model/qvClassesTemplates.h"
#include "templates/qvSelectTemplate.h"
#include "templates/qvTemplateProperties.h"

#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaProperty>
#include <QPushButton>
#include <QTemporaryDir>

#include <Qsci/qsciscintilla.h>

#include <gtest/gtest.h>

using namespace qv;
using qv::test::WhenShown;

namespace {

// Answers every question with `answer` and records the texts.
struct Questions {
    QStringList texts;
    bool answer = true;
    // Only Ask is installed. It reads `answer` when a question comes, so a test can switch between
    // Yes and No at any time. The lambda keeps this object's address, so the handler must not
    // outlive it.
    Questions()
    {
        TInteraction interaction;
        interaction.Ask = [this](TAskKind, const QString &, const QString &text) {
            texts << text;
            return answer;
        };
        SetInteraction(interaction);
    }
    // Removes the handler together with the object it points to.
    ~Questions() { SetInteraction({}); }
};

// The lookup boxes read the data module, which tests do not create: give them two entries.
void FillLookups(TfrmTemplateEditor &editor)
{
    // The numbers are the item data that stands for the stored ID. Clearing the selection
    // afterwards matters, as adding to an empty box selects its first entry; a selection seen
    // later was made by loading.
    for (QComboBox *box : {editor.cbLanguage, editor.cbCountry, editor.cbCustomerCountry, editor.cbSubmitCountry}) {
        box->addItem(QStringLiteral("First"), 38);
        box->addItem(QStringLiteral("Second"), 276);
        box->setCurrentIndex(-1);
    }
}

// Sets every stored property to a value of its own, so a field stored into another shows.
void FillDistinct(QObject &item)
{
    const QMetaObject *meta = item.metaObject();
    // Starts behind the properties of QObject itself, so the object name is not touched.
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        QMetaProperty p = meta->property(i);
        if (!p.isStored() || !p.isWritable())
            continue;
        // A string gets its property's name and an integer 100 plus its index, so no two fields of
        // one item match. Other types, such as booleans, keep their value and must be set by the
        // caller.
        if (p.typeId() == QMetaType::QString)
            p.write(&item, QStringLiteral("%1 value").arg(QString::fromLatin1(p.name())));
        else if (p.typeId() == QMetaType::Int)
            p.write(&item, 100 + i);
    }
}

// Turns an item into a map from field name to text, so a failed comparison names the field that
// differs.
QMap<QString, QString> Stored(const QObject &item)
{
    QMap<QString, QString> values;
    const QMetaObject *meta = item.metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        // Leaves out pointers to other objects, whose addresses would differ between two equal
        // items, and what QObject brings itself.
        if (p.isStored() && !(p.metaType().flags() & QMetaType::PointerToQObject) && i >= QObject::staticMetaObject.propertyCount())
            values[QString::fromLatin1(p.name())] = p.read(&item).toString();
    }
    // Adds the keyword lines by hand under a key of their own, for example "seo|web tools", so
    // that they take part in the comparison.
    if (auto *keywords = qobject_cast<const TKeywordsTemplateItem *>(&item))
        values[QStringLiteral("lines")] = keywords->GetKeywords().join(QLatin1Char('|'));
    return values;
}

class TemplateEditorTest : public ::testing::Test {
protected:
    // Points the global report folder at a temporary one, new for each test. The slash is part of
    // the value. The default texts get known values, so a test can tell them from a template's
    // own.
    void SetUp() override
    {
        g_ReportFolder = reports.path() + QLatin1Char('/');
        strSReportDescH = QStringLiteral("<p>Default description</p>");
        strSReportFooter = QStringLiteral("Footer 2026");
    }
    QTemporaryDir reports;
};

} // namespace

// Catches a field loaded into one control and stored from another, or not stored at all.
TEST_F(TemplateEditorTest, EveryFieldOfEveryKindSurvivesLoadAndStore)
{
    // The file has to exist, because storing a report template drops a logo that cannot be found.
    QImage(4, 4, QImage::Format_RGB32).save(reports.filePath("logo.png"));
    TWebsiteTemplatesStorage websites;
    TKeywordsTemplatesStorage keywords;
    TCustomerTemplatesStorage customers;
    TSubmissionTemplatesStorage submissions;
    TAccessTemplatesStorage access;
    TReportTemplatesStorage reportStore;
    // One entry per kind, in the order of the collections below. They run after FillDistinct and
    // replace values no box offers, such as 101, with ones it can select; otherwise the boxes
    // would stay unselected and just keep their field.
    const std::function<void(QObject &)> specials[] = {
        [](QObject &o) { o.setProperty("Language", 276), o.setProperty("Country", 38); },
        [](QObject &o) { qobject_cast<TKeywordsTemplateItem *>(&o)->StringsToKeywordItems({"seo", "web tools"}); },
        [](QObject &o) { o.setProperty("Salution", "Mrs."), o.setProperty("Country", 276); },
        [](QObject &o) { o.setProperty("Salution", "Ms."), o.setProperty("Country", 38); },
        [](QObject &o) {
            // Passive is a boolean, which FillDistinct skips, so it is set here.
            o.setProperty("LocationType", int(tlSFTP)), o.setProperty("HostPort", 2222), o.setProperty("Passive", false);
        },
        [this](QObject &o) {
            // The custom style keeps its CSS field in use, and the logo path names the image saved
            // above.
            o.setProperty("ReportCSS", int(rcssCustom)), o.setProperty("ReportLogo", reports.filePath("logo.png"));
        },
    };
    // The index is also the editor's kind and the number of its page, so the order must not
    // change.
    TBaseTemplates *collections[] = {websites.GetTemplates(),   keywords.GetTemplates(), customers.GetTemplates(),
                                     submissions.GetTemplates(), access.GetTemplates(),   reportStore.GetTemplates()};
    for (int kind = 0; kind < 6; ++kind) {
        TBaseTemplateItem *original = collections[kind]->Add();
        FillDistinct(*original);
        specials[kind](*original);
        // Mobile and TollFree have no control: they stay as they were.
        TBaseTemplateItem *copy = collections[kind]->Add();
        // The editor works on the copy; the original stays as the expected result.
        copy->Assign(*original);
        TfrmTemplateEditor editor;
        FillLookups(editor);
        editor.LoadTemplate(copy, false);
        ASSERT_EQ(int(editor.Kind()), kind);
        EXPECT_TRUE(editor.PageControl->isTabVisible(kind));
        // Checks one neighbouring page; the remainder wraps kind 5 round to page 0.
        EXPECT_EQ(editor.PageControl->isTabVisible((kind + 1) % 6), false);
        int shownHelp = -1;
        SetHelpHandler([&shownHelp](int context) { shownHelp = context; });
        editor.btnHelp->click();
        SetHelpHandler({});
        // The help contexts run down from 29 for kind 0 to 25 for kind 4. Kind 5 sends no request,
        // so the start value -1 remains.
        EXPECT_EQ(shownHelp, kind < 5 ? 29 - kind : -1) << "help of kind " << kind;
        // A kind without the property is passed over. If StoreTemplate missed one of these fields,
        // "changed" would survive and the comparison would fail.
        for (const char *name : {"Title", "Company", "HostName", "ReportFooter"})
            if (copy->property(name).isValid())
                copy->setProperty(name, QStringLiteral("changed")); // loaded already; storing writes it back
        editor.StoreTemplate();
        EXPECT_EQ(Stored(*copy), Stored(*original)) << "kind " << kind;
    }
}

// Catches a combo box without selection overwriting its field with nothing, and the gray
// style stored as the red one.
TEST_F(TemplateEditorTest, CombosWithoutSelectionKeepTheirFieldAndStylesMatchTheirNames)
{
    TWebsiteTemplatesStorage websites;
    auto *site = static_cast<TWebsiteTemplateItem *>(websites.GetTemplates()->Add());
    site->SetName(QStringLiteral("Site"));
    // 999 is not among the box entries, while 276 is. The first is unselected after loading and
    // the second is cleared by hand, so both ways to an empty selection are covered.
    site->Language = 999;
    site->Country = 276;
    TfrmTemplateEditor editor;
    FillLookups(editor);
    editor.LoadTemplate(site, false);
    EXPECT_EQ(editor.cbLanguage->currentIndex(), -1) << "an absent ID selects nothing";
    editor.cbCountry->setCurrentIndex(-1);
    editor.StoreTemplate();
    EXPECT_EQ(site->Language, 999);
    EXPECT_EQ(site->Country, 276);

    TCustomerTemplatesStorage customers;
    auto *customer = static_cast<TCustomerTemplateItem *>(customers.GetTemplates()->Add());
    // The salutation is text, not an ID, and has to come back unchanged when nobody touches its
    // box.
    customer->Salution = QStringLiteral("Dr.");
    TfrmTemplateEditor personEditor;
    personEditor.LoadTemplate(customer, false);
    personEditor.StoreTemplate();
    EXPECT_EQ(customer->Salution, QStringLiteral("Dr."));

    TReportTemplatesStorage reportStore;
    auto *report = static_cast<TReportTemplateItem *>(reportStore.GetTemplates()->Add());
    TfrmTemplateEditor reportEditor;
    reportEditor.LoadTemplate(report, false);
    // A new report template does not use a custom style, so the path field is locked until the
    // first entry is chosen below.
    EXPECT_FALSE(reportEditor.edtCustomCSS->isEnabled());
    // Sets the entry by position and then confirms its caption, because the name shown says gray
    // while the stored value says silver.
    reportEditor.cbReportCSS->setCurrentIndex(2);
    ASSERT_EQ(reportEditor.cbReportCSS->currentText(), QStringLiteral("Default Gray"));
    reportEditor.StoreTemplate();
    EXPECT_EQ(report->ReportCSS, rcssSilver);
    reportEditor.cbReportCSS->setCurrentIndex(0);
    EXPECT_TRUE(reportEditor.edtCustomCSS->isEnabled());
}

// Catches default texts copied into the template (which then never follow a new default),
// a missing logo kept, and the default logo not written where reports look for it.
TEST_F(TemplateEditorTest, ReportDefaultsStayEmptyAndTheLogoMustExist)
{
    TReportTemplatesStorage store;
    auto *report = static_cast<TReportTemplateItem *>(store.GetTemplates()->Add());
    report->SetName(QStringLiteral("R"));
    {
        // The inner block ends the first editor before the defaults change, so the second one has
        // to load them afresh.
        TfrmTemplateEditor editor;
        editor.LoadTemplate(report, false);
        // An empty template shows the defaults in its controls. Storing them untouched must leave
        // the fields empty, as checked after the block.
        EXPECT_EQ(editor.memReportDesc->text(), strSReportDescH);
        EXPECT_EQ(editor.edtFooter->text(), strSReportFooter);
        // The temporary folder starts empty, so the file can only come from loading the template.
        EXPECT_TRUE(QFile::exists(reports.filePath("def_logo.jpg"))) << "no logo: the default is restored";
        EXPECT_FALSE(editor.edtReportLogo->isEnabled());
        EXPECT_FALSE(editor.imgLogo->pixmap().isNull());
        editor.StoreTemplate();
    }
    EXPECT_EQ(report->ReportDesc, QString());
    EXPECT_EQ(report->ReportFooter, QString());
    EXPECT_EQ(report->ReportLogo, QString());

    strSReportDescH = QStringLiteral("<p>New default</p>");
    // Names a file that was never created, so the load fails and the path must be dropped on
    // storing.
    report->ReportLogo = reports.filePath("gone.png");
    TfrmTemplateEditor editor;
    editor.LoadTemplate(report, false);
    EXPECT_EQ(editor.memReportDesc->text(), strSReportDescH) << "follows the changed default";
    EXPECT_FALSE(editor.lblLogoPanel->text().isEmpty()) << "the load error is shown on the panel";
    // This text differs from the default, so it is stored as the template's own.
    editor.edtFooter->setText(QStringLiteral("Own footer"));
    editor.StoreTemplate();
    EXPECT_EQ(report->ReportLogo, QString()) << "a missing logo file is not kept";
    EXPECT_EQ(report->ReportFooter, QStringLiteral("Own footer"));
}

// Catches names that differ only in letter case or blanks becoming two templates, an e-mail
// question that ignores Yes, and OK on a blank name.
TEST_F(TemplateEditorTest, OkChecksNameAndEmail)
{
    Questions questions;
    TCustomerTemplatesStorage store;
    // The name to collide with belongs to another item; the edited one is still unnamed.
    store.GetTemplates()->Add()->SetName(QStringLiteral("Shop"));
    auto *item = static_cast<TCustomerTemplateItem *>(store.GetTemplates()->Add());
    TfrmTemplateEditor editor;
    // The second argument marks the template as new, which shows in the window title.
    editor.LoadTemplate(item, true);
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("New Template"));
    editor.edtCustomerName->setText(QStringLiteral("   "));
    EXPECT_FALSE(editor.btnOK->isEnabled());

    // "shop" differs in case and "Shop " in a trailing blank. The handler answers Yes, yet closing
    // is refused: a taken name cannot be confirmed away.
    for (const char *name : {"shop", "Shop "}) {
        questions.texts.clear();
        editor.edtCustomerName->setText(QString::fromLatin1(name));
        EXPECT_FALSE(editor.FormCloseQuery()) << name;
        EXPECT_EQ(questions.texts,
                  QStringList{"Another template with the same name already exists. Please choose different name."});
    }

    // Trimmed, this name is free, so the odd address is the one thing left to ask about.
    editor.edtCustomerName->setText(QStringLiteral(" Agency "));
    editor.edtCustomerEmail->setText(QStringLiteral("not-an-address"));
    questions.answer = false;
    EXPECT_FALSE(editor.FormCloseQuery()) << "No refuses";
    questions.answer = true;
    questions.texts.clear();
    // accept() runs the close check itself before storing, which is why exactly one question is
    // counted after the list was cleared.
    editor.accept();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    EXPECT_EQ(questions.texts.size(), 1);
    EXPECT_EQ(item->GeneralEmail, QStringLiteral("not-an-address"));
    EXPECT_EQ(item->GetName(), QStringLiteral("Agency")) << "stored trimmed";
}

// Catches a case-sensitive "listed" test, a selection left on a deleted first line, and
// blank or listed lines taken from a file.
TEST_F(TemplateEditorTest, KeywordPageCommands)
{
    TKeywordsTemplatesStorage store;
    auto *item = static_cast<TKeywordsTemplateItem *>(store.GetTemplates()->Add());
    item->StringsToKeywordItems({"seo", "links", "ranking"});
    TfrmTemplateEditor editor;
    editor.LoadTemplate(item, false);
    EXPECT_EQ(editor.edtKeyword->text(), QStringLiteral("seo")) << "first line selected and copied";

    // Once trimmed and compared without case, " SEO " is the listed "seo".
    editor.edtKeyword->setText(QStringLiteral(" SEO "));
    EXPECT_FALSE(editor.btnAdd->isEnabled());
    // Calls the command directly, past the disabled button, so the command has to refuse a listed
    // keyword on its own.
    editor.btnAddClick();
    EXPECT_EQ(editor.KeywordLines(), QStringList({"seo", "links", "ranking"}));

    // Deleting the last of three lines (row 2) selects row 1. Deleting row 0 next has no line
    // before it, so nothing is selected, the input is emptied and Delete is disabled, although
    // "links" is still listed.
    editor.memKeywords->setCurrentRow(2);
    editor.btnDeleteClick();
    EXPECT_EQ(editor.memKeywords->currentRow(), 1) << "the line before";
    editor.memKeywords->setCurrentRow(0);
    editor.btnDeleteClick();
    EXPECT_TRUE(editor.memKeywords->selectedItems().isEmpty());
    EXPECT_EQ(editor.edtKeyword->text(), QString());
    EXPECT_FALSE(editor.btnDelete->isEnabled());

    QFile file(reports.filePath("keywords.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Each line tests one rule: outer blanks are cut, empty and blank lines are skipped, LINKS is
    // already listed as "links", and the carriage return after "hosting" goes.
    file.write("  web design \n\n   \nLINKS\nhosting\r\n");
    file.close();
    editor.LoadKeywordsFromFile(file.fileName());
    // The new lines follow the one that was left, in the order of the file.
    EXPECT_EQ(editor.KeywordLines(), QStringList({"links", "web design", "hosting"}));

    EXPECT_FALSE(editor.btnFromURL->isEnabled()) << "no keyword analyzer installed";
    // Installed before the next editor is loaded. It returns its argument as the last keyword,
    // which shows that the address was passed through.
    SetKeywordAnalyzerHook([](const QString &url) { return QStringList{"hosting", url}; });
    TfrmTemplateEditor withHook;
    // The first editor never stored, so the item still holds its three original keywords here.
    withHook.LoadTemplate(item, false);
    EXPECT_TRUE(withHook.btnFromURL->isEnabled());
    withHook.LoadKeywordsFromURL(QStringLiteral("http://site.test/"));
    // The hook is global and would otherwise enable the button in later tests.
    SetKeywordAnalyzerHook({});
    EXPECT_EQ(withHook.KeywordLines().last(), QStringLiteral("http://site.test/"));
}

// Catches the no-break spaces of a keyword trimmed off when the list is stored or shown, by
// Replace or on OK (every other keyword list keeps them); the blanks at a keyword's ends go.
TEST_F(TemplateEditorTest, KeywordsKeepTheirNoBreakSpaces)
{
    TKeywordsTemplatesStorage store;
    auto *item = static_cast<TKeywordsTemplateItem *>(store.GetTemplates()->Add());
    item->SetName(QStringLiteral("Shop"));
    // The plain blank in front and the tab behind are cut, while the no-break spaces next to the
    // word belong to the keyword.
    item->StringsToKeywordItems({QStringLiteral(" \u00A0seo\u00A0\t"), QStringLiteral("links")});
    const QString seo = QStringLiteral("\u00A0seo\u00A0");
    EXPECT_EQ(item->GetKeywords(), QStringList({seo, "links"}));

    TfrmTemplateEditor editor;
    editor.LoadTemplate(item, false);
    EXPECT_EQ(editor.KeywordLines(), QStringList({seo, "links"}));
    editor.memKeywords->setCurrentRow(1);
    // Replaces the line "links". Here too only the outer blank and the line break may go.
    editor.edtKeyword->setText(QStringLiteral(" \u00A0web\u00A0\n"));
    ASSERT_TRUE(editor.btnReplace->isEnabled());
    editor.btnReplaceClick();
    // Typed with its no-break spaces the keyword equals the first line; had the list lost them,
    // Add would be enabled.
    editor.edtKeyword->setText(seo);
    EXPECT_FALSE(editor.btnAdd->isEnabled()) << "listed";
    // Goes through the close check and stores, so the final comparison covers the whole way from
    // the controls to the item. The name set above lets the check pass.
    editor.accept();
    ASSERT_EQ(editor.result(), QDialog::Accepted);
    EXPECT_EQ(item->GetKeywords(), QStringList({seo, QStringLiteral("\u00A0web\u00A0")}));
}

// Catches a replace question that returns a new item, a blank name that adds one, and a
// list preselection that misses other letter case.
TEST_F(TemplateEditorTest, ChooserFindsExistingNamesWithoutCase)
{
    Questions questions;
    TWebsiteTemplatesStorage store;
    TBaseTemplates *templates = store.GetTemplates();
    templates->Add()->SetName(QStringLiteral("Blog"));
    TBaseTemplateItem *shop = templates->Add();
    shop->SetName(QStringLiteral("Shop"));

    // Queued before the call, which blocks until the chooser closes. The box shows the name as it
    // was passed in, not in the case of the existing template.
    WhenShown<TfrmSelectTemplate>([](TfrmSelectTemplate *d) {
        EXPECT_EQ(d->cbTemplate->currentText(), QStringLiteral("shop"));
        d->btnOK->click();
    });
    // Yes returns the existing item itself, for the caller to overwrite. The question quotes the
    // stored name "Shop", and the count stays at two.
    EXPECT_EQ(SelectOrAddDataTemplate(templates, QStringLiteral("shop")), shop);
    EXPECT_EQ(questions.texts, QStringList{"Template \"Shop\" already exists. Do you want to replace it?"});
    EXPECT_EQ(templates->Count(), 2);

    {
        TfrmSelectTemplate dialog(templates, true);
        // Finds "Shop" despite the capitals, so accept() comes to the replace question, and No
        // stops it.
        dialog.SelectByName(QStringLiteral("SHOP"));
        questions.answer = false;
        dialog.accept();
        EXPECT_NE(dialog.result(), QDialog::Accepted) << "No keeps the chooser open";
        dialog.cbTemplate->setEditText(QStringLiteral("  "));
        EXPECT_FALSE(dialog.btnOK->isEnabled());
    }

    // Closing without a choice returns nullptr and adds nothing; the count of three further down
    // would be wrong otherwise.
    WhenShown<TfrmSelectTemplate>([](TfrmSelectTemplate *d) { d->reject(); });
    EXPECT_EQ(SelectOrAddDataTemplate(templates, QStringLiteral("new")), nullptr);
    WhenShown<TfrmSelectTemplate>([](TfrmSelectTemplate *d) { d->btnOK->click(); });
    // The answer is still No from above, so a free name must get through without a replace
    // question. It is stored without its blanks.
    TBaseTemplateItem *added = SelectOrAddDataTemplate(templates, QStringLiteral(" Portal "));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetName(), QStringLiteral("Portal"));
    EXPECT_EQ(templates->Count(), 3);

    // Plain selection offers only existing templates, so its box cannot be edited. "blog" finds
    // "Blog", the first item, and comes back although the answer is still No.
    WhenShown<TfrmSelectTemplate>([](TfrmSelectTemplate *d) {
        EXPECT_FALSE(d->cbTemplate->isEditable());
        d->btnOK->click();
    });
    EXPECT_EQ(SelectDataTemplate(templates, QStringLiteral("blog")), templates->GetItem(0));
}
