// Project properties dialog: round trip into the project, the required-field check, and
// Cancel undoing schedule edits.

#include "app/qvInteraction.h"
#include "FakeHttpServer.h"
#include "ModalDriver.h"
#include "host/qvShellHost.h"
#include "model/qvClassesProject.h"
#include "platform/saActivationHook.h"
#include "platform/saTask.h"
#include "projects/qvFetchURL.h"
#include "projects/qvNewProjectWizard.h"
#include "projects/qvProjectProperties.h"
#include "projects/qvProjectSchedules.h"
#include "projects/saDialogs.h"
#include "QStringPrinter.h"
#include "TypingInBox.h"
#include "web/qvUtilsText.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QVariant>
#include <gtest/gtest.h>

#include <memory>

using namespace qv;

namespace {

struct RecordedMessages {
    QStringList texts;
    RecordedMessages()
    {
        TInteraction interaction;
        interaction.Ask = [this](TAskKind, const QString &, const QString &text) {
            texts << text;
            return true;
        };
        SetInteraction(interaction);
    }
    ~RecordedMessages() { SetInteraction({}); }
};

} // namespace

TEST(ProjectProperties, EmptyTitleKeepsTheDialogOpenOnTheFirstPage)
{
    RecordedMessages messages;
    TQVProject project;
    project.SetURL(QStringLiteral("http://site.test/"));
    TfrmProjectProperties dialog(&project, QStringLiteral("/docs/site.sit"), nullptr);
    dialog.FillControls();
    dialog.show();
    dialog.PageControl->setCurrentIndex(3);
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.PageControl->currentIndex(), 0);
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_EQ(messages.texts[0], QStringLiteral("Please enter Website title."));
}

namespace {

// A note written on another system: lines of 60 characters with CR LF ends.
QString NoteWithCRLF(qsizetype chars)
{
    QString note;
    while (note.size() < chars)
        note += QString(58, QChar(char16_t(u'a' + note.size() % 26))) + QStringLiteral("\r\n");
    return note;
}

// The website page's boxes get an entry each: the lookup tables are not loaded here.
void ChooseLanguageAndCountry(TfrmProjectProperties &dialog)
{
    for (QComboBox *box : {dialog.Editor->cbLanguage, dialog.Editor->cbCountry}) {
        box->addItem(QStringLiteral("Somewhere"));
        box->setCurrentIndex(0);
    }
}

void PressOK(TfrmProjectProperties &dialog)
{
    dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
}

// The page says that a text shown cut is kept as stored.
bool SaysKeptAsStored(const QWidget *page)
{
    for (const QLabel *label : page->findChildren<QLabel *>())
        if (label->isVisible() && label->text().startsWith(QLatin1String("A text ending in")))
            return true;
    return false;
}

// A dialog on the project, shown on the page given, the lookup boxes chosen.
std::unique_ptr<TfrmProjectProperties> OpenDialog(TQVProject &project, QWidget *TProjectFormEditor::*page)
{
    auto dialog = std::make_unique<TfrmProjectProperties>(&project, QStringLiteral("/docs/site.sit"), nullptr);
    dialog->FillControls();
    dialog->PageControl->setCurrentWidget(dialog->Editor->*page);
    dialog->show();
    ChooseLanguageAndCountry(*dialog);
    return dialog;
}

TQVProject &Filled(TQVProject &project)
{
    project.SetTitle(QStringLiteral("Site"));
    project.SetURL(QStringLiteral("http://site.test/"));
    project.SetDescriptionShort(QStringLiteral("A site."));
    return project;
}

struct UntouchedText {
    const char *name;
    const char *property;
    QVariant stored;
};

} // namespace

// Catches a message that put the country box's hint, a sentence, into "Please enter %s.":
// it names the field.
TEST(ProjectProperties, MissingCountryIsNamed)
{
    RecordedMessages messages;
    TQVProject project;
    auto dialog = OpenDialog(Filled(project), &TProjectFormEditor::KeywordsPage);
    dialog->Editor->cbCountry->setCurrentIndex(-1);
    PressOK(*dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->PageControl->currentIndex(), 0);
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("Please enter the country.")});
}

// Catches a field shown cut that the user could edit (the cut text and the typing were stored)
// and a note shown cut long before its widget slows down (at 2,000 characters): a text within
// its field's bound is shown whole and editable; one over it is shown cut and read only, its
// page says that it is kept as stored, and it is kept whole.
TEST(ProjectProperties, TextsOverTheirFieldsBoundAreShownCutReadOnlyAndKept)
{
    TQVProject whole;
    whole.SetTitle(QStringLiteral("Site"));
    whole.SetComments(QString(kShownMemoChars, u'c'));
    auto dialog = OpenDialog(whole, &TProjectFormEditor::WebsitePage);
    EXPECT_EQ(dialog->Editor->reComments->toPlainText().size(), kShownMemoChars) << "a note of 100,000 characters is whole";
    EXPECT_FALSE(dialog->Editor->reComments->isReadOnly());
    EXPECT_FALSE(dialog->Editor->edtTitle->isReadOnly());
    EXPECT_FALSE(SaysKeptAsStored(dialog->Editor->WebsitePage));

    TQVProject project;
    project.SetTitle(QString(40000, u't'));
    project.SetDescriptionShort(QString(kShownTextChars + 1, u'd'));
    project.SetComments(QString(kShownMemoChars + 1, u'c'));
    dialog = OpenDialog(project, &TProjectFormEditor::WebsitePage);
    const TProjectFormEditor &editor = *dialog->Editor;
    // Sizes rather than texts, so that a failure prints a number, not 40,000 letters.
    EXPECT_EQ(editor.edtTitle->text().size(), kShownTextChars);
    EXPECT_TRUE(editor.edtTitle->text() == CutForDisplay(project.GetTitle()));
    EXPECT_EQ(editor.reComments->toPlainText().size(), kShownMemoChars);
    for (const QWidget *field : std::initializer_list<const QWidget *>{editor.edtTitle, editor.edtDescriptionShort, editor.reComments})
        EXPECT_FALSE(field->toolTip().isEmpty()) << field->metaObject()->className();
    EXPECT_TRUE(editor.edtTitle->isReadOnly());
    EXPECT_TRUE(editor.edtDescriptionShort->isReadOnly());
    EXPECT_TRUE(editor.reComments->isReadOnly());
    EXPECT_FALSE(editor.edtURL->isReadOnly());
    EXPECT_TRUE(SaysKeptAsStored(editor.WebsitePage));
    const TProjectForm collected = editor.Collect();
    EXPECT_TRUE(collected.Title == project.GetTitle()) << collected.Title.size() << " characters";
    EXPECT_TRUE(collected.DescriptionShort == project.GetDescriptionShort()) << collected.DescriptionShort.size() << " characters";
    EXPECT_TRUE(collected.Comments == project.GetComments()) << collected.Comments.size() << " characters";
}

// Catches an edited note stored as the cut form it showed plus the typing (a note of 3,600
// characters lost its last 27 lines) or without the line ends and no-break spaces it was stored
// with: a note shown whole is stored whole with the user's edit.
TEST(ProjectProperties, EditedNoteIsStoredWholeWithItsEdit)
{
    const struct {
        const char *name;
        QString note;
    } cases[] = {
        {"3,600 characters with CR LF", NoteWithCRLF(3600)},
        {"one line of nearly 100,000 characters", QString(kShownMemoChars - 7, u'n')},
        {"a no-break space and a CR LF", QStringLiteral("a\u00A0b\r\nc")},
    };
    for (const auto &c : cases) {
        TQVProject project;
        Filled(project).SetComments(c.note);
        auto dialog = OpenDialog(project, &TProjectFormEditor::WebsitePage);
        dialog->Editor->reComments->moveCursor(QTextCursor::End);
        dialog->Editor->reComments->insertPlainText(QStringLiteral(" edited"));
        PressOK(*dialog);
        EXPECT_FALSE(dialog->isVisible()) << c.name << ": OK was refused";
        EXPECT_TRUE(project.GetComments() == c.note + QStringLiteral(" edited"))
            << c.name << ": " << project.GetComments().size() << " characters stored";
    }
}

// Catches keywords mapped back to the stored ones by their shown text: two long keywords cut
// alike were both stored as the second, and a list ending in an empty keyword or holding one
// with a line break (not one shown line per keyword) stored its long keyword cut after any edit.
TEST(ProjectProperties, EachUntouchedKeywordIsKeptWholeWhenAnotherLineIsEdited)
{
    const auto twin = [](qsizetype chars, char16_t last) { return QString(chars - 1, u'k') + QChar(last); };
    const QString longKeyword(40000, u'l');
    const struct {
        const char *name;
        QStringList stored;
        int line; // the line the user types on
        QString typed;
        QStringList expected;
    } cases[] = {
        {"twins shown whole", {twin(2500, u'a'), twin(2500, u'b'), "garden"}, 3, "tools", {twin(2500, u'a'), twin(2500, u'b'), "garden", "tools"}},
        {"twins shown cut", {twin(60000, u'a'), twin(60000, u'b')}, 2, "tools", {twin(60000, u'a'), twin(60000, u'b'), "tools"}},
        {"an empty last keyword", {"garden", longKeyword, ""}, 0, "gardens", {"gardens", longKeyword, ""}},
        {"a keyword with a line break", {"two\nlines", longKeyword, "garden"}, 2, "tools", {"two\nlines", longKeyword, "tools"}},
    };
    for (const auto &c : cases) {
        TQVProject project;
        Filled(project).SetKeywords(c.stored);
        auto dialog = OpenDialog(project, &TProjectFormEditor::KeywordsPage);
        QPlainTextEdit *keywords = dialog->Editor->memKeywords;
        QStringList lines = keywords->toPlainText().split(QLatin1Char('\n'));
        if (lines.size() != c.stored.size()) {
            ADD_FAILURE() << c.name << ": " << lines.size() << " lines shown, not one per keyword";
            continue;
        }
        if (c.line < lines.size())
            lines[c.line] = c.typed;
        else
            lines << c.typed;
        keywords->setPlainText(lines.join(QLatin1Char('\n')));
        PressOK(*dialog);
        EXPECT_FALSE(dialog->isVisible()) << c.name << ": OK was refused";
        // Compared, not printed: a failure would print 40,000 letters.
        EXPECT_TRUE(project.GetKeywords() == c.expected) << c.name << ": " << project.GetKeywords().size() << " keywords";
    }

    // A long keyword chosen in the primary keyword box is stored whole, as stored.
    const QString spaced = QStringLiteral(" ") + QString(3000, u's');
    TQVProject project;
    Filled(project).SetKeywords({QStringLiteral("garden"), spaced});
    project.SetPrimaryKeyword(QStringLiteral("garden"));
    auto dialog = OpenDialog(project, &TProjectFormEditor::KeywordsPage);
    ASSERT_EQ(dialog->Editor->cbPrimaryKeyword->count(), 2);
    dialog->Editor->cbPrimaryKeyword->setCurrentIndex(1);
    PressOK(*dialog);
    EXPECT_TRUE(project.GetPrimaryKeyword() == spaced) << project.GetPrimaryKeyword().size() << " characters";
}

// Catches a competitor address of 1 MiB laid out whole (the tab took 33 s) and, shown cut, stored
// cut: competitors too long to show are shown cut and read only, and kept, not checked again.
TEST(ProjectProperties, CompetitorsTooLongToShowAreShownCutAndKept)
{
    RecordedMessages messages;
    const QStringList competitors = {QStringLiteral("http://rival.test/") + QString(kShownMemoChars, u'c'),
                                     QStringLiteral("http://other.test/")};
    TQVProject project;
    Filled(project).SetCompetitorMode(cmManual);
    project.SetCompetitorURLs(competitors);
    auto dialog = OpenDialog(project, &TProjectFormEditor::CompetitorsPage);
    const QPlainTextEdit *shown = dialog->Editor->memCompetitors;
    EXPECT_LE(shown->toPlainText().size(), kShownTextChars + 20);
    EXPECT_TRUE(shown->isReadOnly());
    EXPECT_TRUE(SaysKeptAsStored(dialog->Editor->CompetitorsPage));
    PressOK(*dialog);
    EXPECT_FALSE(dialog->isVisible()) << "OK was refused";
    EXPECT_TRUE(project.GetCompetitorURLs() == competitors) << project.GetCompetitorURLs().value(0).size() << " characters";
    EXPECT_EQ(messages.texts.size(), 0) << messages.texts.join('|').toStdString();

    // The wizard's pages are the same.
    TfrmNewProjectWizard wizard(&project);
    wizard.FillControls();
    EXPECT_TRUE(wizard.Editor->memCompetitors->isReadOnly());
    EXPECT_TRUE(wizard.Editor->CompetitorsKeptAsStored());
    wizard.StoreControls();
    EXPECT_TRUE(project.GetCompetitorURLs() == competitors) << project.GetCompetitorURLs().value(0).size() << " characters";
}

// Catches a field the user did not touch stored as its widget gave it back: a note of more
// than 2,000 characters with CR LF line ends or a no-break space was stored in its cut display
// form, a shorter one lost its CRs, and the address and primary keyword lost what their line
// fields hold no more of (32,767 characters), and an address with blanks counted as changed (it
// was checked again, and stored trimmed, or refused with the site down). Only the description is
// changed before OK.
TEST(ProjectProperties, UntouchedTextsAreStoredAsTheyWereOnOK)
{
    const UntouchedText cases[] = {
        {"long note with CR LF", "Comments", NoteWithCRLF(3600)},
        {"short note with CR LF", "Comments", QStringLiteral("First line\r\nSecond line\r\n")},
        {"long note with a no-break space", "Comments", QString(1500, u'n') + QChar(0xA0) + QString(1500, u'n')},
        {"long address", "URL", QStringLiteral("http://site.test/") + QString(40000, u'a')},
        {"long primary keyword", "PrimaryKeyword", QString(40000, u'k')},
        {"long keyword", "Keywords", QStringList{QString(40000, u'k'), QStringLiteral("garden")}},
        {"address with blanks", "URL", QStringLiteral(" http://site.test/ ")},
    };
    TSiteFactServices siteDown;
    siteDown.verifyURLOrFile = [](QString &) { return false; };
    SetSiteFactServices(siteDown);
    RecordedMessages messages;
    for (const UntouchedText &c : cases) {
        TQVProject project;
        project.SetTitle(QStringLiteral("Site"));
        project.SetURL(QStringLiteral("http://site.test/"));
        project.SetDescriptionShort(QStringLiteral("Old"));
        project.setProperty(c.property, c.stored);
        TfrmProjectProperties dialog(&project, QStringLiteral("/docs/site.sit"), nullptr);
        dialog.FillControls();
        dialog.show();
        ChooseLanguageAndCountry(dialog);
        dialog.Editor->edtDescriptionShort->setText(QStringLiteral("Typed"));
        PressOK(dialog);
        EXPECT_FALSE(dialog.isVisible()) << c.name << ": OK was refused";
        EXPECT_EQ(project.GetDescriptionShort(), QStringLiteral("Typed")) << c.name;
        // Compared, not printed: a failure would print 40,000 letters.
        EXPECT_TRUE(project.property(c.property) == c.stored) << c.name << ": stored changed";
    }
    EXPECT_EQ(messages.texts.size(), 0) << messages.texts.join('|').toStdString();
    SetSiteFactServices({});
}

// Catches the keyword list laid out whole (a keyword of 1 MiB held the dialog for 12 s) and a
// primary keyword box as wide as its longest keyword (OK beyond the screen's edge); and, with
// the keywords cut for display, an edit of another line or a choice from the primary keyword's
// list that stores the long keyword cut.
TEST(ProjectProperties, LongKeywordsAreShownCutWithinTheDialogsWidth)
{
    const QString longKeyword(kShownMemoChars + 1, u'k');
    const auto keywordsDialog = [](TQVProject &project) {
        auto dialog = std::make_unique<TfrmProjectProperties>(&project, QStringLiteral("/docs/site.sit"), nullptr);
        dialog->FillControls();
        dialog->PageControl->setCurrentWidget(dialog->Editor->KeywordsPage);
        dialog->show();
        return dialog;
    };
    TQVProject plain;
    plain.SetKeywords({QStringLiteral("garden"), QStringLiteral("tools")});
    const int plainWidth = keywordsDialog(plain)->width();

    TQVProject project;
    project.SetTitle(QStringLiteral("Site"));
    project.SetURL(QStringLiteral("http://site.test/"));
    project.SetDescriptionShort(QStringLiteral("A site."));
    project.SetKeywords({QStringLiteral("garden"), longKeyword});
    project.SetPrimaryKeyword(QStringLiteral("garden"));
    const auto dialog = keywordsDialog(project);
    EXPECT_EQ(dialog->width(), plainWidth);
    TProjectFormEditor &editor = *dialog->Editor;
    EXPECT_TRUE(editor.memKeywords->toPlainText() == QStringLiteral("garden\n") + CutForDisplay(longKeyword))
        << editor.memKeywords->toPlainText().size() << " characters shown";
    EXPECT_TRUE(editor.memKeywords->isReadOnly());
    EXPECT_TRUE(SaysKeptAsStored(editor.KeywordsPage));
    EXPECT_FALSE(editor.btnAddKeywords->isEnabled()) << "the assistant would take the keywords as shown";
    ASSERT_EQ(editor.cbPrimaryKeyword->count(), 2);
    EXPECT_EQ(editor.cbPrimaryKeyword->itemText(1).size(), kShownTextChars);

    editor.memKeywords->appendPlainText(QStringLiteral("tools"));
    editor.cbPrimaryKeyword->setCurrentIndex(1);
    ChooseLanguageAndCountry(*dialog);
    PressOK(*dialog);
    EXPECT_TRUE(project.GetKeywords() == QStringList({QStringLiteral("garden"), longKeyword, QStringLiteral("tools")}))
        << project.GetKeywords().size() << " keywords";
    EXPECT_TRUE(project.GetPrimaryKeyword() == longKeyword) << project.GetPrimaryKeyword().size() << " characters";
}

namespace {

// Types into the primary keyword box as a user does after a click in it: select its text,
// type, and confirm with Return or with a click on OK.
void TypePrimaryKeyword(TfrmProjectProperties &dialog, const QString &typed, bool byReturn)
{
    test::TypeInBox(dialog.Editor->cbPrimaryKeyword, typed, byReturn);
    if (!byReturn)
        PressOK(dialog);
}

} // namespace

// Catches a typed primary keyword stored empty when Return confirmed it (the box took the
// typed text in as an entry of its list, without the stored keyword its entries carry), and a
// typed keyword that took the letters of a listed one (after a click in the box, "garden"
// beside "garden tools" was completed to it and stored so, and "boots" beside a listed " boots"
// took its blank on Return): a typed keyword is stored as typed, however it is confirmed; one
// picked from the list is stored as stored.
TEST(ProjectProperties, APrimaryKeywordIsStoredAsTypedOrAsPickedFromTheList)
{
    struct Case {
        const char *name;
        QString typed;
        bool byReturn;
        bool editKeywords;
    };
    const Case cases[] = {
        {"typed, Return", QStringLiteral("boots"), true, false},
        {"typed, OK", QStringLiteral("boots"), false, false},
        {"typed after editing the list, Return", QStringLiteral("boots"), true, true},
        {"typed in other letter case, Return", QStringLiteral("Garden"), true, false},
        {"typed beginning a listed keyword, Return", QStringLiteral("gard"), true, false},
        {"typed a listed keyword's first word, Return", QStringLiteral("garden"), true, false},
        {"typed a listed keyword's first word, OK", QStringLiteral("garden"), false, false},
    };
    for (const Case &c : cases) {
        TQVProject project;
        Filled(project).SetKeywords({QStringLiteral("garden tools"), QStringLiteral("garden"), QStringLiteral(" boots")});
        project.SetPrimaryKeyword(QStringLiteral("shoes"));
        auto dialog = OpenDialog(project, &TProjectFormEditor::KeywordsPage);
        if (c.editKeywords)
            dialog->Editor->memKeywords->appendPlainText(QStringLiteral("tools"));
        TypePrimaryKeyword(*dialog, c.typed, c.byReturn);
        EXPECT_FALSE(dialog->isVisible()) << c.name << ": the dialog stayed open";
        EXPECT_EQ(project.GetPrimaryKeyword(), c.typed) << c.name;
    }

    // Picked from the list: the keyword as stored, its leading blank too, the box still editable
    // unless the keyword is shown cut; and so when the keyword list is edited after the pick
    // (every change refills the box's list: the pick was lost and its shown text stored).
    const struct {
        const char *name;
        QString stored;
        bool editKeywords;
        bool byReturn;
    } picks[] = {
        {"picked, Return", QStringLiteral(" garden tools"), false, true},
        {"picked, a keyword added, OK", QStringLiteral(" garden tools"), true, false},
        {"a long one picked, a keyword added, OK", QStringLiteral(" ") + QString(5000, u'k'), true, false},
    };
    for (const auto &c : picks) {
        TQVProject project;
        Filled(project).SetKeywords({QStringLiteral("garden"), c.stored});
        project.SetPrimaryKeyword(QStringLiteral("garden"));
        auto dialog = OpenDialog(project, &TProjectFormEditor::KeywordsPage);
        QComboBox *box = dialog->Editor->cbPrimaryKeyword;
        const QString shown = CutForDisplay(c.stored.trimmed());
        if (!test::PickFromBox(box, shown)) {
            ADD_FAILURE() << c.name << ": not in the list";
            continue;
        }
        EXPECT_EQ(box->lineEdit()->isReadOnly(), shown.size() < c.stored.trimmed().size()) << c.name;
        if (c.editKeywords) {
            QPlainTextEdit *keywords = dialog->Editor->memKeywords;
            keywords->setFocus();
            keywords->moveCursor(QTextCursor::End);
            QTest::keyClick(keywords, Qt::Key_Return);
            QTest::keyClicks(keywords, QStringLiteral("tools"));
        }
        EXPECT_TRUE(box->currentText() == shown) << c.name << ": the box shows another text";
        if (c.byReturn)
            QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        else
            PressOK(*dialog);
        EXPECT_FALSE(dialog->isVisible()) << c.name;
        EXPECT_TRUE(project.GetPrimaryKeyword() == c.stored) << c.name << ": " << project.GetPrimaryKeyword().size() << " characters";
    }
}

// Catches Up and Down in the primary keyword box stepping from no entry: opened on its last
// keyword, Down jumped to the first and Up did nothing. The shown keyword's entry is current, and
// the keyword Up and Down come to is stored as the list stores it, leading blank and all, also
// when it is the entry the box opened on.
TEST(ProjectProperties, UpAndDownInThePrimaryKeywordBoxStepFromTheShownKeyword)
{
    const QString longKeyword = QString(5000, u'b') + QLatin1Char('s');
    const QStringList plain = {QStringLiteral("garden"), QStringLiteral("tools"), QStringLiteral("boots")};
    const struct {
        const char *name;
        QStringList keywords;
        QString primary;
        QList<Qt::Key> keys;
        QString shown, stored;
    } cases[] = {
        {"last, Up", plain, QStringLiteral("boots"), {Qt::Key_Up}, QStringLiteral("tools"), QStringLiteral("tools")},
        {"last, Down", plain, QStringLiteral("boots"), {Qt::Key_Down}, QStringLiteral("boots"), QStringLiteral("boots")},
        {"middle, Down", plain, QStringLiteral("tools"), {Qt::Key_Down}, QStringLiteral("boots"), QStringLiteral("boots")},
        {"a leading blank, Up", {QStringLiteral("garden"), QStringLiteral(" boots")}, QStringLiteral(" boots"), {Qt::Key_Up},
         QStringLiteral("garden"), QStringLiteral("garden")},
        {"a leading blank, from the first, Down", {QStringLiteral("garden"), QStringLiteral(" boots")}, QStringLiteral("garden"),
         {Qt::Key_Down}, QStringLiteral("boots"), QStringLiteral(" boots")},
        {"the letters of a keyword listed with a blank, untouched", {QStringLiteral("garden"), QStringLiteral(" boots")},
         QStringLiteral("boots"), {}, QStringLiteral("boots"), QStringLiteral("boots")},
        {"the letters of a keyword listed with a blank, Up, Down", {QStringLiteral("garden"), QStringLiteral(" boots")},
         QStringLiteral("boots"), {Qt::Key_Up, Qt::Key_Down}, QStringLiteral("boots"), QStringLiteral(" boots")},
        {"5,001 characters, Down", {QStringLiteral("garden"), longKeyword}, longKeyword, {Qt::Key_Down},
         CutForDisplay(longKeyword), longKeyword},
        {"5,001 characters, Up, Down", {QStringLiteral("garden"), longKeyword}, longKeyword, {Qt::Key_Up, Qt::Key_Down},
         CutForDisplay(longKeyword), longKeyword},
    };
    for (const auto &c : cases) {
        TQVProject project;
        Filled(project).SetKeywords(c.keywords);
        project.SetPrimaryKeyword(c.primary);
        auto dialog = OpenDialog(project, &TProjectFormEditor::KeywordsPage);
        QComboBox *box = dialog->Editor->cbPrimaryKeyword;
        test::FocusInBox(box);
        for (Qt::Key key : c.keys)
            QTest::keyClick(box->lineEdit(), key);
        EXPECT_TRUE(box->currentText() == c.shown) << c.name << ": shows " << box->currentText().left(40).toStdString();
        EXPECT_EQ(box->lineEdit()->isReadOnly(), c.shown.size() < c.stored.trimmed().size()) << c.name;
        PressOK(*dialog);
        EXPECT_FALSE(dialog->isVisible()) << c.name;
        EXPECT_TRUE(project.GetPrimaryKeyword() == c.stored) << c.name << ": " << project.GetPrimaryKeyword().left(40).toStdString();
    }
}

// Catches a typed default file name replaced by a listed one as Return, Tab or OK confirmed
// it: "home" completed to "home.htm", and "Index.HTML" matched to "index.html" without regard
// to case (a server's file names are case-sensitive).
TEST(ProjectProperties, ATypedDefaultFileNameIsStoredAsTyped)
{
    enum class Confirm { Return, TabThenOK, OK };
    for (const QString &typed : {QStringLiteral("home"), QStringLiteral("Index.HTML")}) {
        for (const Confirm confirm : {Confirm::Return, Confirm::TabThenOK, Confirm::OK}) {
            SCOPED_TRACE(testing::Message() << typed.toStdString() << ", confirmed " << int(confirm));
            TQVProject project;
            auto dialog = OpenDialog(Filled(project), &TProjectFormEditor::AccessPage);
            QComboBox *box = dialog->Editor->cbDefFileName;
            test::TypeInBox(box, typed);
            if (confirm == Confirm::Return) {
                test::PressKey(box, Qt::Key_Return);
            } else {
                if (confirm == Confirm::TabThenOK)
                    test::PressKey(box, Qt::Key_Tab);
                test::ClickOn(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok));
            }
            EXPECT_FALSE(dialog->isVisible()) << "the dialog stayed open";
            EXPECT_EQ(project.GetDefaultPage(), typed);
        }
    }
}

TEST(ProjectProperties, CancelUndoesScheduleAndFieldEdits)
{
    QTemporaryDir dir;
    TTaskScheduler scheduler(dir.path());
    scheduler.Open();
    TQVProject project;
    project.SetProjectID(QStringLiteral("{AAAAAAAA-0000-0000-0000-000000000001}"));
    project.SetTitle(QStringLiteral("Old"));
    {
        TfrmProjectProperties dialog(&project, QStringLiteral("/docs/site.sit"), &scheduler);
        dialog.FillControls();
        TTaskItem *ranking = dialog.FSchedules->Item(TProjectSchedules::Ranking);
        ASSERT_NE(ranking, nullptr);
        ranking->Triggers().Add().FTaskTrigger.TriggerType = TTriggerType::ttAtLogon;
        dialog.Editor->edtTitle->setText(QStringLiteral("New"));
        dialog.reject();
    }
    scheduler.Refresh();
    EXPECT_EQ(scheduler.Count(), 0) << "Cancel leaves no scheduled run";
    EXPECT_EQ(project.GetTitle(), QStringLiteral("Old"));
}

// Catches any address saved by the dialog: "javascript:alert(1)" was stored and later run by
// Update Screenshot, whose warning then showed an empty box (its text was the window title).
TEST(ProjectProperties, AddressIsCheckedAndFailuresSayWhy)
{
    TSiteFactServices services;
    services.verifyURLOrFile = [](QString &) { return true; }; // every site answers
    SetSiteFactServices(services);
    RecordedMessages messages;
    TQVProject project;
    project.SetURL(QStringLiteral("http://site.test/"));
    project.SetTitle(QStringLiteral("Site"));
    project.SetDescriptionShort(QStringLiteral("A site."));
    TfrmProjectProperties dialog(&project, QStringLiteral("/docs/site.sit"), nullptr);
    dialog.FillControls();
    dialog.show();
    for (QComboBox *box : {dialog.Editor->cbLanguage, dialog.Editor->cbCountry}) { // no lookup tables here
        box->addItem(QStringLiteral("Somewhere"));
        box->setCurrentIndex(0);
    }
    dialog.Editor->edtURL->setText(QStringLiteral("javascript:alert(1)"));
    const QString problem = dialog.Validate();
    EXPECT_TRUE(problem.contains(QLatin1String("javascript:alert(1)"))) << problem.toStdString();
    EXPECT_EQ(dialog.PageControl->currentIndex(), 0);

    dialog.btnUpdateScreenshot->click();
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].startsWith(QLatin1String("Could not update the screenshot\n")))
        << messages.texts[0].toStdString();
    EXPECT_GT(messages.texts[0].size(), QStringLiteral("Could not update the screenshot\n").size()) << "with the reason";
    EXPECT_EQ(project.GetURL(), QStringLiteral("http://site.test/"));
}

namespace {
// A system without systemd user instance and cron: the timer cannot be put in place.
class NoTimer : public ITaskActivationHook {
public:
    bool Install(const QString &, const QStringList &) override { return false; }
    bool Remove() override { return true; }
    bool IsInstalled() const override { return false; }
};
} // namespace

// Catches the schedule sheet titled with the raw work item name, a password asked for and never
// used, and a schedule saved silently where nothing will ever start it.
TEST(ProjectProperties, ScheduleIsNamedAfterTheProjectAndSaysWhenItCannotRun)
{
    QTemporaryDir dir;
    TTaskScheduler scheduler(dir.path());
    scheduler.Open();
    SetTaskActivationHook(std::make_shared<NoTimer>());
    RecordedMessages messages;
    TQVProject project;
    project.SetProjectID(QStringLiteral("{AAAAAAAA-0000-0000-0000-000000000002}"));
    project.SetURL(QStringLiteral("http://site.test/"));
    project.SetTitle(QStringLiteral("Site"));
    project.SetDescriptionShort(QStringLiteral("A site."));
    TfrmProjectProperties dialog(&project, QStringLiteral("/docs/www.site.test.sit"), &scheduler);
    dialog.FillControls();
    dialog.show();
    for (QComboBox *box : {dialog.Editor->cbLanguage, dialog.Editor->cbCountry}) {
        box->addItem(QStringLiteral("Somewhere"));
        box->setCurrentIndex(0);
    }
    QString sheetTitle;
    int modalsAfterSheet = 0;
    qv::test::WhenShown<TTaskPropertiesSheet>([&](TTaskPropertiesSheet *sheet) {
        sheetTitle = sheet->windowTitle();
        sheet->btnNewTrigger->click();
        sheet->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        QTimer::singleShot(50, [&] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                ++modalsAfterSheet;
                modal->close();
            }
        });
    });
    dialog.btnRankingSettings->click();
    QTest::qWait(100);
    EXPECT_EQ(sheetTitle, QStringLiteral("www.site.test - Scheduled Ranking"));
    EXPECT_EQ(modalsAfterSheet, 0) << "no account question follows";
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty()) << "nothing written before OK";

    dialog.accept();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(QDir(dir.path()).entryList(QDir::Files).isEmpty()) << "OK writes the run";
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].contains(QLatin1String("will not run by itself"))) << messages.texts[0].toStdString();

    // Catches the warning repeated at every OK although the schedule was not touched.
    TfrmProjectProperties again(&project, QStringLiteral("/docs/www.site.test.sit"), &scheduler);
    again.FillControls();
    again.show();
    for (QComboBox *box : {again.Editor->cbLanguage, again.Editor->cbCountry}) {
        box->addItem(QStringLiteral("Somewhere"));
        box->setCurrentIndex(0);
    }
    again.accept();
    EXPECT_FALSE(again.isVisible());
    EXPECT_EQ(messages.texts.size(), 1) << messages.texts.join('|').toStdString();
    SetTaskActivationHook(nullptr);
}

// Catches "Load from Collection" appending in the properties dialog (it replaces there, the
// wizard appends), chosen keywords kept untrimmed, and a button usable without the keyword
// tools behind it.
TEST(ProjectProperties, LoadFromCollectionReplacesAndTheWizardAppends)
{
    TQVProject project;
    {
        TfrmProjectProperties dialog(&project, QStringLiteral("/docs/site.sit"), nullptr);
        EXPECT_FALSE(dialog.Editor->btnAddCollection->isEnabled());
    }
    bool cancelled = false;
    SetKeywordCollectionHook([&cancelled](QStringList &keywords) {
        if (cancelled)
            return false;
        keywords = QStringList{QStringLiteral(" red shoes "), QStringLiteral("boots")};
        return true;
    });
    TfrmProjectProperties properties(&project, QStringLiteral("/docs/site.sit"), nullptr);
    ASSERT_TRUE(properties.Editor->btnAddCollection->isEnabled());
    properties.Editor->memKeywords->setPlainText(QStringLiteral("old\nkeywords"));
    properties.Editor->btnAddCollection->click();
    EXPECT_EQ(properties.Editor->memKeywords->toPlainText(), QStringLiteral("red shoes\nboots"));
    cancelled = true;
    properties.Editor->btnAddCollection->click();
    EXPECT_EQ(properties.Editor->memKeywords->toPlainText(), QStringLiteral("red shoes\nboots"));

    cancelled = false;
    TfrmNewProjectWizard wizard(&project);
    wizard.Editor->memKeywords->setPlainText(QStringLiteral("old\n"));
    wizard.Editor->btnAddCollection->click();
    EXPECT_EQ(wizard.Editor->memKeywords->toPlainText(), QStringLiteral("old\nred shoes\nboots"));
    SetKeywordCollectionHook({});
}

namespace {
// Serves one page for "Import from Website".
class OnePageLoader : public IFetchPageLoader {
public:
    void NavigateAndWait(const QString &, const std::function<void()> &) override {}
    TPageDocument Document() override
    {
        TPageDocument d;
        d.hasDocument = true;
        d.url = QStringLiteral("http://site.test/");
        d.title = QStringLiteral("Fetched title");
        d.metas = {{"description", "", "Fetched description. More."}, {"keywords", "", "seeds, tools"}};
        return d;
    }
    QString DocumentSource() override { return {}; }
    bool SavePicture(const QString &) override { return false; }
    void Clear(const std::function<void()> &) override {}
    void Stop() override {}
};
} // namespace

// Catches an "Import from Website" that fetches nothing or fills more than the page shown (the
// keywords page only from the keywords, the comments kept), and a Help button that opens nothing.
TEST(ProjectProperties, ImportFromWebsiteFillsThePageAndHelpOpensItsTopic)
{
    SetFetchPageLoaderFactory([] { return std::make_unique<OnePageLoader>(); });
    QList<int> helped;
    SetHelpHandler([&helped](int context) { helped << context; });
    RecordedMessages messages;
    TQVProject project;
    project.SetURL(QStringLiteral("http://site.test/"));
    project.SetComments(QStringLiteral("kept"));
    TfrmProjectProperties dialog(&project, QStringLiteral("/docs/site.sit"), nullptr);
    dialog.FillControls();
    ASSERT_TRUE(dialog.btnImportWebsite->isEnabled());
    dialog.btnImportWebsite->click();
    EXPECT_EQ(dialog.Editor->edtTitle->text(), QStringLiteral("Fetched title"));
    EXPECT_EQ(dialog.Editor->edtDescriptionShort->text(), QStringLiteral("Fetched description."));
    EXPECT_TRUE(dialog.Editor->Collect().Keywords.isEmpty()) << "the keywords page is not touched";
    EXPECT_EQ(dialog.Editor->Collect().Comments, QStringLiteral("kept"));

    dialog.PageControl->setCurrentWidget(dialog.Editor->KeywordsPage);
    dialog.btnImportWebsite->click();
    EXPECT_EQ(dialog.Editor->Collect().Keywords, QStringList({"seeds", "tools"}));
    dialog.PageControl->setCurrentWidget(dialog.Editor->AccessPage);
    EXPECT_FALSE(dialog.btnImportWebsite->isEnabled());

    dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Help)->click();
    EXPECT_EQ(helped, QList<int>{6});
    SetHelpHandler({});
    SetFetchPageLoaderFactory({});
}

// Catches "Import from Website" taking the title from Chromium's window title, which drops the
// no-break spaces at its ends, and trimming them off the description and keywords: the page's
// texts come as a browser reads them, the title's runs of blanks and line breaks one blank.
TEST(ProjectProperties, ImportFromWebsiteTakesThePagesTextsAsABrowserReadsThem)
{
    qv::test::FakeHttpServer site;
    site.server().Get("/", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("<html><head><title>&nbsp;&nbsp;Shop \n  of the&nbsp; day </title>"
                        "<meta name=\"description\" content=\"&nbsp;&nbsp;Fresh &amp; daily. More.\">"
                        "<meta name=\"keywords\" content=\"&nbsp;x, 100%25 + y\"></head><body>x</body></html>",
                        "text/html; charset=utf-8");
    });
    site.Start();
    RecordedMessages messages;
    TQVProject project;
    project.SetURL(site.url());
    TfrmProjectProperties dialog(&project, QStringLiteral("/docs/site.sit"), nullptr);
    dialog.FillControls();
    dialog.btnImportWebsite->click();
    EXPECT_EQ(dialog.Editor->edtTitle->text(), QStringLiteral("\u00A0\u00A0Shop of the\u00A0 day"));
    EXPECT_EQ(dialog.Editor->edtDescriptionShort->text(), QStringLiteral("\u00A0\u00A0Fresh & daily."));
    dialog.PageControl->setCurrentWidget(dialog.Editor->KeywordsPage);
    dialog.btnImportWebsite->click();
    EXPECT_EQ(dialog.Editor->Collect().Keywords, QStringList({QStringLiteral("\u00A0x"), "100%25 + y"}));
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(u'|').toStdString();
}
