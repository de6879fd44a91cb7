#pragma once
// "Robots Record Editor": one line of an exclusion block, a robot (with the known robots of
// the data folder's "robots.dat" to choose from) or a path.

#include <QDialog>
#include <QStringList>

class QComboBox;
class QDialogButtonBox;
class QLineEdit;
class QStackedWidget;

namespace qvRobots {

class TQVRobotsRecord;

// The robots of "robots.dat" (lines "name # description"), "* # All robots" first; a missing
// file gives that line alone.
QStringList KnownRobots(const QString &fileName);

class TfrmRobotsItemEditor : public QDialog {
    Q_OBJECT
public:
    explicit TfrmRobotsItemEditor(QWidget *parent = nullptr);

    void Load(const TQVRobotsRecord &record, bool isNew);
    void Store(TQVRobotsRecord &record) const;

    QStackedWidget *pcPages = nullptr;
    QComboBox *cbRobots = nullptr;
    QLineEdit *edtAgentComments = nullptr;
    QLineEdit *edtPath = nullptr;
    QLineEdit *edtPathComments = nullptr;
    QDialogButtonBox *Buttons = nullptr;

private:
    void RobotChosen(int index);
    void UpdateOK();

    QStringList FRobots;
};

// True on OK, after which the record's Name and Comments hold the dialog's values.
bool EditRobotsRecord(TQVRobotsRecord &Record, bool IsNew, QWidget *parent = nullptr);

} // namespace qvRobots
