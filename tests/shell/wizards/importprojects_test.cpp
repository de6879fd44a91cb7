// Import projects dialog: the list of old project files, its duplicate rule, OK and the
// paths handed back in list order.

#include "app/qvInteraction.h"
#include "app/qvUtilsFolders.h"
#include "ModalDriver.h"
#include "QStringPrinter.h"
#include "wizards/qvImportProjects.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qv;

namespace {

class ImportProjects : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetInteraction({[this](TAskKind kind, const QString &, const QString &text) {
                            asked << text;
                            kinds << kind;
                            return answer;
                        },
                        {}});
    }
    void TearDown() override { SetInteraction({}); }
    QString Old(const QString &name)
    {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return f.fileName();
    }
    // Picks `files` in the next open dialog and records where it started.
    void PickInNextDialog(const QStringList &files)
    {
        test::WhenShown<QFileDialog>([this, files](QFileDialog *dialog) {
            startFolder = dialog->directory().absolutePath();
            startFiles = dialog->selectedFiles();
            severalFiles = dialog->fileMode() == QFileDialog::ExistingFiles;
            if (files.size() == 1) {
                dialog->selectFile(files.first());
            } else if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) {
                QStringList quoted; // as typed: several names in quotes
                for (const QString &file : files)
                    quoted << QLatin1Char('"') + QFileInfo(file).fileName() + QLatin1Char('"');
                dialog->setDirectory(QFileInfo(files.first()).path());
                name->setText(quoted.join(QLatin1Char(' ')));
            }
            QMetaObject::invokeMethod(dialog, "accept");
        });
    }

    QTemporaryDir dir;
    QStringList asked;
    QList<TAskKind> kinds;
    bool answer = true;
    QString startFolder;
    QStringList startFiles;
    bool severalFiles = false;
};

} // namespace

// Catches a path listed twice, a duplicate reported silently or stopping the files after it,
// and Add starting anywhere but the documents folder.
TEST_F(ImportProjects, AddSkipsListedPathsWithOneErrorEach)
{
    const QString a = Old("a.sit"), b = Old("b.sit");
    ASSERT_TRUE(QDir().mkpath(GetDocumentsFolder()));
    TfrmImportProjects dialog;
    EXPECT_FALSE(dialog.btnOK->isEnabled()) << "an empty list has nothing to import";
    PickInNextDialog({a, b});
    dialog.btnAdd->click();
    EXPECT_EQ(startFolder, QDir(GetDocumentsFolder()).absolutePath());
    EXPECT_TRUE(severalFiles);
    EXPECT_EQ(dialog.Paths(), QStringList({a, b}));
    EXPECT_TRUE(asked.isEmpty());

    dialog.AddFiles({a, Old("c.sit"), a});
    EXPECT_EQ(dialog.Paths(), QStringList({a, b, dir.filePath("c.sit")}));
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0], QStringLiteral("This project \"%1\" already exists in the import list.").arg(a));
    EXPECT_EQ(kinds[0], TAskKind::Error);
    EXPECT_TRUE(dialog.btnOK->isEnabled());
}

// Catches Edit refusing a listed path (the user's choice stands) or starting elsewhere than
// the entry, and Delete without asking or when the answer is No.
TEST_F(ImportProjects, EditKeepsTheChoiceAndDeleteAsks)
{
    const QString a = Old("a.sit"), b = Old("b.sit");
    TfrmImportProjects dialog;
    dialog.AddFiles({a, b});
    EXPECT_TRUE(dialog.btnEdit->isEnabled());
    PickInNextDialog({a});
    dialog.btnEdit->click(); // b is selected
    EXPECT_EQ(startFolder, QDir(dir.path()).absolutePath());
    EXPECT_EQ(startFiles, QStringList{b});
    EXPECT_EQ(dialog.Paths(), QStringList({a, a}));

    answer = false;
    dialog.btnDelete->click();
    EXPECT_EQ(dialog.Paths().size(), 2);
    answer = true;
    dialog.lstbxProjectList->setCurrentRow(0);
    dialog.acDelete->trigger();
    dialog.lstbxProjectList->setCurrentRow(0);
    dialog.btnDelete->click();
    EXPECT_TRUE(dialog.Paths().isEmpty());
    EXPECT_EQ(asked.size(), 3);
    EXPECT_FALSE(dialog.btnOK->isEnabled());
    EXPECT_FALSE(dialog.btnDelete->isEnabled());
}

TEST_F(ImportProjects, OkReturnsThePathsInListOrder)
{
    const QString c = Old("c.sit"), a = Old("a.sit");
    test::WhenShown<TfrmImportProjects>([&](TfrmImportProjects *dialog) {
        dialog->AddFiles({c, a});
        dialog->btnOK->click();
    });
    QString text = QStringLiteral("stale");
    ASSERT_TRUE(TfrmImportProjects::Execute(text));
    EXPECT_EQ(text, c + QLatin1Char('\n') + a);

    test::WhenShown<TfrmImportProjects>([&](TfrmImportProjects *dialog) {
        dialog->AddFiles({c});
        dialog->btnCancel->click();
    });
    EXPECT_FALSE(TfrmImportProjects::Execute(text));
    EXPECT_TRUE(text.isEmpty());
}
