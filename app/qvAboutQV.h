#pragma once
// TfrmAbout: the modal About box with the program's icon and name, the program and
// database versions and the links to the product site, support and the maker.

#include <QDialog>
#include <QRect>

class QLabel;

// The database version the box shows: the package the update service installed (root value
// "DB"), else section "db.inf", value "Version" ("4.0.0" when both are absent).
QString AboutDatabaseVersion();

// Where a box with frame `frame` must move so that it keeps 10 pixels from each edge of
// `workArea` (right edge first, then left, bottom, top).
QPoint KeepInsideWorkArea(const QRect &frame, const QRect &workArea);

class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget *parent = nullptr);
    QString VersionText() const;

protected:
    void moveEvent(QMoveEvent *event) override;

private:
    QLabel *MakeLink(const QString &text, const QString &addressKey);

    QLabel *FVersion = nullptr;
    bool FCorrecting = false;
};

// Creates the box, shows it modally and frees it.
void ShowAbout();
