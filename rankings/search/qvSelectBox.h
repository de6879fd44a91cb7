#pragma once
// The keyword selection dialog ("Select Keywords"): one keyword list of the keyword list store
// at a time, its keywords with check boxes, all ticked. The project properties, the new
// project wizard, the ranking view and the keyword manager take keywords from it.

#include <QDialog>

class QAction;
class QComboBox;
class QListWidget;
class QPushButton;
class TKeywordsTemplatesStorage;

namespace qvKeywords {

class TfrmKeywordsFromBox : public QDialog {
    Q_OBJECT
public:
    // Offers the lists of `store` (not owned; none offers nothing), the first one shown.
    explicit TfrmKeywordsFromBox(const TKeywordsTemplatesStorage *store, QWidget *parent = nullptr);

    QComboBox *cbKeybox = nullptr;
    QListWidget *lvKeywords = nullptr;
    QAction *acCheckAll = nullptr;
    QAction *acUncheckAll = nullptr;
    QAction *acInvert = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

    // The captions of the ticked entries in list order.
    QStringList CheckedKeywords() const;

private:
    void cbKeyboxChange();
    void SetAllChecks(bool checked);
    void InvertChecks();
    void UpdateActions();

    const TKeywordsTemplatesStorage *FStore; // not owned
};

// Shows the dialog over the program's keyword list store. On OK the list is cleared and takes
// the ticked keywords in list order and the result is true; otherwise it is left as it was.
bool SelectKeywordsFromBox(QStringList &keywords);

} // namespace qvKeywords
