// The search engine report wizard over the shipped lookup tables: its pages, the XML report
// and the mail that carries it.

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "data/qvDataModule.h"
#include "FakeMailProgram.h"
#include "platform/qvMail.h"
#include "web/qvWebSettings.h"
#include "wizards/qvEngineWizard.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace qv;
using qv::test::FakeMailProgram;

namespace {

// Reads token by token up to the first ROW and hands back a copy of its attributes, which outlives
// the reader and the file. Broken XML also ends the loop, because the reader then counts as at its
// end; the failure is recorded with the parser's message and an empty set returned, so the
// caller's comparisons fail instead of crashing. EXPECT is used because ASSERT cannot stand in a
// function that returns a value.
QXmlStreamAttributes ReportRow(const QString &fileName)
{
    QFile file(fileName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << fileName.toStdString();
    QXmlStreamReader reader(&file);
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QLatin1String("ROW"))
            return reader.attributes();
    ADD_FAILURE() << "no ROW in " << fileName.toStdString() << ": " << reader.errorString().toStdString();
    return {};
}

class EngineWizardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_Language = 1;
        ASSERT_TRUE(CreateDataModule({QStringLiteral(QV_PROGRAM_DIR), data.path(), {}}));
        // Each text shown goes into `told`. A confirmation gets `answer`, which starts as No;
        // other kinds get true, so a plain message does not depend on it.
        SetInteraction({[this](TAskKind kind, const QString &, const QString &text) {
                            told << text;
                            return kind != TAskKind::Confirmation || answer;
                        },
                        {}});
    }
    void TearDown() override
    {
        // The handler captures the fixture, so it has to go before the fixture does.
        SetInteraction({});
        FreeDataModule();
    }
    // Fills page 1 as a user types; the automatic submission address as given.
    void FillEngineData(TfrmEngineWizard &wizard, const QString &subURL)
    {
        // Next leaves the opening page. A failed ASSERT in here returns from this helper alone and
        // the calling test runs on.
        wizard.btnNext->click();
        ASSERT_EQ(wizard.pcWizard->currentIndex(), TfrmEngineWizard::pgEngineData);
        EXPECT_FALSE(wizard.btnNext->isEnabled());
        // Typed with capitals on purpose: the first test expects "myengine.com" back in the edit
        // and the URL in lower case in the report.
        QTest::keyClicks(wizard.edtName, "MyEngine.Com");
        QTest::keyClicks(wizard.edtURL, "HTTP://MyEngine.test/");
        wizard.cbType->setCurrentIndex(1);
        wizard.cbLanguage->setCurrentIndex(0);
        wizard.cbCountry->setCurrentIndex(0);
        wizard.edSubURL->setText(subURL);
        // The manual URL is required even when an automatic address is filled in, so this holds
        // for both kinds of caller.
        EXPECT_FALSE(wizard.btnNext->isEnabled()) << "no manual URL yet";
        wizard.edSubManualURL->setText("http://myengine.test/add");
        EXPECT_TRUE(wizard.btnNext->isEnabled());
    }

    QTemporaryDir data;
    QStringList told;
    bool answer = false;
};

} // namespace

// Catches capitals kept, a report outside the private folder, missing fixed values, and
// engines with an automatic submission address marked as manual.
TEST_F(EngineWizardTest, ReportHoldsTheEngineInLowerCaseInThePrivateFolder)
{
    TfrmEngineWizard wizard;
    EXPECT_EQ(wizard.windowTitle(), "Report Search Engine Wizard");
    EXPECT_FALSE(wizard.btnBack->isEnabled());
    // The order matters below: FillEngineData picks row 1, which has to be "Search".
    ASSERT_GE(wizard.cbType->count(), 3);
    EXPECT_EQ(wizard.cbType->itemText(0), "Other");
    EXPECT_EQ(wizard.cbType->itemText(1), "Search");
    EXPECT_EQ(wizard.cbType->itemText(2), "Directory");
    FillEngineData(wizard, "http://myengine.test/submit?url=");
    EXPECT_EQ(wizard.edtName->text(), "myengine.com");
    wizard.btnNext->click();
    ASSERT_EQ(wizard.pcWizard->currentIndex(), TfrmEngineWizard::pgReport) << told.join('|').toStdString();
    EXPECT_EQ(wizard.btnNext->text(), "&Finish");
    // The report is named after the engine: "MyEngine.Com" becomes "myengine.com" and then
    // "myengine.xml".
    EXPECT_EQ(wizard.ReportFileName(), PrivateMailFolder() + "/myengine.xml");
    QFile file(wizard.ReportFileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The log page has to show the file as written. The file is opened without text translation,
    // so CR LF in it would fail here, as toPlainText() separates lines with LF.
    EXPECT_EQ(wizard.memLog->toPlainText(), QString::fromUtf8(file.readAll()));

    const QXmlStreamAttributes row = ReportRow(wizard.ReportFileName());
    EXPECT_EQ(row.value("Name"), QLatin1String("myengine.com"));
    EXPECT_EQ(row.value("URL"), QLatin1String("http://myengine.test/"));
    EXPECT_EQ(row.value("SubManualURL"), QLatin1String("http://myengine.test/add"));
    // The report carries the lookup table's ID stored with the item, not the row number in the
    // combo box.
    EXPECT_EQ(row.value("EngineType_ID").toString(), wizard.cbType->itemData(1).toString());
    EXPECT_EQ(row.value("Country_ID").toString(), wizard.cbCountry->itemData(0).toString());
    EXPECT_EQ(row.value("EncodeURL"), QLatin1String("FALSE"));
    EXPECT_EQ(row.value("Importance_ID"), QLatin1String("2"));
    EXPECT_EQ(row.value("Status_ID"), QLatin1String("0"));
    EXPECT_EQ(row.value("SubManual"), QLatin1String("FALSE")) << "automatic submission offered";

    // Without an automatic address the engine is submitted by hand.
    wizard.btnBack->click();
    // Going back keeps the other inputs, so clearing this one field is enough. The next click
    // writes the report again under the same name, and ReportRow opens it afresh.
    wizard.edSubURL->clear();
    wizard.btnNext->click();
    EXPECT_EQ(ReportRow(wizard.ReportFileName()).value("SubManual"), QLatin1String("TRUE"));
}

// Catches a report mailed without its attachment or to another address, and a wizard that
// closes although no mail program took the report.
TEST_F(EngineWizardTest, FinishMailsTheReportAndClosesOnlyWhenAccepted)
{
    // The address is a global shared with other tests. This test has no ASSERT of its own, so the
    // line that restores it is reached even after a failed check.
    const QString savedAddress = g_SupportEmail;
    g_SupportEmail = "engines@maker.test";
    {
        // The block ends this fake program and its wizard before the accepting one is set up.
        FakeMailProgram noMailProgram(3);
        TfrmEngineWizard wizard;
        FillEngineData(wizard, {});
        wizard.btnNext->click();
        // The first click leads from the engine data to the report page; this second one is Finish
        // and tries to send the mail.
        wizard.btnNext->click();
        EXPECT_EQ(wizard.pcWizard->currentIndex(), TfrmEngineWizard::pgReport);
        EXPECT_NE(wizard.result(), QDialog::Accepted);
        EXPECT_EQ(told, QStringList({"Your default E-Mail client is not a MAPI-compliant or not configured."}));
    }
    FakeMailProgram mail(0);
    TfrmEngineWizard wizard;
    FillEngineData(wizard, {});
    wizard.btnNext->click();
    wizard.btnNext->click();
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
    EXPECT_EQ(mail.Option("--subject"), "Report new Search Engine");
    EXPECT_EQ(mail.Option("--body"),
              "Please consider a new search engine for database submission. The XML data file is attached.");
    EXPECT_EQ(mail.Option("--attach"), wizard.ReportFileName());
    // The recipient is expected as the last argument, after the options.
    EXPECT_EQ(mail.Arguments().value(mail.Arguments().size() - 1), "engines@maker.test");
    g_SupportEmail = savedAddress;
}

// Catches Cancel leaving without asking, or staying after Yes.
TEST_F(EngineWizardTest, CancelAsksFirst)
{
    TfrmEngineWizard wizard;
    wizard.show();
    answer = false;
    wizard.btnCancel->click();
    EXPECT_TRUE(wizard.isVisible());
    EXPECT_EQ(told, QStringList({"Are you sure want to quit the wizard?"}));
    answer = true;
    wizard.btnCancel->click();
    // A dialog's result is Rejected from the start, so it is the visibility that proves the wizard
    // closed.
    EXPECT_FALSE(wizard.isVisible());
    EXPECT_EQ(wizard.result(), QDialog::Rejected);
}
