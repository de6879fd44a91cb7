// The HTML editor's Metatags fields with the clipboard and the selection of a real X server
// (run by tests/support/run-on-xvfb), which the offscreen platform does not have: another
// program's copy, and the middle click's paste of the selection.

#include "OtherProgramsCopies.h"
#include "QStringPrinter.h"
#include "TestFiles.h"

#include "editor/qvHTMLEditor.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using qv::test::ReadBytes;

void SelectTheFirst(QLineEdit *field, int count)
{
    QTest::keyClick(field, Qt::Key_Home);
    for (int i = 0; i < count; ++i)
        QTest::keyClick(field, Qt::Key_Right, Qt::ShiftModifier);
}

// Catches the field's own code in the X11 selection taken for what Ctrl+V pastes (another
// program's copy of the same text was written as code), and a middle click's paste of the
// field's own selection written as typed text.
TEST(MetatagClipboard, APasteKeepsTheCodeOnlyOfWhatThisFieldPutThere)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"))
        << "needs an X server: run it through tests/support/run-on-xvfb";
    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("page.php"));
    const QByteArray original = "<html><head>\n<title><?php echo $t; ?> Shop</title>\n</head><body>x</body></html>\n";
    ASSERT_TRUE(qv::test::WriteBytes(page, original));
    qv::TfrmHTMLEditor form;
    form.InitializeFile(page);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.PageControl->setCurrentIndex(1);
    QLineEdit *title = form.edtTitle;
    title->setFocus();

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

} // namespace
