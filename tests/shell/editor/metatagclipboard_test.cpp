// The HTML editor's Metatags fields and source with the clipboard and the selection of a real X
// server (run by tests/support/run-on-xvfb), which the offscreen platform does not have: another
// program's copy, and the middle click's paste of the selection; and the window its keys go to.

#include "EventWait.h"
#include "OtherProgramsCopies.h"
#include "QStringPrinter.h"
#include "TestFiles.h"

#include "editor/qvHTMLEditor.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>

namespace {

using qv::test::ReadBytes;

void SelectTheFirst(QLineEdit *field, int count)
{
    QTest::keyClick(field, Qt::Key_Home);
    for (int i = 0; i < count; ++i)
        QTest::keyClick(field, Qt::Key_Right, Qt::ShiftModifier);
}

// The editor open on `page`, written with `bytes`, its title field taking the keys.
void OpenTitle(qv::TfrmHTMLEditor &form, const QString &page, const QByteArray &bytes)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"))
        << "needs an X server: run it through tests/support/run-on-xvfb";
    ASSERT_TRUE(qv::test::WriteBytes(page, bytes));
    form.InitializeFile(page);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.PageControl->setCurrentIndex(1);
    form.edtTitle->setFocus();
}

// Catches the field's own code in the X11 selection taken for what Ctrl+V pastes (another
// program's copy of the same text was written as code), and a middle click's paste of the
// field's own selection written as typed text.
TEST(MetatagClipboard, APasteKeepsTheCodeOnlyOfWhatThisFieldPutThere)
{
    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("page.php"));
    const QByteArray original = "<html><head>\n<title><?php echo $t; ?> Shop</title>\n</head><body>x</body></html>\n";
    qv::TfrmHTMLEditor form;
    ASSERT_NO_FATAL_FAILURE(OpenTitle(form, page, original));
    QLineEdit *title = form.edtTitle;

    qv::test::FakeClipboardOwner other({{"UTF8_STRING", "<?php echo $t; ?>"}, {"STRING", "<?php echo $t; ?>"}});
    qv::test::OfferBy(other);
    // The code selected: the selection is the field's now, the clipboard still the other's.
    SelectTheFirst(title, 17);
    QTest::keyClick(title, Qt::Key_End);
    QTest::keyClick(title, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(title->text(), "<?php echo $t; ?> Shop<?php echo $t; ?>");

    SelectTheFirst(title, 17);
    QTest::keyClick(title, Qt::Key_End);
    QTest::mouseClick(title, Qt::MiddleButton, {}, QPoint(title->width() - 4, title->height() / 2));
    EXPECT_EQ(title->text(), "<?php echo $t; ?> Shop<?php echo $t; ?><?php echo $t; ?>");

    ASSERT_TRUE(form.SaveFile());
    EXPECT_EQ(ReadBytes(page), QByteArray(original).replace(
                                   "</title>", "&lt;?php echo $t; ?&gt;<?php echo $t; ?></title>"));
}

// Catches a cut of the title's code pasted back as text because a clipboard manager took the
// clipboard over in between with the same text (as most desktops run one): a paste of what the
// field last cut is that part of the value, whoever holds the clipboard by then.
TEST(MetatagClipboard, ACutPastedAfterAClipboardManagerTookItOverStaysCode)
{
    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("page.php"));
    // The text is longer than the code: only the paste, not the order of what stands again, can
    // tell the moved code.
    const QByteArray original = "<html><head>\n<title><?= $t ?> | My Shop of Things</title>\n</head><body>x</body></html>\n";
    qv::TfrmHTMLEditor form;
    ASSERT_NO_FATAL_FAILURE(OpenTitle(form, page, original));
    QLineEdit *title = form.edtTitle;

    SelectTheFirst(title, 9);
    QTest::keyClick(title, Qt::Key_X, Qt::ControlModifier);
    qv::test::FakeClipboardOwner manager({{"UTF8_STRING", "<?= $t ?>"}, {"STRING", "<?= $t ?>"}});
    qv::test::OfferBy(manager);
    QTest::keyClick(title, Qt::Key_End);
    QTest::keyClick(title, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(title->text(), " | My Shop of Things<?= $t ?>");

    ASSERT_TRUE(form.SaveFile());
    EXPECT_EQ(ReadBytes(page), QByteArray(original).replace("<?= $t ?> | My Shop of Things", " | My Shop of Things<?= $t ?>"));
}

// Catches a line of the HTML tab holding a stray byte (a Latin-1 "\u00FC" in a UTF-8 page) cut
// and pasted back as U+FFFD because a clipboard manager took the clipboard over with the text
// the cut gave other programs (U+FFFD, never the character that stands for the byte in the
// editor): a paste of that text is the cut line, byte and all. Another program's copy holding
// U+FFFD is U+FFFD.
TEST(MetatagClipboard, ALineCutOnTheHTMLTabKeepsItsStrayByteWhoeverHoldsTheClipboard)
{
    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("page.html"));
    const QByteArray original = "<html><head><meta charset=\"utf-8\"></head>\n<body>\n<p>A \xFC</p>\n<p>B</p>\n</body></html>\n";
    qv::TfrmHTMLEditor form;
    ASSERT_NO_FATAL_FAILURE(OpenTitle(form, page, original));
    form.PageControl->setCurrentIndex(0);
    form.meFile->setFocus();
    form.meFile->setSelection(2, 0, 3, 0);
    QTest::keyClick(form.meFile, Qt::Key_X, Qt::ControlModifier);
    const std::string cut = "<p>A \xEF\xBF\xBD</p>\n";
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), cut);

    qv::test::FakeClipboardOwner manager({{"UTF8_STRING", cut}, {"STRING", cut}});
    qv::test::OfferBy(manager);
    form.meFile->setCursorPosition(3, 0);
    QTest::keyClick(form.meFile, Qt::Key_V, Qt::ControlModifier);
    qv::test::FakeClipboardOwner other({{"UTF8_STRING", "\xEF\xBF\xBD"}, {"STRING", "?"}});
    qv::test::OfferBy(other);
    QTest::keyClick(form.meFile, Qt::Key_V, Qt::ControlModifier);

    ASSERT_TRUE(form.SaveFile());
    EXPECT_EQ(ReadBytes(page), "<html><head><meta charset=\"utf-8\"></head>\n<body>\n<p>B</p>\n<p>A \xFC</p>\n"
                               "\xEF\xBF\xBD</body></html>\n");
}

// Drags the mouse over the source's line from its start to its end, as a user selects it.
void SelectLineWithTheMouse(QsciScintilla *source, int line)
{
    const auto point = [source](long position) {
        const int x = int(source->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, position));
        const int y = int(source->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, position));
        return QPoint(x + 1, y + source->textHeight(0) / 2);
    };
    const long from = source->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
    const long to = source->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, line);
    QWidget *view = source->viewport();
    QTest::mousePress(view, Qt::LeftButton, {}, point(from));
    QTest::mouseMove(view, (point(from) + point(to)) / 2);
    QTest::mouseMove(view, point(to));
    QTest::mouseRelease(view, Qt::LeftButton, {}, point(to));
}

// Catches a line of the HTML tab holding a stray byte cut (Home, Shift+Down, Ctrl+X) and pasted
// as U+FFFD after four lines holding stray bytes were selected with the mouse, each of which the
// editor put out for the X11 selection: its own cut keeps its bytes while it is on the
// clipboard, whatever is selected after it.
TEST(MetatagClipboard, ALineCutOnTheHTMLTabKeepsItsStrayByteWhateverIsSelectedAfterIt)
{
    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("page.html"));
    const QByteArray lines = "<p>B \xF6</p>\n<p>C \xE4</p>\n<p>D \xE9</p>\n<p>E \xDF</p>\n";
    const QByteArray original = "<html><head><meta charset=\"utf-8\"></head>\n<body>\n<p>A \xFC</p>\n" + lines + "</body></html>\n";
    qv::TfrmHTMLEditor form;
    ASSERT_NO_FATAL_FAILURE(OpenTitle(form, page, original));
    form.PageControl->setCurrentIndex(0);
    form.meFile->setFocus();
    form.meFile->setCursorPosition(2, 3);
    QTest::keyClick(form.meFile, Qt::Key_Home);
    QTest::keyClick(form.meFile, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(form.meFile, Qt::Key_X, Qt::ControlModifier);
    for (int line = 2; line < 6; ++line)
        SelectLineWithTheMouse(form.meFile, line);
    EXPECT_EQ(QGuiApplication::clipboard()->text(QClipboard::Selection).toStdString(), "<p>E \xEF\xBF\xBD</p>");
    form.meFile->setCursorPosition(6, 0);
    QTest::keyClick(form.meFile, Qt::Key_V, Qt::ControlModifier);

    ASSERT_TRUE(form.SaveFile());
    EXPECT_EQ(ReadBytes(page), "<html><head><meta charset=\"utf-8\"></head>\n<body>\n" + lines + "<p>A \xFC</p>\n</body></html>\n");
}

// The window that has the X server's input focus: the one the user's keys go to, whatever the
// program itself takes for its active window.
xcb_window_t InputFocus()
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    xcb_get_input_focus_reply_t *reply = xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    const xcb_window_t focus = reply ? reply->focus : XCB_WINDOW_NONE;
    free(reply);
    xcb_disconnect(connection);
    return focus;
}

// Catches the find and replace dialogs shown without the keys where no window manager gives a
// new window them: what the user typed for the search went into the page behind.
TEST(MetatagClipboard, TheFindAndReplaceDialogsTakeTheKeys)
{
    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("page.html"));
    qv::TfrmHTMLEditor form;
    ASSERT_NO_FATAL_FAILURE(OpenTitle(form, page, "<html><head><title>Shop</title></head><body>x</body></html>\n"));
    form.PageControl->setCurrentIndex(0);
    form.meFile->setFocus();
    ASSERT_TRUE(qv::test::WaitFor([&] { return InputFocus() == xcb_window_t(form.winId()); }));
    for (const char *action : {"acFind", "acReplace"}) {
        SCOPED_TRACE(action);
        form.Action(QString::fromLatin1(action))->trigger();
        QDialog *dialog = nullptr;
        for (QDialog *shown : form.findChildren<QDialog *>())
            if (shown->isVisible())
                dialog = shown;
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(qv::test::WaitFor([&] { return InputFocus() == xcb_window_t(dialog->winId()); }));
        dialog->hide();
        form.activateWindow();
        ASSERT_TRUE(qv::test::WaitFor([&] { return InputFocus() == xcb_window_t(form.winId()); }));
    }
}

// Catches the keys lost when the replace dialog's Cancel was clicked while the editor had them
// (after Replace All's message): the click gave the dialog the keys as it closed it, and where no
// window manager gives them on, nobody had them, so Ctrl+R did not open the dialog again.
TEST(MetatagClipboard, ClosingTheReplaceDialogGivesTheEditorTheKeys)
{
    QTemporaryDir dir;
    qv::TfrmHTMLEditor form;
    ASSERT_NO_FATAL_FAILURE(OpenTitle(form, dir.filePath(QStringLiteral("page.html")),
                                      "<html><head><title>Shop</title></head><body>x</body></html>\n"));
    form.PageControl->setCurrentIndex(0);
    form.meFile->setFocus();
    form.Action(QStringLiteral("acReplace"))->trigger();
    QDialog *dialog = nullptr;
    for (QDialog *shown : form.findChildren<QDialog *>())
        if (shown->isVisible())
            dialog = shown;
    ASSERT_TRUE(dialog && dialog->isVisible());
    ASSERT_TRUE(qv::test::WaitFor([&] { return InputFocus() == xcb_window_t(dialog->winId()); }));
    form.activateWindow(); // as a message over the editor gives them back when it closes
    ASSERT_TRUE(qv::test::WaitFor([&] { return InputFocus() == xcb_window_t(form.winId()); }));

    QPushButton *cancel = nullptr;
    for (QPushButton *button : dialog->findChildren<QPushButton *>())
        if (button->text() == QStringLiteral("Cancel"))
            cancel = button;
    ASSERT_NE(cancel, nullptr);
    dialog->activateWindow(); // what a press on the dialog asks of the X server
    cancel->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(qv::test::WaitFor([&] { return InputFocus() == xcb_window_t(form.winId()); }));
    form.Action(QStringLiteral("acReplace"))->trigger();
    EXPECT_TRUE(qv::test::WaitFor([&] { return InputFocus() == xcb_window_t(dialog->winId()); }));
}

} // namespace
