/*
 * Runs the dialog for one record of an exclusion block, with a stacked page for a robot and
 * another for a path. Load picks the page from the record's type and fills it, and Store reads
 * back from whichever page is current, so Load has to come first. The record is written only after
 * OK; on Cancel it stays as it was. The robot list is read when the dialog is built, and its full
 * lines are kept so that choosing a robot can also fill in its description.
 */
#include "qvRobotsItemEdit.h"

#include "qvRobots.h"

#include "app/qvUtilsFolders.h"
#include "data/qvTextTable.h"
#include "widgets/qvEditableBoxes.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace qvRobots {

namespace {
QString RobotsItemEditText(const char *key) { return qv::qvText(QStringLiteral("qvRobotsItemEdit"), QString::fromLatin1(key)); }

// The part before the first "#" of a robots.dat line.
QString RobotName(const QString &line)
{
    const qsizetype hash = line.indexOf(u'#');
    return (hash < 0 ? line : line.left(hash)).trimmed();
}
} // namespace

// The built-in line goes in before the file is tried, so the result is never empty and index 0
// exists. Blank lines are dropped, other lines stay whole with their description, and duplicates
// are not removed.
QStringList KnownRobots(const QString &fileName)
{
    QStringList robots{QStringLiteral("* # All robots")};
    QFile file(fileName);
    if (file.open(QIODevice::ReadOnly))
        for (const QString &line : SplitRobotsLines(DecodeRobotsText(file.readAll()).Text))
            if (!line.trimmed().isEmpty())
                robots << line.trimmed();
    return robots;
}

TfrmRobotsItemEditor::TfrmRobotsItemEditor(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(RobotsItemEditText("Caption"));
    FRobots = KnownRobots(RobotsFileName);

    auto *robotPage = new QWidget;
    auto *robotForm = new QFormLayout(robotPage);
    cbRobots = new QComboBox;
    qv::MakeEditable(cbRobots);
    // One item per line in the same order: RobotChosen uses the combo box index to look up the
    // full line in FRobots. Sorting or filtering only one of the two would pair names with the
    // wrong descriptions.
    for (const QString &line : FRobots)
        cbRobots->addItem(RobotName(line));
    edtAgentComments = new QLineEdit;
    robotForm->addRow(RobotsItemEditText("lblRobot"), cbRobots);
    robotForm->addRow(RobotsItemEditText("lblComments"), edtAgentComments);

    auto *pathPage = new QWidget;
    auto *pathForm = new QFormLayout(pathPage);
    edtPath = new QLineEdit;
    edtPathComments = new QLineEdit;
    pathForm->addRow(RobotsItemEditText("lblPath"), edtPath);
    pathForm->addRow(RobotsItemEditText("lblComments"), edtPathComments);

    pcPages = new QStackedWidget;
    pcPages->addWidget(robotPage);
    pcPages->addWidget(pathPage);
    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pcPages);
    layout->addWidget(Buttons);

    connect(cbRobots, &QComboBox::activated, this, &TfrmRobotsItemEditor::RobotChosen);
    connect(cbRobots, &QComboBox::editTextChanged, this, &TfrmRobotsItemEditor::UpdateOK);
}

void TfrmRobotsItemEditor::Load(const TQVRobotsRecord &record, bool isNew)
{
    const bool agent = record.ItemType.compare(kUserAgentField, Qt::CaseInsensitive) == 0;
    pcPages->setCurrentIndex(agent ? 0 : 1);
    if (agent && isNew) {
        cbRobots->setCurrentIndex(0);
        // Setting the index from code does not emit activated, so the comment field has to be
        // filled by a direct call.
        RobotChosen(0);
    } else if (agent) {
        cbRobots->setEditText(record.Name);
        edtAgentComments->setText(record.Comments);
    } else {
        edtPath->setText(record.Name);
        edtPathComments->setText(record.Comments);
    }
    // Changes to the path fields are not connected to UpdateOK, so the button state is settled
    // here once the page is chosen.
    UpdateOK();
}

void TfrmRobotsItemEditor::Store(TQVRobotsRecord &record) const
{
    if (pcPages->currentIndex() == 0) {
        record.Name = cbRobots->currentText().trimmed();
        record.Comments = edtAgentComments->text().trimmed();
    } else {
        record.Name = edtPath->text().trimmed();
        record.Comments = edtPathComments->text().trimmed();
    }
}

void TfrmRobotsItemEditor::RobotChosen(int index)
{
    // Covers -1 for no selection and an index past the end of FRobots. For "* # All robots" the
    // hash is at 2, so the comment becomes "All robots", while RobotName gave the item the text
    // "*".
    if (index < 0 || index >= FRobots.size())
        return;
    const QString &line = FRobots[index];
    const qsizetype hash = line.indexOf(u'#');
    edtAgentComments->setText(hash < 0 ? line : line.mid(hash + 1).trimmed());
    UpdateOK();
}

void TfrmRobotsItemEditor::UpdateOK()
{
    // An empty path allows everything and is a valid line; a robot needs a name.
    const bool ok = pcPages->currentIndex() == 1 || !cbRobots->currentText().trimmed().isEmpty();
    Buttons->button(QDialogButtonBox::Ok)->setEnabled(ok);
}

bool EditRobotsRecord(TQVRobotsRecord &Record, bool IsNew, QWidget *parent)
{
    TfrmRobotsItemEditor dialog(parent);
    dialog.Load(Record, IsNew);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.Store(Record);
    return true;
}

} // namespace qvRobots
