// The crawl tools' shared dialogs, headless: the custom scan dialog with the program's scan
// settings and its recent addresses, and the URL properties dialog with its sitemap values.

#include "ModalDriver.h"
#include "QStringPrinter.h"
#include "TypingInBox.h"

#include "engines/qvCustomScan.h"
#include "engines/qvSiteMapTypes.h"
#include "engines/qvSiteMapURLEditor.h"

#include "app/qvOptions.h"
#include "platform/qvRegistry.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QTreeWidget>
#include <QLineEdit>
#include <QTabBar>
#include <QFontMetrics>
#include <QCoreApplication>
#include <gtest/gtest.h>

#include <functional>

using namespace qvCustomScan;
using namespace qvSiteMapURLEditor;
using qvSiteMapTypes::TXMLUrlItem;
using qvSiteMapTypes::TXMLUrlItems;

namespace {

// Confirms the next modal dialog once it shows, as the user pressing OK would.
void PressOKWhenShown()
{
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (dialog)
            dialog->accept();
        else
            PressOKWhenShown();
    });
}

QStringList RecentURLs()
{
    return TRegistryIniFile().ReadString(QStringLiteral("Custom Scan"), QStringLiteral("URLs"), QString())
        .split(u'\n', Qt::SkipEmptyParts);
}

class CustomScan : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetProgramSettings();
        TRegistryIniFile registry;
        registry.EraseSection(QStringLiteral("Custom Scan"));
        registry.UpdateFile();
        ScanSettings() = TScanSettings();
    }
    // One dialog run with address entered and OK pressed, as RunCustomScanDialog does it.
    void Enter(const QString &address)
    {
        TfrmCustomScan dialog;
        dialog.Fill();
        dialog.edtURL->setEditText(address);
        dialog.Store();
    }
};

} // namespace

// Catches an unlimited depth stored as the spin box's number, or shown ticked next time.
TEST_F(CustomScan, UntickedDepthMeansNoLimit)
{
    ScanSettings().ScanURL = QStringLiteral("http://example.test/");
    g_CheckerMaxLevel = 3;
    {
        TfrmCustomScan dialog;
        dialog.Fill();
        EXPECT_TRUE(dialog.chkLimitMaxScan->isChecked());
        EXPECT_EQ(dialog.seMaxScanLevel->value(), 3);
        dialog.chkLimitMaxScan->setChecked(false);
        dialog.Store();
    }
    EXPECT_EQ(g_CheckerMaxLevel, kNoDepthLimit);
    TfrmCustomScan next;
    next.Fill();
    EXPECT_FALSE(next.chkLimitMaxScan->isChecked());
    EXPECT_FALSE(next.seMaxScanLevel->isEnabled());
    EXPECT_EQ(next.seMaxScanLevel->value(), 1);
    // The program's own entry confirms and stores the same way.
    PressOKWhenShown();
    ASSERT_TRUE(RunCustomScanDialog());
    EXPECT_EQ(g_CheckerMaxLevel, kNoDepthLimit);
    EXPECT_EQ(RecentURLs().value(0), "http://example.test/");
}

// Catches a recent list that grows past twenty, drops the newest instead of the oldest, or
// lists an address twice when it is entered again.
TEST_F(CustomScan, RecentAddressesNewestFirstAtMostTwenty)
{
    for (int i = 1; i <= 21; ++i)
        Enter(QStringLiteral("http://site%1.test/").arg(i));
    QStringList recent = RecentURLs();
    ASSERT_EQ(recent.size(), kMaxRecentURLs);
    EXPECT_EQ(recent.first(), "http://site21.test/");
    EXPECT_EQ(recent.last(), "http://site2.test/");
    Enter(QStringLiteral("http://site10.test/"));
    recent = RecentURLs();
    EXPECT_EQ(recent.size(), kMaxRecentURLs);
    EXPECT_EQ(recent.first(), "http://site10.test/");
    EXPECT_EQ(recent.count("http://site10.test/"), 1);
}

// Catches an OK button that accepts text no crawl can start from.
TEST_F(CustomScan, OKOnlyForWebOrFileAddresses)
{
    struct TRow {
        const char *text;
        bool enabled;
    };
    const TRow rows[] = {{"http://example.test/", true}, {"https://example.test/a.html", true},
                         {"file:///tmp/site/index.html", true}, {"example", false},
                         {"", false}, {"ftp://example.test/", false}, {"mailto:a@example.test", false}};
    TfrmCustomScan dialog;
    dialog.Fill();
    for (const TRow &row : rows) {
        dialog.edtURL->setEditText(QString::fromUtf8(row.text));
        EXPECT_EQ(dialog.btnOK->isEnabled(), row.enabled) << row.text;
    }
    dialog.SetLocalFile(QStringLiteral("/tmp/my site/index.html"));
    EXPECT_TRUE(dialog.btnOK->isEnabled()) << qPrintable(dialog.edtURL->currentText());
    EXPECT_TRUE(dialog.edtURL->currentText().startsWith(QLatin1String("file://")));
}

// Catches a long scan address cut to what a line field keeps (32,767 characters) and the crawl
// started from the cut address, and a paste past the box's limit that held the program for
// minutes while the box cut it: the box holds any address whole, one that no request carries
// too (the crawl refuses that one as too long), which stays out of the recent addresses.
TEST_F(CustomScan, ALongAddressIsKeptWhole)
{
    const QString start = QStringLiteral("http://example.test/?q=");
    for (const qsizetype length : {qsizetype(40000), qsizetype(2 * 1024 * 1024)}) {
        SCOPED_TRACE(length);
        const QString address = start + QString(length, u'q');
        ScanSettings().ScanURL = address;
        TfrmCustomScan dialog;
        dialog.Fill();
        dialog.Store();
        EXPECT_TRUE(ScanSettings().ScanURL == address) << ScanSettings().ScanURL.size() << " characters";

        ScanSettings().ScanURL.clear();
        TfrmCustomScan again;
        again.Fill();
        QApplication::clipboard()->setText(address);
        QTest::keyClick(again.edtURL->lineEdit(), Qt::Key_V, Qt::ControlModifier);
        again.Store();
        EXPECT_TRUE(ScanSettings().ScanURL == address) << ScanSettings().ScanURL.size() << " characters pasted";
        EXPECT_EQ(again.edtURL->findText(address) >= 0, length == 40000);
    }
}

// Catches a typed text replaced by a listed entry as Return, Tab or OK confirmed it: the session
// IDs "sid" stored as "sid=", the default page "home" as "home.htm" and "Index.HTML" as
// "index.html", and an address stored as the recent one it begins.
TEST_F(CustomScan, TypedTextsAreStoredAsTyped)
{
    const QString recent = QStringLiteral("http://site.test/gt");
    TRegistryIniFile registry;
    registry.WriteString(QStringLiteral("Custom Scan"), QStringLiteral("URLs"), recent);
    registry.UpdateFile();
    const struct Row {
        const char *name;
        QComboBox *TfrmCustomScan::*box;
        QString typed;
        std::function<QString()> stored;
    } rows[] = {
        {"address", &TfrmCustomScan::edtURL, QStringLiteral("http://site.test/"), [] { return ScanSettings().ScanURL; }},
        {"session IDs", &TfrmCustomScan::cbSessionIDs, QStringLiteral("sid"), [] { return ScanSettings().SessionIDs; }},
        {"default page", &TfrmCustomScan::cbDefFileName, QStringLiteral("home"), [] { return g_CheckerDefaultPage; }},
        {"default page in capitals", &TfrmCustomScan::cbDefFileName, QStringLiteral("Index.HTML"),
         [] { return g_CheckerDefaultPage; }},
    };
    enum class Confirm { Return, TabThenOK, OK };
    for (const Row &row : rows) {
        for (const Confirm confirm : {Confirm::Return, Confirm::TabThenOK, Confirm::OK}) {
            SCOPED_TRACE(testing::Message() << row.name << ", confirmed " << int(confirm));
            ScanSettings().ScanURL = recent;
            qv::test::WhenShown<TfrmCustomScan>([&](TfrmCustomScan *dialog) {
                QComboBox *box = dialog->*row.box;
                qv::test::TypeInBox(box, row.typed);
                if (confirm == Confirm::Return) {
                    qv::test::PressKey(box, Qt::Key_Return);
                } else {
                    if (confirm == Confirm::TabThenOK)
                        qv::test::PressKey(box, Qt::Key_Tab);
                    qv::test::ClickOn(dialog->btnOK);
                }
                if (dialog->isVisible())
                    dialog->reject();
            });
            ASSERT_TRUE(RunCustomScanDialog()) << "not confirmed";
            EXPECT_EQ(row.stored(), row.typed);
            if (row.box == &TfrmCustomScan::edtURL)
                EXPECT_EQ(RecentURLs(), QStringList({row.typed, recent}));
        }
    }
}

// Catches a priority shown as the wrong choice, or changed by OK without a change
// (0.3 * 10 is not exactly 3).
TEST(URLProperties, PriorityShownAndKept)
{
    struct TRow {
        double priority;
        QRadioButton *TfrmURLEditor::*choice;
        int entry;
    };
    const TRow rows[] = {{0.3, &TfrmURLEditor::rbPriorityValue, 3}, {0.6, &TfrmURLEditor::rbPriorityValue, 6},
                         {0.7, &TfrmURLEditor::rbPriorityValue, 7}, {2, &TfrmURLEditor::rbPriorityAuto, -1},
                         {-1, &TfrmURLEditor::rbPriorityNone, -1}, {1.5, &TfrmURLEditor::rbPriorityNone, -1}};
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.priority);
        TXMLUrlItems items;
        TXMLUrlItem *item = items.Add();
        item->Loc = QStringLiteral("http://example.test/a.html");
        item->Priority = row.priority;
        TfrmURLEditor dialog(true, false);
        dialog.Fill({item});
        EXPECT_TRUE((dialog.*row.choice)->isChecked());
        if (row.entry >= 0)
            EXPECT_EQ(dialog.cbPriority->currentIndex(), row.entry);
        dialog.WriteBack();
        EXPECT_EQ(item->Priority, row.priority);
    }
}

// Catches OK writing sitemap values the user did not change: over other records' own values,
// or while the sitemap group is hidden.
TEST(URLProperties, OKWritesOnlyChangedSitemapValues)
{
    TXMLUrlItems items;
    QList<TXMLUrlItem *> records;
    for (int i = 0; i < 3; ++i) {
        TXMLUrlItem *item = items.Add();
        item->Loc = QStringLiteral("http://example.test/%1.html").arg(i);
        item->Changefreq = TChangeFrequency(i);
        item->Priority = 0.1 * (i + 1);
        item->LastmodMode = i == 2 ? -1 : 0;
        records << item;
    }
    {
        TfrmURLEditor hidden(false, false);
        hidden.Fill(records);
        hidden.cbChangeFreq->setCurrentIndex(5);
        hidden.WriteBack();
        EXPECT_EQ(records[1]->Changefreq, TChangeFrequency(1));
    }
    TfrmURLEditor dialog(true, false);
    dialog.Fill(records);
    EXPECT_EQ(dialog.edtTitle->text(), "<Multiple titles>");
    dialog.rbPriorityAuto->setChecked(true);
    dialog.WriteBack();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(records[i]->Priority, 2.0);
        EXPECT_EQ(records[i]->Changefreq, TChangeFrequency(i));
        EXPECT_EQ(records[i]->LastmodMode, i == 2 ? -1 : 0);
        EXPECT_EQ(records[i]->Loc, QStringLiteral("http://example.test/%1.html").arg(i));
    }
}

// Catches a page's title shown in the properties over the lines its page wrote it on, and OK
// writing that shown form over the title the crawl read when the user left it as it was; a
// title the user typed is taken.
TEST(URLProperties, ATitleIsShownAsABrowserShowsItAndKeptUntouched)
{
    TXMLUrlItems items;
    TXMLUrlItem *item = items.Add();
    item->Loc = QStringLiteral("http://example.test/sale.html");
    const QString written = QStringLiteral("\n    Spring\n    sale\t");
    item->Title = written;
    for (const QString typed : {QString(), QStringLiteral("Summer sale")}) {
        SCOPED_TRACE(typed.toStdString());
        TfrmURLEditor dialog(true, false);
        dialog.Fill({item});
        EXPECT_EQ(dialog.edtTitle->text(), "Spring sale");
        if (!typed.isEmpty())
            dialog.edtTitle->setText(typed);
        dialog.WriteBack();
        EXPECT_EQ(item->Title.toString(), typed.isEmpty() ? written : typed);
    }
}

// Catches a link list whose sort is forgotten between two dialogs, or a second click on the
// sorted column that does not turn the direction.
TEST(URLProperties, LinkSortRemembered)
{
    TXMLUrlItems items;
    TXMLUrlItem *item = items.Add();
    item->Loc = QStringLiteral("http://example.test/");
    for (const char *url : {"http://example.test/b.html", "http://example.test/a.html", "http://example.test/c.html"})
        item->OutLinkStore().Edit().ForceAdd(QString::fromLatin1(url));
    {
        TfrmURLEditor dialog(false, false);
        dialog.Fill({item});
        dialog.SortLinks(dialog.lvOutgoingLinks, OutboundSort(), 0); // the sorted column: turned
    }
    TfrmURLEditor again(false, false);
    again.Fill({item});
    ASSERT_EQ(again.lvOutgoingLinks->topLevelItemCount(), 3);
    EXPECT_EQ(again.lvOutgoingLinks->topLevelItem(0)->text(0), "http://example.test/c.html");
    EXPECT_EQ(OutboundSort().Order, Qt::DescendingOrder);
    OutboundSort() = TLinkListSort();
}

// Catches a dialog that opens too small for its tabs' captions (282 x 272 without the optional
// groups), and link columns that stay narrow when the dialog grows.
TEST(URLProperties, OpensLargeEnoughAndTheAddressColumnGrows)
{
    TXMLUrlItems items;
    TXMLUrlItem *item = items.Add();
    item->Loc = QStringLiteral("http://example.test/");
    item->OutLinkStore().Edit().ForceAdd(QStringLiteral("http://example.test/a-rather-long-address/of-a-page.html"));
    TfrmURLEditor dialog(false, false);
    dialog.Fill({item});
    dialog.show();
    QCoreApplication::processEvents();
    const QFontMetrics metrics(dialog.font());
    EXPECT_GE(dialog.width(), metrics.averageCharWidth() * 80);
    EXPECT_GE(dialog.height(), metrics.height() * 20);
    const QTabBar *tabs = dialog.PageControl->tabBar();
    EXPECT_LE(tabs->tabRect(tabs->count() - 1).right(), dialog.PageControl->width()) << "every tab shows whole";

    dialog.PageControl->setCurrentWidget(dialog.lvOutgoingLinks);
    QCoreApplication::processEvents();
    const int narrow = dialog.lvOutgoingLinks->columnWidth(0);
    EXPECT_GT(narrow, dialog.lvOutgoingLinks->viewport()->width() / 2);
    dialog.resize(dialog.width() + 400, dialog.height());
    QCoreApplication::processEvents();
    EXPECT_GE(dialog.lvOutgoingLinks->columnWidth(0), narrow + 350);
}

// Catches the stored separator of a back link's targets and anchor texts shown as a character.
TEST(URLProperties, BackLinkTargetsShownAsAList)
{
    TXMLUrlItems items;
    TXMLUrlItem *item = items.Add();
    item->Loc = QStringLiteral("http://links.test/");
    item->SetTarget(QStringLiteral("http://site.test/") + QChar(0x0001) + QStringLiteral("http://site.test/b.html"));
    item->SetAncorText(QStringLiteral("Home") + QChar(0x0001) + QStringLiteral("B"));
    TfrmURLEditor dialog(false, true);
    dialog.Fill({item});
    EXPECT_EQ(dialog.lblTargetsValue->text(), "http://site.test/, http://site.test/b.html");
    EXPECT_EQ(dialog.lblAnchorsValue->text(), "Home, B");
}
