// The list of entries an editable box offers, clicked with the mouse of a real X server (run by
// tests/support/run-on-xvfb): there the open list holds the pointer grabbed, so every press
// reaches it first, and the server may deliver a press and its release back to back, both to
// the list. A click past the list acts at once, as without a list (on a window a modal dialog
// blocks, nothing); a click on an entry takes it.

#include "BoxInDialog.h"
#include "EventWait.h"
#include "FakeMouse.h"
#include "QStringPrinter.h"
#include "TypingInBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <gtest/gtest.h>

#include <memory>

namespace {

using qv::test::BoxInDialog;
using qv::test::CenterOnScreen;
using qv::test::FakeMouse;
using qv::test::WaitFor;

// The middle of the offered entry of the text given, on the screen.
QPoint EntryOnScreen(const QComboBox *box, const QString &entry)
{
    const QCompleter *completer = box->completer();
    const QAbstractItemModel *offered = completer->completionModel();
    for (int row = 0; row < offered->rowCount(); ++row) {
        const QModelIndex index = offered->index(row, completer->completionColumn());
        if (index.data().toString() == entry)
            return completer->popup()->viewport()->mapToGlobal(completer->popup()->visualRect(index).center());
    }
    ADD_FAILURE() << entry.toStdString() << " is not offered";
    return {};
}

enum class Target { NextField, OK };
enum class Release { BackToBack, AfterTheListClosed };

const char *Name(Target target)
{
    switch (target) {
    case Target::NextField: return "the next field";
    case Target::OK: return "OK";
    }
    return "?";
}

class EditableBoxesOnX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"))
            << "needs an X server: run it through tests/support/run-on-xvfb";
        mouse = std::make_unique<FakeMouse>();
    }

    // A modal dialog, as the program opens its dialogs (over the window given), whose box offers
    // home.htm and home.html for the "home" typed in it; an entry highlighted with Down when
    // `highlight` says so. None when the list does not show so: the clicks would show nothing.
    std::unique_ptr<BoxInDialog> OfferEntries(bool highlight, QWidget *over = nullptr)
    {
        auto window = std::make_unique<BoxInDialog>(QComboBox::NoInsert, Qt::ApplicationModal, over);
        if (!QTest::qWaitForWindowActive(&window->dialog)) {
            ADD_FAILURE() << "the dialog did not become active";
            return nullptr;
        }
        qv::test::TypeInBox(window->box, QStringLiteral("home"));
        EXPECT_EQ(qv::test::OfferedEntries(window->box), QStringList({"home.htm", "home.html"}));
        if (highlight)
            qv::test::PressKey(window->box, Qt::Key_Down);
        if (!WaitFor([this] { return mouse->PointerGrabbed(); })) {
            ADD_FAILURE() << "the list holds no grab";
            return nullptr;
        }
        return window;
    }

    // Clicks at `at` with the server's mouse: the release right behind the press, before the
    // program has seen either, or once the list has closed and let the pointer go.
    void ClickPastTheList(const BoxInDialog &window, QPoint at, Release release)
    {
        if (release == Release::BackToBack) {
            mouse->Click(at);
            return;
        }
        mouse->MoveTo(at);
        mouse->Press();
        const QWidget *list = window.box->completer()->popup();
        ASSERT_TRUE(WaitFor([list] { return !list->isVisible(); })) << "the press did not close the list";
        ASSERT_TRUE(WaitFor([this] { return !mouse->PointerGrabbed(); }));
        mouse->Release();
    }

    std::unique_ptr<FakeMouse> mouse;
};

} // namespace

// Catches a click past the open list that only closed it (on X11 a press outside a popup is
// spent closing it): the next letters went into the box typed in, stored as "home/srv/www",
// and OK needed a second click. Also a release lost on its way, which left OK pressed and
// unclicked when the server sent it right behind the press, still to the list; and an entry
// highlighted with Down that stayed in the box.
TEST_F(EditableBoxesOnX11, AClickPastTheListActsAtOnce)
{
    for (const Target target : {Target::NextField, Target::OK}) {
        for (const Release release : {Release::BackToBack, Release::AfterTheListClosed}) {
            for (const bool highlight : {false, true}) {
                SCOPED_TRACE(testing::Message() << "a click on " << Name(target)
                                                << (release == Release::BackToBack ? ", released at once" : "")
                                                << (highlight ? ", after Down" : ""));
                // A failed wait ends the test: each would wait out its deadline.
                const auto window = OfferEntries(highlight);
                ASSERT_NE(window, nullptr);
                QWidget *clicked = target == Target::OK ? static_cast<QWidget *>(window->ok) : window->next;
                ASSERT_NO_FATAL_FAILURE(ClickPastTheList(*window, CenterOnScreen(clicked), release));
                if (target == Target::NextField) {
                    ASSERT_TRUE(WaitFor([&window] { return window->next->hasFocus(); })) << "the focus stayed";
                    qv::test::TypeAtFocus(QStringLiteral("/srv/www"));
                    EXPECT_EQ(window->next->text(), QStringLiteral("/srv/www"));
                    mouse->Click(CenterOnScreen(window->ok)); // the next step: one click on OK
                }
                ASSERT_TRUE(WaitFor([&window] { return window->okClicks == 1; })) << "OK took no click";
                EXPECT_EQ(window->dialog.result(), QDialog::Accepted);
                EXPECT_FALSE(window->ok->isDown()) << "OK got no release";
                EXPECT_EQ(window->box->currentText(), QStringLiteral("home"));
            }
        }
    }
}

// Catches an entry the mouse took without a click, or a click on an entry that was not taken:
// the pointer resting on an entry picks nothing, so Return goes to the default button with the
// typed letters; a click on an entry takes it, and the dialog stays open.
TEST_F(EditableBoxesOnX11, OnlyAClickOnAnEntryTakesIt)
{
    {
        SCOPED_TRACE("hover, then Return");
        const auto window = OfferEntries(false);
        ASSERT_NE(window, nullptr);
        const QWidget *entries = window->box->completer()->popup()->viewport();
        mouse->MoveTo(EntryOnScreen(window->box, QStringLiteral("home.html")));
        ASSERT_TRUE(WaitFor([entries] { return entries->underMouse(); }));
        qv::test::PressKey(window->box, Qt::Key_Return);
        EXPECT_EQ(window->dialog.result(), QDialog::Accepted);
        EXPECT_EQ(window->box->currentText(), QStringLiteral("home"));
    }
    {
        SCOPED_TRACE("a click on an entry");
        const auto window = OfferEntries(false);
        ASSERT_NE(window, nullptr);
        const QWidget *list = window->box->completer()->popup();
        mouse->Click(EntryOnScreen(window->box, QStringLiteral("home.html")));
        ASSERT_TRUE(WaitFor([list] { return !list->isVisible(); }));
        EXPECT_EQ(window->box->currentText(), QStringLiteral("home.html"));
        EXPECT_EQ(window->box->currentIndex(), 3);
        EXPECT_TRUE(window->dialog.isVisible()) << "the pick confirmed the dialog";
    }
}

// Catches a click on a window that the modal dialog blocks handed on to that window past the
// open list: raised and activated, it hid the dialog, which kept the keyboard behind it; Qt
// drops such a click when no list is open. It only closes the list: the dialog stays in front,
// active, and goes on with one click on OK.
TEST_F(EditableBoxesOnX11, AClickOnAWindowTheDialogBlocksOnlyClosesTheList)
{
    // The window the dialog opens over, one button all over, larger than the dialog on every
    // side.
    QPushButton blocked(QStringLiteral("Main window"));
    int pressed = 0;
    QObject::connect(&blocked, &QPushButton::pressed, [&pressed] { ++pressed; });
    blocked.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    blocked.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&blocked));
    const auto window = OfferEntries(false, &blocked);
    ASSERT_NE(window, nullptr);
    const QWidget *list = window->box->completer()->popup();
    const QPoint outside = blocked.mapToGlobal(QPoint(5, 5));
    ASSERT_FALSE(window->dialog.frameGeometry().contains(outside) || list->geometry().contains(outside));

    mouse->Click(outside);
    ASSERT_TRUE(WaitFor([list] { return !list->isVisible(); })) << "the click did not close the list";
    // Asked of the X server, which has then done what the program asked before.
    const QWidget *inFront = QApplication::widgetAt(CenterOnScreen(window->next));
    ASSERT_TRUE(inFront && inFront->window() == &window->dialog) << "the blocked window came over the dialog";
    EXPECT_EQ(QApplication::activeWindow(), &window->dialog);
    EXPECT_EQ(pressed, 0);
    EXPECT_FALSE(blocked.isDown());
    EXPECT_EQ(window->box->currentText(), QStringLiteral("home"));
    mouse->Click(CenterOnScreen(window->ok));
    ASSERT_TRUE(WaitFor([&window] { return window->okClicks == 1; })) << "OK took no click";
    EXPECT_EQ(window->box->currentText(), QStringLiteral("home"));
}
