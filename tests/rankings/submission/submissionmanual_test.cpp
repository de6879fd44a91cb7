// The manual submission page with the real browser headless against a form page on loopback:
// Fill Form, Clear Form, a field dropped on an input, filling after a page load only on the
// engine's own host, and the marks set by hand.

#include "EventWait.h"
#include "FakeHttpServer.h"

#include "submission/qvSubmission.h"
#include "submission/qvSubmissionFill.h"
#include "submission/qvSubmissionNodes.h"

#include "app/qvOptions.h"
#include "browser/WebBrowser2.h"
#include "browser/qvBrowserDocument.h"
#include "data/qvSharedTexts.h"
#include "model/qvClassesCollections.h"
#include "model/qvClassesProject.h"
#include "model/qvClassesTemplates.h"
#include "model/qvClassesTypes.h"

#include <QAction>
#include <QComboBox>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace qvSubmission;
using qv::test::WaitFor;

namespace {

const char *const kFormPage = R"(<html><body>
<form id="entry" action="/sent">
<input type="text" name="email" value="">
<input type="text" name="subtitle" value="">
<input type="text" name="report" value="">
<input type="text" name="fullname" value="">
<input type="text" name="username" value="">
<input type="password" name="mail" value="">
<input type="text" name="comments" value="keep me">
<input type="hidden" name="title" value="hidden">
<input type="text" name="homepage" value="http://" style="position:absolute; left:700px; top:10px; width:300px">
<textarea name="description"></textarea>
</form>
<p id="plain" style="position:absolute; left:700px; top:60px">plain text</p>
</body></html>)";

class SubmissionManualTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_Language = 1;
        qv::LoadSharedTexts();
        server.server().Get("/form.html", [](const httplib::Request &, httplib::Response &res) {
            res.set_content(kFormPage, "text/html");
        });
        server.Start();
        project.SetTitle("My Title");
        project.SetURL("http://www.mysite.test/");
        project.SetDescriptionShort("A fine shop");
        project.SetLanguage(1);
        project.SetCountry(840);
        tmpl.SetName("Contact");
        tmpl.FirstName = "Ann";
        tmpl.LastName = "Lee";
        tmpl.UserName = "annlee";
        tmpl.UserPassword = "s3cret";
        tmpl.WebmasterEmail = "ann@mysite.test";
        tmpl.City = "Bern";
        items().Loaded = true;
        view = TQVCustomForm::Create<TfrmSubmission>();
        view->resize(1200, 1000);
        view->InitProject(&project);
        view->show();
        // No template store here: the box gets the test's template.
        view->cbSubmissionTemplates->clear();
        view->cbSubmissionTemplates->addItem(tmpl.GetName(), QVariant::fromValue(&tmpl));
        view->cbSubmissionTemplates->setCurrentIndex(0);
        view->ShowPage(TfrmSubmission::pgManual);
    }
    void TearDown() override { TQVCustomForm::Free(view); }

    TEngineSubmissionItems &items() { return *project.GetEngineSubmissionItems(); }
    TEngineSubmissionItem *AddManual(int id, const QString &name, const QString &manualURL)
    {
        TEngineSubmissionItem *item = items().Add();
        item->SetID(id);
        item->Name = name;
        item->IsAutomatic = false;
        item->CountryID = 840;
        item->ManualURL = manualURL;
        return item;
    }
    QTreeWidgetItem *Node(const QString &name)
    {
        const auto found = view->vtManual->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    // Loads the address and waits until the page stands.
    bool Load(const QString &url)
    {
        view->wbBrowser->Navigate(url);
        return WaitFor([&] {
            return view->wbBrowser->ReadyState() == READYSTATE_COMPLETE && view->wbBrowser->url() == QUrl(url);
        });
    }
    QString Value(const QString &name)
    {
        return qv::RunBrowserScript(*view->wbBrowser,
                                    QStringLiteral("document.getElementsByName('%1')[0].value").arg(name))
            .toString();
    }
    QPoint CentreOf(const QString &selector)
    {
        const QVariantMap box = qv::RunBrowserScript(*view->wbBrowser, QStringLiteral(R"((function() {
  var r = document.querySelector('%1').getBoundingClientRect();
  return {x: r.left + r.width / 2, y: r.top + r.height / 2};
})())").arg(selector)).toMap();
        return QPoint(box.value("x").toInt(), box.value("y").toInt());
    }

    qv::test::FakeHttpServer server;
    TQVProject project;
    TSubmissionTemplateItem tmpl;
    TfrmSubmission *view = nullptr;
};

} // namespace

// Catches Fill Form offered without a submission template, when it can fill nothing.
TEST_F(SubmissionManualTest, FillFormNeedsATemplate)
{
    EXPECT_TRUE(view->acFillForm->isEnabled());
    view->cbSubmissionTemplates->clear();
    view->UpdateActions();
    EXPECT_FALSE(view->acFillForm->isEnabled());
}

// Catches inputs left empty, an unknown input or a hidden one overwritten, the password box
// given the e-mail address, and a Clear Form that leaves the values.
TEST_F(SubmissionManualTest, FillFormFillsKnownInputsAndClearFormRestoresThem)
{
    ASSERT_TRUE(Load(server.url("/form.html")));
    view->acFillForm->trigger();
    EXPECT_EQ(Value("email"), "ann@mysite.test");
    EXPECT_EQ(Value("subtitle"), "My Title");
    EXPECT_EQ(Value("report"), "Bern");
    EXPECT_EQ(Value("fullname"), "Ann Lee");
    EXPECT_EQ(Value("username"), "annlee");
    EXPECT_EQ(Value("mail"), "s3cret");
    EXPECT_EQ(Value("comments"), "keep me");
    EXPECT_EQ(Value("title"), "hidden");
    EXPECT_EQ(Value("description"), "A fine shop");

    view->acClearForm->trigger();
    EXPECT_EQ(Value("email"), "");
    EXPECT_EQ(Value("mail"), "");
    EXPECT_EQ(Value("comments"), "keep me");
    EXPECT_EQ(Value("description"), "");
}

// Catches a form filled while no submission template is chosen (there is no data to fill in),
// and the engine's own field value lost.
TEST_F(SubmissionManualTest, FillFormNeedsATemplateAndPrefersTheEnginesFields)
{
    ASSERT_TRUE(Load(server.url("/form.html")));
    view->cbSubmissionTemplates->setCurrentIndex(-1);
    view->acFillForm->trigger();
    EXPECT_EQ(Value("email"), "");
    view->cbSubmissionTemplates->setCurrentIndex(0);
    view->EngineFields = {"email=engine@dir.test", "subtitle="};
    view->acFillForm->trigger();
    EXPECT_EQ(Value("email"), "engine@dir.test");
    EXPECT_EQ(Value("subtitle"), "My Title");
}

// Catches the scheme doubled when the URL row is dropped on an input holding "http://", and a
// drop that writes into an element nobody can type into.
TEST_F(SubmissionManualTest, DroppingTheAddressRowLeavesOneScheme)
{
    ASSERT_TRUE(Load(server.url("/form.html")));
    view->LoadFields();
    view->lvFields->setCurrentItem(view->lvFields->topLevelItem(1));
    ASSERT_EQ(view->lvFields->currentItem()->text(1), "http://www.mysite.test/");
    view->wbBrowserDragDrop(CentreOf("input[name=homepage]"));
    EXPECT_EQ(Value("homepage"), "http://www.mysite.test/");

    view->wbBrowserDragDrop(CentreOf("#plain"));
    EXPECT_EQ(qv::RunBrowserScript(*view->wbBrowser, "document.getElementById('plain').textContent").toString(),
              "plain text");
}

// Catches the password shown in clear text in the field list, and a masked row that drops its
// mask instead of the password.
TEST_F(SubmissionManualTest, PasswordRowIsMaskedButDropsThePassword)
{
    ASSERT_TRUE(Load(server.url("/form.html")));
    view->LoadFields();
    QTreeWidgetItem *password = view->lvFields->topLevelItem(8);
    EXPECT_FALSE(password->text(1).contains("s3cret")) << password->text(1).toStdString();
    EXPECT_FALSE(password->text(1).isEmpty());
    view->lvFields->setCurrentItem(password);
    view->wbBrowserDragDrop(CentreOf("input[name=email]"));
    EXPECT_EQ(Value("email"), "s3cret");
}

// Catches the template's data put into a page of another host after it loads, and the
// engine's own page not filled.
TEST_F(SubmissionManualTest, PageLoadsFillOnlyOnTheFocusedEnginesHost)
{
    AddManual(201, "Manual Directory", server.url("/form.html"));
    view->InitProject(&project);
    view->cbSubmissionTemplates->clear();
    view->cbSubmissionTemplates->addItem(tmpl.GetName(), QVariant::fromValue(&tmpl));
    view->cbSubmissionTemplates->setCurrentIndex(0);
    QTreeWidgetItem *node = Node("Manual Directory");
    ASSERT_NE(node, nullptr);
    view->vtManual->setCurrentItem(node);
    EXPECT_EQ(view->FocusedManualURL(), server.url("/form.html"));
    ASSERT_TRUE(WaitFor([&] { return Value("email") == "ann@mysite.test"; })) << "filled after the load";
    EXPECT_EQ(view->cbAddress->currentText(), server.url("/form.html"));

    const QString elsewhere = QStringLiteral("http://localhost:%1/form.html").arg(server.port());
    ASSERT_TRUE(Load(elsewhere));
    // The view fills as the load ends, before Load returns, and its scripts run ahead of the
    // test's in the script world they share: the inputs are read after any fill.
    EXPECT_EQ(Value("email"), "");
    EXPECT_EQ(Value("mail"), "");
    EXPECT_EQ(view->cbAddress->itemText(0), elsewhere) << "the newest address heads the list";
    EXPECT_EQ(view->cbAddress->count(), 2);
}

// Catches a mark that loses the failed engine's code or still shows an error status, and a
// submitted mark without its date.
TEST_F(SubmissionManualTest, MarksChangeStatusAndKeepTheFailedCode)
{
    TEngineSubmissionItem *failed = AddManual(202, "Failed Directory", QString());
    failed->SetStatus(tsFailed);
    failed->SetStatusCode(404);
    failed->SetLastSubmitted(45000);
    view->InitProject(&project);
    QTreeWidgetItem *node = Node("Failed Directory");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->text(colStatus), "Error 404");
    view->vtManual->setCurrentItem(node);
    node->setSelected(true);
    project.SetModified(false);

    view->acMarkUnsubmitted->trigger();
    EXPECT_EQ(failed->GetStatus(), tsPending);
    EXPECT_EQ(failed->GetStatusCode(), 404);
    EXPECT_EQ(failed->GetLastSubmitted(), 0);
    EXPECT_EQ(node->text(colStatus), "");
    EXPECT_TRUE(project.GetModified());

    const double before = NowAsDayNumber();
    view->acMarkSubmitted->trigger();
    EXPECT_EQ(failed->GetStatus(), tsCompleted);
    EXPECT_EQ(failed->GetStatusCode(), 200);
    EXPECT_GE(failed->GetLastSubmitted(), before);
    EXPECT_EQ(node->text(colStatus), "OK 200");
}
