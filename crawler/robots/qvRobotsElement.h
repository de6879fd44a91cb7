#pragma once
// "Robots Element Editor": one element of a robots.txt document, edited on a working copy
// that replaces the element only on OK. The kind can be chosen for a new element only.

#include "qvRobots.h"

#include <QDialog>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTreeWidget;

namespace qvRobots {

class TfrmRobotsElement : public QDialog {
    Q_OBJECT
public:
    explicit TfrmRobotsElement(QWidget *parent = nullptr);

    void Load(const TQVRobotsElement &element, bool isNew);
    // The working copy with the fields of the chosen kind, written over `element`.
    void Store(TQVRobotsElement &element);
    const TQVRobotsElement &WorkingCopy() const { return FElement; }

    void AddRobot();
    void AddPath();
    void EditRecord();
    void DeleteRecords();

    QComboBox *cbElementType = nullptr;
    QStackedWidget *pcPages = nullptr;
    QTreeWidget *lvSubItems = nullptr;
    QPushButton *btnAddRobot = nullptr;
    QPushButton *btnAddPath = nullptr;
    QPushButton *btnEdit = nullptr;
    QPushButton *btnDelete = nullptr;
    QLineEdit *edtURL = nullptr;
    QLineEdit *edtSitemapComments = nullptr;
    QLineEdit *edtCommentComments = nullptr;
    QLineEdit *edtCustomName = nullptr;
    QLineEdit *edtCustomValue = nullptr;
    QLineEdit *edtCustomComments = nullptr;
    QDialogButtonBox *Buttons = nullptr;

private:
    QWidget *CreateExclusionPage();
    QWidget *CreateSitemapPage();
    QWidget *CreateCommentPage();
    QWidget *CreateCustomPage();
    void FillRow(int row);
    void InsertRow(int row);
    void AddRecord(TQVRobotsRecord *record);
    void UpdateButtons();

    TQVRobotsElement FElement; // the working copy
    QAction *FBrowse = nullptr;
};

// True on OK, after which the element has been overwritten from the dialog.
bool EditRobotsElement(TQVRobotsElement &Element, bool IsNew, QWidget *parent = nullptr);

} // namespace qvRobots
