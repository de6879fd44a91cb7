#pragma once
// The "Export Engines" dialog: writes the engine table's search engines and directories to a
// ";"-separated file, filtered by submission type, country and language.

#include "qvEngineExport.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;

namespace qv {

class TfrmExportEngines : public QDialog {
    Q_OBJECT

public:
    explicit TfrmExportEngines(TEngineTableSource source, QWidget *parent = nullptr);

    QLineEdit *edtExportTo;
    QPushButton *btnBrowse;
    QComboBox *cbSubmissionType; // All, Automatic, Manual
    QListWidget *clbCountry;
    QListWidget *clbLanguage;
    QMenu *pmCheck;
    QPushButton *btnExport;
    QPushButton *btnCancel;

    // Checks or unchecks every entry of the country list when it has the focus, otherwise
    // of the language list.
    void CheckAll(bool checked);

private:
    void FormShow();
    void UpdateExportEnabled();
    void btnBrowseClick();
    void btnExportClick();
    TEngineExportFilter Filter() const;
    QListWidget *NewCheckList();

    TEngineTableSource FSource;
};

// Opens the dialog over the data module's engine table; true when it closed with "Export".
bool ShowExportEngines();

} // namespace qv
