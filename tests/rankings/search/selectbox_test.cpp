// The keyword selection dialog over a keyword list store: what it offers, its enabling and
// what it hands back.

#include "ModalDriver.h"
#include "QStringPrinter.h"

#include "search/qvSelectBox.h"

#include "model/qvClassesTemplates.h"

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace qvKeywords;

namespace {

void AddList(TKeywordsTemplatesStorage &store, const QString &name, const QStringList &keywords)
{
    auto *list = static_cast<TKeywordsTemplateItem *>(store.GetTemplates()->Add());
    list->SetName(name);
    list->StringsToKeywordItems(keywords);
}

QStringList Entries(const QListWidget *list)
{
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << (list->item(i)->checkState() == Qt::Checked ? "+" : "-") + list->item(i)->text();
    return entries;
}

} // namespace

// Catches entries offered unticked, a list that does not follow the chosen collection,
// unticked keywords handed back, and OK or "Uncheck All" enabled with nothing ticked.
TEST(SelectBox, OffersTheChosenListAllTickedAndReturnsTheTicked)
{
    TKeywordsTemplatesStorage store;
    AddList(store, QStringLiteral("Shop"), {"shoes", "red shoes", "boots"});
    AddList(store, QStringLiteral("Blog"), {"travel"});
    TfrmKeywordsFromBox dialog(&store);
    EXPECT_EQ(dialog.cbKeybox->currentText(), QStringLiteral("Shop"));
    EXPECT_EQ(Entries(dialog.lvKeywords), QStringList({"+shoes", "+red shoes", "+boots"}));

    dialog.lvKeywords->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(dialog.CheckedKeywords(), QStringList({"shoes", "boots"}));
    dialog.acInvert->trigger();
    EXPECT_EQ(Entries(dialog.lvKeywords), QStringList({"-shoes", "+red shoes", "-boots"}));
    dialog.acUncheckAll->trigger();
    EXPECT_FALSE(dialog.btnOK->isEnabled());
    EXPECT_FALSE(dialog.acUncheckAll->isEnabled());
    EXPECT_TRUE(dialog.acCheckAll->isEnabled());
    dialog.acCheckAll->trigger();
    EXPECT_TRUE(dialog.btnOK->isEnabled());

    dialog.cbKeybox->setCurrentIndex(1);
    EXPECT_EQ(Entries(dialog.lvKeywords), QStringList({"+travel"}));
}

// Catches a dialog that offers something or can be confirmed without any keyword list.
TEST(SelectBox, AnEmptyStoreOffersNothing)
{
    TKeywordsTemplatesStorage store;
    TfrmKeywordsFromBox dialog(&store);
    EXPECT_EQ(dialog.lvKeywords->count(), 0);
    EXPECT_FALSE(dialog.btnOK->isEnabled());
    EXPECT_FALSE(dialog.acCheckAll->isEnabled());
    EXPECT_FALSE(dialog.acInvert->isEnabled());
}

// Catches a caller's list changed by Cancel.
TEST(SelectBox, CancelLeavesTheCallersList)
{
    QStringList keywords{QStringLiteral("kept")};
    qv::test::WhenShown<TfrmKeywordsFromBox>([](TfrmKeywordsFromBox *dialog) { dialog->btnCancel->click(); });
    EXPECT_FALSE(SelectKeywordsFromBox(keywords));
    EXPECT_EQ(keywords, QStringList{QStringLiteral("kept")});
}
