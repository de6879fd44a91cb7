#pragma once
// TQVCustomForm: the base of every view the main window docks. It gives the views one look,
// one life cycle and one protocol with the main window: Attach/Deattach when docking,
// InitProject/CloseProject as projects open and close, LoadSettings/SaveSettings once per
// life. Construct views through Create<T>() and end them through Free(): a base class
// constructor or destructor cannot reach the overrides of LoadSettings and SaveSettings.

#include <QWidget>

#include <utility>

class TQVProject;

class TQVCustomForm : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int ActiveView READ GetActiveView WRITE SetActiveView)

public:
    explicit TQVCustomForm(QWidget *parent = nullptr);
    ~TQVCustomForm() override;

    // Builds a view and runs its LoadSettings.
    template <class T, class... Args>
    static T *Create(Args &&...args)
    {
        T *view = new T(std::forward<Args>(args)...);
        view->AfterCreation();
        return view;
    }
    // Runs the view's SaveSettings and deletes it.
    static void Free(TQVCustomForm *view);

    virtual int GetActiveView() const;
    virtual void SetActiveView(int AValue);
    virtual void LoadSettings();
    virtual void SaveSettings();
    // The view is about to be docked showing sub-view AView; false refuses.
    virtual bool Attach(int AView);
    // The view is about to be replaced; false keeps it docked (busy, or the user cancelled).
    virtual bool Deattach();
    // The open project is closing: drop every reference to it.
    virtual void CloseProject();
    // A project was opened: bind to it.
    virtual void InitProject(TQVProject *AProject);

    // The help context the main window takes over while the view is docked.
    int HelpContext() const { return FHelpContext; }
    void SetHelpContext(int value) { FHelpContext = value; }

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void AfterCreation();

    int FActiveView = 0;
    int FHelpContext = 0;
};
