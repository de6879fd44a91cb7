// Pasting into the program's multi-line text boxes on a real X server (run by
// tests/support/run-on-xvfb), in the program as main() builds it: a clipboard nobody owns (after a
// fresh log-in, or once the program that copied has closed) gives nothing to paste, and every way
// of pasting leaves the box as it was instead of ending the program with the open work.

#include "ModalDriver.h"
#include "OtherProgramsCopies.h"
#include "PasteWays.h"
#include "ProgramWithLastProject.h"
#include "QStringPrinter.h"

#include "app/qvBaseForm.h"
#include "dialogs/qvClipImport.h"
#include "dialogs/qvKeywordAssist.h"
#include "keywords/qvAddKeywords.h"
#include "keywords/qvKeywordTools.h"
#include "metatags/qvLogInsert.h"
#include "optimization/qvNoFixEditor.h"
#include "projects/qvProjectFormEditor.h"
#include "projects/qvProjectProperties.h"
#include "ranking/qvRanking.h"
#include "social/qvSocialAccount.h"
#include "templates/qvTemplateProperties.h"

#include <QComboBox>
#include <QLineEdit>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using qv::test::kPasteWays;
using qv::test::PasteWay;

// Every multi-line text box of the window, on its hidden pages too.
QList<QAbstractScrollArea *> TextBoxesOf(const QWidget *window)
{
    QList<QAbstractScrollArea *> boxes;
    for (QAbstractScrollArea *area : window->findChildren<QAbstractScrollArea *>())
        if (qobject_cast<QPlainTextEdit *>(area) || qobject_cast<QTextEdit *>(area))
            boxes << area;
    return boxes;
}

bool IsReadOnly(const QAbstractScrollArea *box)
{
    if (auto *plain = qobject_cast<const QPlainTextEdit *>(box))
        return plain->isReadOnly();
    return qobject_cast<const QTextEdit *>(box)->isReadOnly();
}

std::string BoxName(const QAbstractScrollArea *box)
{
    return box->objectName().isEmpty() ? std::string(box->metaObject()->className()) : box->objectName().toStdString();
}

// Pastes from a clipboard nobody owns into box each way: the box stays as it was.
void ExpectNothingPasted(QAbstractScrollArea *box)
{
    SCOPED_TRACE(BoxName(box));
    EXPECT_TRUE(box->inherits("qv::TQVPlainTextEdit") || box->inherits("qv::TQVTextEdit"))
        << box->metaObject()->className() << " is no box of core/widgets";
    // A box that waits for a choice elsewhere (the competitor list, the proxy list) takes a
    // paste once that choice is made.
    box->setEnabled(true);
    ASSERT_TRUE(box->isEnabled());
    const QString before = qv::test::BoxText(box);
    for (const auto &way : kPasteWays) {
        SCOPED_TRACE(way.name);
        // A read-only box offers no Paste in its menu.
        EXPECT_TRUE(qv::test::PasteInto(box, way.way, QString()) || IsReadOnly(box));
        EXPECT_EQ(qv::test::ClipboardFormatCount(QClipboard::Clipboard), 0) << "the clipboard is to be empty";
        EXPECT_EQ(qv::test::BoxText(box), before);
    }
}

// Pastes a text with Ctrl+V at the end of box, which takes it unless it is read-only.
void ExpectTextPastedAtTheEnd(QAbstractScrollArea *box)
{
    SCOPED_TRACE(BoxName(box));
    const QString before = qv::test::BoxText(box);
    if (auto *plain = qobject_cast<QPlainTextEdit *>(box))
        plain->moveCursor(QTextCursor::End);
    else
        qobject_cast<QTextEdit *>(box)->moveCursor(QTextCursor::End);
    qv::test::PasteInto(box, PasteWay::CtrlV, QStringLiteral(" pasted"));
    EXPECT_EQ(qv::test::BoxText(box), IsReadOnly(box) ? before : before + QStringLiteral(" pasted"));
}

// Pastes each way from an owner that answers the first question for its formats and then leaves:
// the box takes what that answer held, or nothing where the window asked first (the options
// watch the clipboard to offer their own Paste).
void ExpectFadingPasteTakesTheFirstAnswer(QAbstractScrollArea *box)
{
    SCOPED_TRACE(BoxName(box));
    const QString faded = QStringLiteral(" faded");
    for (const auto &way : kPasteWays) {
        SCOPED_TRACE(way.name);
        const QString before = qv::test::BoxText(box);
        qv::test::PasteInto(box, way.way, [&faded] { qv::test::OfferFadingText(faded, 1); });
        const QString after = qv::test::BoxText(box);
        const bool tookTheAnswer = !IsReadOnly(box) && after.size() == before.size() + faded.size();
        EXPECT_TRUE(after == before || tookTheAnswer) << after.toStdString();
    }
}

// The window has `count` boxes, and each pastes nothing from a clipboard nobody owns and a text
// from one that holds it.
void ExpectBoxesPasteOnlyText(QWidget *window, int count)
{
    const QList<QAbstractScrollArea *> boxes = TextBoxesOf(window);
    EXPECT_EQ(boxes.size(), count);
    for (QAbstractScrollArea *box : boxes) {
        ExpectNothingPasted(box);
        ExpectTextPastedAtTheEnd(box);
        ExpectFadingPasteTakesTheFirstAnswer(box);
    }
}

class PasteInTheProgramOnX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"))
            << "needs an X server: run it through tests/support/run-on-xvfb";
        program = StartWithSavedProject(QStringLiteral("Pasted.sit"), [](TQVProject &project) {
            project.SetTitle(QStringLiteral("Pasted"));
            project.SetURL(QStringLiteral("http://127.0.0.1:9/"));
            project.SetDescriptionShort(QStringLiteral("A site."));
            project.SetComments(QStringLiteral("Notes"));
            project.SetKeywords({QStringLiteral("seo tools")});
        });
        ASSERT_NE(program, nullptr);
        qv::SetInteraction({[this](qv::TAskKind, const QString &, const QString &text) {
                                told << text;
                                return false;
                            },
                            {}});
    }
    void TearDown() override
    {
        program.reset();
        qv::SetInteraction({});
        qv::test::SetClipboard({});
    }

    std::unique_ptr<qv::TProgram> program;
    QStringList told;
};

} // namespace

// Catches the crash in the properties' Comments note, keyword list and competitor list as the
// program opens the dialog (File > Project Properties), and a paste that lost the note's text:
// OK then stores the note with only the pasted texts added (the second from an owner that left
// after its first answer).
TEST_F(PasteInTheProgramOnX11, PropertiesBoxesPasteOnlyText)
{
    int boxes = 0;
    bool confirmed = false;
    qv::test::WhenShown<qv::TfrmProjectProperties>([&](qv::TfrmProjectProperties *dialog) {
        const QList<QAbstractScrollArea *> found = TextBoxesOf(dialog);
        boxes = int(found.size());
        for (QAbstractScrollArea *box : found)
            ExpectNothingPasted(box);
        ExpectTextPastedAtTheEnd(dialog->Editor->reComments);
        dialog->Editor->reComments->moveCursor(QTextCursor::End);
        qv::test::PasteInto(dialog->Editor->reComments, PasteWay::CtrlV,
                            [] { qv::test::OfferFadingText(QStringLiteral(" faded"), 1); });
        for (QComboBox *box : {dialog->Editor->cbLanguage, dialog->Editor->cbCountry})
            if (box->currentIndex() < 0)
                box->setCurrentIndex(0);
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        confirmed = !dialog->isVisible();
        if (!confirmed)
            dialog->reject();
    });
    program->MainForm()->Action(QStringLiteral("acProjectProperties"))->trigger();
    EXPECT_EQ(boxes, 3) << "Comments, keywords, competitors";
    ASSERT_TRUE(confirmed) << "OK closes the dialog: " << told.join(QLatin1Char('|')).toStdString();
    const TQVProject *project = program->MainForm()->CurrentProject();
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->GetComments(), QStringLiteral("Notes pasted faded"));
}

// Catches Ctrl+V with nothing copied deleting the selected text of a one-line box in the program
// as main() builds it (a Load from URL box opens with its address selected): the key goes to the
// box that has the focus, an editable combo box (the primary keyword) or a spin box itself.
TEST_F(PasteInTheProgramOnX11, ALineBoxKeepsItsSelectionWhenNothingIsCopied)
{
    QStringList tried;
    qv::test::WhenShown<qv::TfrmProjectProperties>([&](qv::TfrmProjectProperties *dialog) {
        for (QLineEdit *line : dialog->findChildren<QLineEdit *>()) {
            QWidget *box = line->focusProxy() ? line->focusProxy() : line;
            if (line->isReadOnly() || !box->isEnabled())
                continue;
            SCOPED_TRACE(box->metaObject()->className() + (" " + box->objectName().toStdString()));
            if (line->text().isEmpty())
                line->setText(QStringLiteral("http://site.test/"));
            const QString held = line->text();
            line->selectAll();
            qv::test::SetClipboard({});
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(line->text(), held);
            tried << QString::fromLatin1(box->metaObject()->className());
        }
        dialog->reject();
    });
    program->MainForm()->Action(QStringLiteral("acProjectProperties"))->trigger();
    EXPECT_TRUE(tried.contains(QStringLiteral("QLineEdit"))) << tried.join(u' ').toStdString();
    EXPECT_TRUE(tried.contains(QStringLiteral("QComboBox"))) << tried.join(u' ').toStdString();
    EXPECT_TRUE(tried.contains(QStringLiteral("QSpinBox"))) << tried.join(u' ').toStdString();
}

// Catches a paste into the program's boxes that asks another program for each text format it
// offers, which held the program five seconds a format when that program never sends its data:
// a browser's copy is asked for its plain text once, whether it sends it or not, and what it
// sends arrives (in the properties' Comments note, as the program opens the dialog).
TEST_F(PasteInTheProgramOnX11, PasteFromABrowserAsksItOnlyForThePlainText)
{
    std::vector<std::vector<std::string>> asked;
    QString pasted;
    qv::test::WhenShown<qv::TfrmProjectProperties>([&](qv::TfrmProjectProperties *dialog) {
        QAbstractScrollArea *note = dialog->Editor->reComments;
        dialog->Editor->reComments->moveCursor(QTextCursor::End);
        for (bool sent : {false, true}) {
            qv::test::FakeClipboardOwner browser(qv::test::BrowserCopy(sent));
            qv::test::PasteInto(note, PasteWay::CtrlV, [&browser] { qv::test::OfferBy(browser); });
            asked.push_back(browser.DataRequests());
        }
        pasted = qv::test::BoxText(note);
        dialog->reject();
    });
    program->MainForm()->Action(QStringLiteral("acProjectProperties"))->trigger();
    const std::vector<std::string> plainText{"text/plain;charset=utf-8"};
    EXPECT_EQ(asked, std::vector<std::vector<std::string>>({plainText, plainText}));
    EXPECT_EQ(pasted, QStringLiteral("Notesbold words"));
}

// Catches a window that asks the clipboard's owner for its text to enable its Clipboard button,
// on every keystroke in the template editor's keyword box and on every clipboard change in the
// keyword assistant: from a program that never sends its data each ask held the window five
// seconds. The formats tell that the clipboard holds text.
TEST_F(PasteInTheProgramOnX11, ClipboardButtonsAskTheOwnerForNoData)
{
    qv::test::FakeClipboardOwner browser(qv::test::BrowserCopy(false));
    qv::test::OfferBy(browser);
    qv::TfrmTemplateEditor editor;
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    QTest::keyClicks(editor.edtKeyword, QStringLiteral("seo"));
    EXPECT_TRUE(editor.btnClipboard->isEnabled());
    qv::TfrmKeywordAssist assistant;
    EXPECT_TRUE(assistant.Button3->isEnabled());
    EXPECT_EQ(browser.DataRequests(), std::vector<std::string>());
}

namespace {

// Records and closes each clipboard import window that opens while it lives: its text.
class ImportWindowWatch {
public:
    ImportWindowWatch()
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            if (auto *window = qobject_cast<qv::TfrmClipImport *>(QApplication::activeModalWidget())) {
                shown << window->Memo1->toPlainText();
                window->reject();
            }
        });
        m_poll.start(5);
    }
    QStringList shown;

private:
    QTimer m_poll;
};

} // namespace

// Catches the Clipboard buttons of the template editor and the keyword assistant asking a
// program that copied for two formats when it never sends its data (the window froze five
// seconds a request), and the empty import window opening after "Clipboard contains no text.":
// the owner is asked once, for the one format read, and only its text opens the window.
TEST_F(PasteInTheProgramOnX11, ClipboardButtonsAskTheOwnerOnceAndOpenNothingWithoutText)
{
    qv::TfrmTemplateEditor editor;
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    QTest::keyClicks(editor.edtKeyword, QStringLiteral("seo"));
    qv::TfrmKeywordAssist assistant;
    const struct Button {
        const char *window;
        QPushButton *button;
    } buttons[] = {{"template editor", editor.btnClipboard}, {"keyword assistant", assistant.Button3}};
    const std::vector<std::string> plainText{"text/plain;charset=utf-8"};
    for (const Button &row : buttons)
        for (bool sent : {false, true}) {
            SCOPED_TRACE(std::string(row.window) + (sent ? ", data sent" : ", data never sent"));
            qv::test::FakeClipboardOwner browser(qv::test::BrowserCopy(sent));
            qv::test::OfferBy(browser);
            ASSERT_TRUE(row.button->isEnabled());
            told.clear();
            ImportWindowWatch watch;
            row.button->click();
            EXPECT_EQ(browser.DataRequests(), plainText);
            EXPECT_EQ(watch.shown, sent ? QStringList({"bold words"}) : QStringList());
            EXPECT_EQ(told, sent ? QStringList() : QStringList({"Clipboard contains no text."}));
        }
}

// Catches the other commands that read the clipboard's text (the ranking view's Clipboard, the
// keyword tools' Clipboard of the competitors and Paste of the combinations) asking a program
// that copied for two formats when it never sends its data: five seconds of a frozen window each.
TEST_F(PasteInTheProgramOnX11, ClipboardCommandsAskTheOwnerOnce)
{
    TfrmMain *form = program->MainForm();
    form->ShowSection(5, 0);
    auto *ranking = dynamic_cast<qvRanking::TfrmRanking *>(form->AttachedView());
    ASSERT_NE(ranking, nullptr);
    qvKeywords::TfrmKeywordTools tools;
    const struct Row {
        const char *command;
        std::function<void()> run;
    } rows[] = {
        {"ranking view's Clipboard", [ranking] { ranking->acClipboard->trigger(); }},
        {"keyword tools' Clipboard", [&tools] { tools.acClipboard->trigger(); }},
        {"keyword tools' Paste", [&tools] { tools.PasteButtons.first()->click(); }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.command);
        qv::test::FakeClipboardOwner browser(qv::test::BrowserCopy(false));
        qv::test::OfferBy(browser);
        ranking->UpdateActions();
        tools.UpdateActions();
        row.run();
        EXPECT_EQ(browser.DataRequests(), std::vector<std::string>{"text/plain;charset=utf-8"});
    }
}

// Catches the crash in the boxes of the dialogs the main window's commands open: the new project,
// bulk projects and engine wizards, the connection test, the HTML editor and the options.
TEST_F(PasteInTheProgramOnX11, CommandDialogsPasteOnlyText)
{
    const struct Row {
        const char *action;
        int boxes;
    } rows[] = {
        {"acNewProject", 3}, {"acBulkProjects", 2}, {"acEngineWizard", 2},
        {"acTestConnect", 1}, {"acHTMLEditor", 2},  {"acOptions", 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.action);
        bool shown = false;
        qv::test::WhenShown<QDialog>([&](QDialog *dialog) {
            shown = true;
            ExpectBoxesPasteOnlyText(dialog, row.boxes);
            dialog->QDialog::done(QDialog::Rejected); // no question about the pasted text
        });
        program->MainForm()->Action(QString::fromLatin1(row.action))->trigger();
        EXPECT_TRUE(shown) << "the command opens its dialog";
    }
}

// Catches the crash in the boxes of the views the navigation docks: the SEO analyzer's keywords
// and the meta-tag generator's keywords, description and result.
TEST_F(PasteInTheProgramOnX11, ViewsPasteOnlyText)
{
    const struct Row {
        const char *view;
        int section, index, boxes;
    } rows[] = {
        {"SEO analyzer", 2, 0, 1},
        {"meta-tag generator", 6, 9, 3},
    };
    TfrmMain *form = program->MainForm();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.view);
        form->ShowSection(row.section, row.index);
        ASSERT_NE(form->AttachedView(), nullptr);
        ExpectBoxesPasteOnlyText(form->AttachedView(), row.boxes);
    }
}

// Catches the crash in the boxes of the dialogs the views open, each made while the program
// runs: add keywords, the clipboard import, the no-fix editor, the template editor, the social
// account and the insert log.
TEST_F(PasteInTheProgramOnX11, ViewDialogsPasteOnlyText)
{
    const struct Row {
        const char *window;
        std::function<QWidget *()> make;
        int boxes;
    } rows[] = {
        {"add keywords", [] { return new qvKeywords::TfrmAddKeywords; }, 1},
        {"clipboard import", [] { return new qv::TfrmClipImport(QStringLiteral("seo, tools")); }, 1},
        {"no-fix editor", [] { return new qvOptimization::TfrmNoFixEditor; }, 2},
        {"template editor", [] { return new qv::TfrmTemplateEditor; }, 1},
        {"social account", [] { return new qvSocial::TfrmSocialAccount; }, 1},
        {"insert log", [] { return new qvMetaTags::TfrmInsertLog; }, 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.window);
        const std::unique_ptr<QWidget> window(row.make());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ExpectBoxesPasteOnlyText(window.get(), row.boxes);
    }
}
