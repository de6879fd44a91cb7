#pragma once
// The two drawn panels of the main window's status bar: the filter indicator and the
// progress bar with its percentage.

#include <QWidget>

namespace qv {

class TFilterPanel : public QWidget {
    Q_OBJECT
public:
    explicit TFilterPanel(QWidget *parent = nullptr);
    void SetFiltered(bool value);
    bool IsFiltered() const { return FFiltered; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool FFiltered = false;
};

class TProgressPanel : public QWidget {
    Q_OBJECT
public:
    explicit TProgressPanel(QWidget *parent = nullptr);
    void SetProgress(int progress, int progressMax);
    // The percentage text shown, empty while no progress is shown.
    QString Text() const;
    // The filled width in pixels, 0 while no progress is shown.
    int FillWidth() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int FProgress = 0;
    int FProgressMax = 0;
};

} // namespace qv
