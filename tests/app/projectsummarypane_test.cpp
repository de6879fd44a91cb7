// The summary pane below the project list, in the program as main() builds it: which picture
// it shows for the open project, and how its page lays out in a pane of usual width.

#include "app/qvUtilsFolders.h"
#include "ProgramWithLastProject.h"
#include "TestFiles.h"
#include "qvProjects.h"
#include "web/qvUtilsText.h"
#include "web/ThisAndThatSystem.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextLayout>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

class SummaryPane : public ::testing::Test {
protected:
    void SetUp() override
    {
        program = StartWithLastProject(QStringLiteral("Shop.sit"), QStringLiteral("http://127.0.0.1:8001/"));
        ASSERT_NE(program, nullptr);
        form = program->MainForm();
        projects = dynamic_cast<TfrmProjects *>(form->AttachedView());
        ASSERT_NE(projects, nullptr);
    }

    QString SaveProject(const QString &name, const QString &url, const QByteArray &picture)
    {
        TQVProject project;
        project.SetURL(url);
        project.SetProjectID(NewProjectID());
        project.SetScreenshot(picture);
        const QString file = QDir(g_DocumentsPath).filePath(name);
        project.SaveToFile(file);
        return file;
    }

    // The local file of the summary page's picture; empty when it shows none.
    QString ShownPicture() const
    {
        const QString html = projects->SummaryBrowser()->document()->toHtml();
        const QRegularExpressionMatch img = QRegularExpression(QStringLiteral("<img src=\"([^\"]*)\"")).match(html);
        return img.hasMatch() ? QUrl(img.captured(1)).toLocalFile() : QString();
    }

    std::unique_ptr<qv::TProgram> program;
    TfrmMain *form = nullptr;
    TfrmProjects *projects = nullptr;
};

QByteArray FileBytes(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Catches the screenshot kept in one shared file named after the host ("127_0_0_1.jpg" in the
// system's temporary folder): projects of one host overwrote each other's picture, and a file
// anyone left under that name was shown as the project's.
TEST_F(SummaryPane, EachProjectShowsThePictureItHolds)
{
    const QString planted = GetTempDir() + ScreenshotFileName(QStringLiteral("http://127.0.0.1:8001/"));
    ASSERT_TRUE(qv::test::WriteBytes(planted, QByteArray("left by another program")));
    const QString first = SaveProject(QStringLiteral("First.sit"), QStringLiteral("http://127.0.0.1:8001/"), "first picture");
    const QString second = SaveProject(QStringLiteral("Second.sit"), QStringLiteral("http://127.0.0.1:8002/"), "second picture");

    for (const auto &[file, picture] : {std::pair{first, QByteArray("first picture")}, {second, "second picture"},
                                        {first, "first picture"}}) {
        form->OpenProjectFile(file);
        ASSERT_EQ(form->CurrentFile(), file);
        const QString shown = ShownPicture();
        EXPECT_EQ(FileBytes(shown), picture) << shown.toStdString();
        EXPECT_NE(QFileInfo(shown).absoluteDir(), QDir(GetTempDir())) << "shared temporary folder: " << shown.toStdString();
    }
    EXPECT_EQ(FileBytes(planted), QByteArray("left by another program")) << "another program's file is not touched";
    QFile::remove(planted);

    // A project without a picture shows none, not the picture of the one before.
    form->OpenProjectFile(SaveProject(QStringLiteral("Bare.sit"), QStringLiteral("http://127.0.0.1:8001/"), {}));
    EXPECT_TRUE(ShownPicture().isEmpty());
}

// The page the pane shows is written to this run's private folder, never to a shared file.
TEST_F(SummaryPane, PagesAndStyleSheetsStayInThePrivateRuntimeFolder)
{
    const QString page = projects->SummaryBrowser()->source().toLocalFile();
    ASSERT_FALSE(page.isEmpty());
    EXPECT_TRUE(page.startsWith(PrivateRuntimeFolder())) << page.toStdString();
    EXPECT_EQ(TempFolder, PrivateRuntimeFolder());
    EXPECT_EQ(QFileInfo(PrivateRuntimeFolder()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());
}

// Catches the full-size screenshot (1600 x 1200) in the pane's narrow column, which squeezed
// the "Project Data" table to one letter a line. The file name's column is measured, not its
// lines: a long temporary folder makes the name itself wider than the pane.
TEST_F(SummaryPane, PageAt800PixelsKeepsTheFileNameColumnWide)
{
    QImage shot(1600, 1200, QImage::Format_RGB888);
    shot.fill(Qt::darkCyan);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && shot.save(&buffer, "JPG"));
    const QString file = SaveProject(QStringLiteral("www.shop-example.com.sit"),
                                     QStringLiteral("http://127.0.0.1:8001/"), jpeg);
    form->OpenProjectFile(file);
    QTextBrowser *pane = projects->SummaryBrowser();
    pane->resize(800, 400);
    pane->grab(); // lays the page out at that width

    bool found = false;
    for (QTextBlock block = pane->document()->begin(); block.isValid(); block = block.next()) {
        if (block.text() != QDir::toNativeSeparators(file) && block.text() != file)
            continue;
        found = true;
        ASSERT_NE(block.layout(), nullptr);
        EXPECT_GE(block.layout()->lineAt(0).width(), pane->width() / 3) << block.text().toStdString();
    }
    EXPECT_TRUE(found) << pane->toPlainText().toStdString();
}
