// The small keyword dialogs headless: the top URLs query, the service account, the add
// keywords editor and the keyword properties.

#include "ModalDriver.h"
#include "QStringPrinter.h"

#include "keywords/qvAddKeywords.h"
#include "keywords/qvGoogleAccount.h"
#include "keywords/qvKeywordProps.h"
#include "keywords/qvKeywordTopURLs.h"

#include "app/qvOptions.h"
#include "data/qvClientDataSet.h"
#include "data/qvDataModule.h"
#include "model/qvClassesCollections.h"
#include "model/qvRankEngines_v7.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace qvKeywords;

namespace {

class KeywordDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qv::DM = &dm;
        for (const char *name : {"Google", "Bing (DE)", "Yahoo", "Yahoo (FR)", "Ask"})
            dm.RankEngines->GetEngines()->Add()->SetText(QString::fromLatin1(name));
    }
    void TearDown() override { ResetProgramSettings(); }

    qv::TDM dm{{}};
};

QStringList Row(const QTreeWidget *tree, int row)
{
    QStringList texts;
    for (int column = 0; column < tree->columnCount(); ++column)
        texts << tree->topLevelItem(row)->text(column);
    return texts;
}

} // namespace

// Catches the last used engine not preselected, a vanished one replaced by another (OK would
// go to an engine the user did not choose), and the choice not remembered.
TEST_F(KeywordDialogsTest, TopURLsQueryStartsFromTheLastUsedEngine)
{
    g_LastUsedEngine = QStringLiteral("Yahoo");
    {
        TfrmGetTopURLs dialog;
        EXPECT_EQ(dialog.cbEngines->count(), 5);
        EXPECT_EQ(dialog.cbEngines->currentText(), QStringLiteral("Yahoo"));
        EXPECT_EQ(dialog.cbMaxMatches->currentText(), QStringLiteral("10"));
        EXPECT_FALSE(dialog.btnOK->isEnabled()); // no keyword yet
    }
    g_LastUsedEngine = QStringLiteral("Gone");
    TfrmGetTopURLs vanished;
    vanished.cbKeyword->setEditText(QStringLiteral("seo"));
    EXPECT_EQ(vanished.cbEngines->currentIndex(), -1);
    EXPECT_FALSE(vanished.btnOK->isEnabled());

    qv::test::WhenShown<TfrmGetTopURLs>([](TfrmGetTopURLs *dialog) {
        dialog->cbKeyword->setEditText(QStringLiteral("seo tools"));
        dialog->cbEngines->setCurrentIndex(1);
        dialog->cbMaxMatches->setCurrentIndex(2);
        dialog->btnOK->click();
    });
    QString keyword;
    TEngineInfo *engine = nullptr;
    int count = 0;
    ASSERT_TRUE(SelectTopURLsQuery(nullptr, keyword, engine, count));
    EXPECT_EQ(keyword, QStringLiteral("seo tools"));
    EXPECT_EQ(engine, dm.RankEngines->GetEngines()->GetItem(1));
    EXPECT_EQ(count, 30);
    EXPECT_EQ(g_LastUsedEngine, QStringLiteral("Bing (DE)"));
}

// Catches a password shown in the clear on opening, and OK with a field empty.
TEST_F(KeywordDialogsTest, ServiceAccountHidesThePasswordAtFirst)
{
    qv::test::WhenShown<TfrmGoogleAccount>([](TfrmGoogleAccount *dialog) {
        EXPECT_TRUE(dialog->chkHide->isChecked());
        EXPECT_EQ(dialog->edtPassword->echoMode(), QLineEdit::Password);
        dialog->chkHide->setChecked(false);
        EXPECT_EQ(dialog->edtPassword->echoMode(), QLineEdit::Normal);
        dialog->edtPassword->clear();
        EXPECT_FALSE(dialog->btnOK->isEnabled());
        dialog->edtPassword->setText(QStringLiteral("new secret"));
        dialog->btnOK->click();
    });
    QString email = QStringLiteral("me@site.test"), password = QStringLiteral("secret");
    ASSERT_TRUE(EditServiceAccount(email, password));
    EXPECT_EQ(email, QStringLiteral("me@site.test"));
    EXPECT_EQ(password, QStringLiteral("new secret"));
}

// Catches Enter in the editor confirming the dialog instead of starting a new line, and the
// lines handed back processed.
TEST_F(KeywordDialogsTest, AddKeywordsKeepsEnterForTheEditor)
{
    qv::test::WhenShown<TfrmAddKeywords>([](TfrmAddKeywords *dialog) {
        EXPECT_FALSE(dialog->btnOK->isEnabled());
        dialog->SynEdit1->setFocus();
        QApplication::processEvents();
        EXPECT_FALSE(dialog->btnOK->isDefault());
        dialog->SynEdit1->setPlainText(QStringLiteral(" seo \n\nweb"));
        dialog->btnOK->setFocus();
        QApplication::processEvents();
        EXPECT_TRUE(dialog->btnOK->isDefault());
        dialog->btnOK->click();
    });
    QStringList keywords;
    ASSERT_TRUE(EnterKeywords(keywords));
    EXPECT_EQ(keywords, QStringList({" seo ", "", "web"}));
}

// Catches a never analysed keyword shown with figures, unmeasured counts shown as numbers,
// a link popularity without its unit, and engines offered that the research cannot read.
TEST_F(KeywordDialogsTest, PropertiesShowTheFiguresOfTheKeyword)
{
    g_LastUsedEngine = QStringLiteral("Yahoo");
    TKeywordItem fresh;
    fresh.SetText(QStringLiteral("seo tools"));
    TfrmKeywordDetails never(&fresh);
    EXPECT_EQ(never.windowTitle(), QStringLiteral("\"seo tools\" - Properties"));
    EXPECT_EQ(never.lblResults->text(), QStringLiteral("# of Results: 0"));
    EXPECT_EQ(never.lblKEI->text(), QStringLiteral("KEI: 0.000"));
    EXPECT_EQ(never.lblUpdated->text(), QStringLiteral("Never updated"));
    EXPECT_EQ(never.lblEngine->text(), QStringLiteral("Service used: N/A"));
    EXPECT_EQ(never.cbEngines->currentText(), QStringLiteral("Yahoo"));
    EXPECT_EQ(never.cbEngines->count(), 3); // Google, Bing (DE), Yahoo
    EXPECT_EQ(never.CompetirorsTree->topLevelItemCount(), 0);
    EXPECT_FALSE(never.acAnalyzeURL->isEnabled());

    TKeywordItem done;
    done.SetText(QStringLiteral("seo"));
    done.SetNOP(2500);
    done.SetKEI(6.3429);
    done.SetLU(qv::DateTimeToDayNumber(QDateTime(QDate(2024, 3, 5), QTime(14, 7))));
    done.SetSSU(QStringLiteral("Bing (DE)"));
    done.SetTopURLs({QStringLiteral("http://a.test/"), QStringLiteral("http://b.test/")});
    TTopURLItem *measured = done.GetTops()->GetItem(1);
    measured->SetNTitle(2);
    measured->SetNDesc(0);
    measured->SetNBody(7);
    measured->SetLinkPop(12);
    TfrmKeywordDetails details(&done);
    EXPECT_EQ(details.lblResults->text(), QStringLiteral("# of Results: 2500"));
    EXPECT_EQ(details.lblKEI->text(), QStringLiteral("KEI: 6.343"));
    EXPECT_EQ(details.lblUpdated->text(), QStringLiteral("Updated on: 05.03.2024 14:07"));
    EXPECT_EQ(details.lblEngine->text(), QStringLiteral("Service used: Bing (DE)"));
    EXPECT_EQ(details.cbEngines->currentText(), QStringLiteral("Bing (DE)"));
    EXPECT_TRUE(details.CompetirorsTree->isColumnHidden(colPageRank));
    EXPECT_EQ(Row(details.CompetirorsTree, 0), QStringList({"http://a.test/", "N/A", "N/A", "N/A", "N/A", "N/A"}));
    EXPECT_EQ(Row(details.CompetirorsTree, 1), QStringList({"http://b.test/", "2", "0", "7", "12 Links", "N/A"}));
    details.CompetirorsTree->topLevelItem(1)->setSelected(true);
    EXPECT_TRUE(details.acAnalyzeURL->isEnabled());
}

// Catches date formats of the text tables read with month and minute mixed up.
TEST(KeywordProps, DateFormatsOfTheTextTablesReadAsQtFormats)
{
    EXPECT_EQ(QtDateTimeFormat(QStringLiteral("\"Updated on:\" dd.mm.yyyy hh:nn")),
              QStringLiteral("'Updated on:' dd.MM.yyyy hh:mm"));
    EXPECT_EQ(QtDateTimeFormat(QStringLiteral("d/m/yy h:mm:ss")), QStringLiteral("d/M/yy h:mm:ss"));
    EXPECT_EQ(QtDateTimeFormat(QStringLiteral("\"am\" d mmmm")), QStringLiteral("'am' d MMMM"));
}
