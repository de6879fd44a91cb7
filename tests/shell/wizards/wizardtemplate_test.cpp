// Wizard base: Next/Finish relabelling, page skips and the quit question.

#include "app/qvInteraction.h"
#include "host/qvShellHost.h"
#include "wizards/qvWizardTemplate.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// Skips page 2 in both directions.
class SkippingWizard : public TfrmWizardTemplate {
public:
    SkippingWizard()
    {
        for (int i = 0; i < 4; ++i)
            AddPage();
        btnBack->setEnabled(true); // descendants enable Back themselves
    }
    // The value returned is the page to step on from, not the page to land on: from page 1 this
    // gives 2, and the wizard arrives at 3.
    int GoForward() override { return ActivePageIndex() == 1 ? 2 : TfrmWizardTemplate::GoForward(); }
    // The mirror image: from page 3 this gives 2, and the step back arrives at 1.
    int GoBack() override { return ActivePageIndex() == 3 ? 2 : TfrmWizardTemplate::GoBack(); }
};

// Answers every question the same way and counts them while it lives. The handler holds a pointer
// to this object, so the destructor has to remove it.
struct ScriptedAnswers {
    int asked = 0;
    explicit ScriptedAnswers(bool answer)
    {
        TInteraction interaction;
        interaction.Ask = [this, answer](TAskKind, const QString &, const QString &) {
            ++asked;
            return answer;
        };
        SetInteraction(interaction);
    }
    ~ScriptedAnswers() { SetInteraction({}); }
};

} // namespace

TEST(WizardTemplate, SkipsSymmetricallyAndRelabelsOnTheLastPage)
{
    SkippingWizard wizard;
    wizard.show();
    QList<int> forward;
    // Page 0 leads to 1, and 1 leads to 3 over the skipped page.
    for (int i = 0; i < 2; ++i) {
        wizard.btnNext->click();
        forward << wizard.ActivePageIndex();
    }
    EXPECT_EQ(forward, QList<int>({1, 3}));
    EXPECT_EQ(wizard.btnNext->text(), QStringLiteral("&Finish"));
    wizard.btnBack->click();
    EXPECT_EQ(wizard.ActivePageIndex(), 1);
    // Leaving the last page has to bring the old caption back; otherwise Next would still read
    // Finish on page 1.
    EXPECT_EQ(wizard.btnNext->text(), QStringLiteral("&Next >"));
    wizard.btnNext->click();
    EXPECT_TRUE(wizard.isVisible()) << "Next off a middle page moves on instead of finishing";
    EXPECT_EQ(wizard.ActivePageIndex(), 3);
}

TEST(WizardTemplate, FinishClosesWithOkOnlyWhenReady)
{
    SkippingWizard wizard;
    wizard.show();
    wizard.SetActivePageIndex(3);
    // While this flag is false, Finish on the last page must do nothing; setting it lets the same
    // click close the wizard.
    wizard.FWizardReady = false; // a step is still working
    wizard.btnNext->click();
    EXPECT_TRUE(wizard.isVisible());
    wizard.FWizardReady = true;
    wizard.btnNext->click();
    EXPECT_FALSE(wizard.isVisible());
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
}

TEST(WizardTemplate, CancelAsksAndNoKeepsTheWizardOpen)
{
    SkippingWizard wizard;
    wizard.show();
    wizard.btnNext->click();
    {
        // The block removes this handler before the one that says Yes is installed.
        ScriptedAnswers no(false);
        wizard.btnCancel->click();
        EXPECT_EQ(no.asked, 1);
        EXPECT_TRUE(wizard.isVisible());
        EXPECT_EQ(wizard.ActivePageIndex(), 1);
    }
    ScriptedAnswers yes(true);
    // Closing the window has to end as Cancel does, with Rejected.
    wizard.close();
    EXPECT_FALSE(wizard.isVisible());
    EXPECT_EQ(wizard.result(), QDialog::Rejected);
}

// Catches F1 in the wizards opening nothing.
TEST(WizardTemplate, F1OpensTheWizardsHelpTopic)
{
    QList<int> helped;
    // The handler is global and refers to a local list, so it is reset at the end of the test.
    SetHelpHandler([&helped](int context) { helped << context; });
    TfrmWizardTemplate wizard;
    wizard.AddPage();
    QTest::keyClick(&wizard, Qt::Key_F1);
    EXPECT_TRUE(helped.isEmpty()) << "no topic, nothing opens";
    wizard.HelpContext = 4;
    QTest::keyClick(&wizard, Qt::Key_F1);
    EXPECT_EQ(helped, QList<int>{4});
    SetHelpHandler({});
}
