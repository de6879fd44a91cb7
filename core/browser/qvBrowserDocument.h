#pragma once
// The document of a browser control as the windows that fill in service pages need it: forms
// and their elements by id, input values, submitting, the current selection. Small scripts run
// in the program's own script world, so they work whether or not the page may run its own.
// Values travel as JSON literals: no text of the caller or the page becomes script code.
// Each call waits for its answer while events run.

#include <QList>
#include <QPair>
#include <QPoint>
#include <QString>
#include <QUrl>

#include <QVariant>

class TWebBrowser2;

namespace qv {

// Runs a script in the program's own script world and returns its result, waiting up to
// timeoutMs; an invalid value without an answer.
QVariant RunBrowserScript(TWebBrowser2 &browser, const QString &script, int timeoutMs = 10000);

// True when the control holds an HTML document.
bool HasHTMLDocument(TWebBrowser2 &browser);

enum class TFormFillOutcome {
    Submitted,
    NoForm,      // no form of that id: nothing filled
    OtherOrigin, // the page was not of the origin asked for: nothing filled
    NoAnswer,    // no answer in time: the page went, was busy, or the script failed on it
};
struct TFormFill {
    TFormFillOutcome Outcome = TFormFillOutcome::NoAnswer;
    QString PageOrigin; // location.origin of the page the script ran on ("null" for an opaque one)
    QString PageURL;    // its address
};

// In the first form whose id contains formIdPart (letter case ignored), every input whose id
// equals one of the given ids (letter case ignored) takes its value; then the form is
// submitted. With onlyFor given, the page fills nothing unless it is still of that address's
// origin (OriginOf) when the script runs: a page that navigated elsewhere after its caller
// checked it gets no account. An onlyFor without a web origin fills nothing anywhere.
TFormFill FillAndSubmitForm(TWebBrowser2 &browser, const QString &formIdPart,
                            const QList<QPair<QString, QString>> &valuesById, const QUrl &onlyFor = QUrl());

// The kind of the current selection as the platform control named it: "Text" for selected
// text, "None" otherwise.
QString SelectionType(TWebBrowser2 &browser);
// The HTML of the selected range; empty without a selection.
QString SelectionHTML(TWebBrowser2 &browser);

// One element of a form: the form's and the element's place in document order, the tag name
// in upper case, the element's name and, for an input, its type as the page reads it.
struct TFormElementInfo {
    int Form = 0;
    int Index = 0;
    QString Tag;
    QString Name;
    QString Type;
};
// Every element of every form of the document, in document order; empty without a document.
QList<TFormElementInfo> FormElements(TWebBrowser2 &browser);

struct TFormElementValue {
    int Form = 0;
    int Index = 0;
    QString Value;
};
// Sets the values (each element is told of the change as if typed); returns how many were set.
int SetFormElementValues(TWebBrowser2 &browser, const QList<TFormElementValue> &values);
// Resets every form of the document to its initial values; false without a document.
bool ResetForms(TWebBrowser2 &browser);

// The element at a point of the control (widget coordinates).
struct TElementAtPoint {
    bool Found = false;
    bool IsTextEdit = false; // a text input or text area the user may type into
    QString Tag;
    QString Value;
};
TElementAtPoint ElementAtPoint(TWebBrowser2 &browser, const QPoint &point);
// Gives the text-editing element at the point the value; false when there is none.
bool SetTextEditValueAtPoint(TWebBrowser2 &browser, const QPoint &point, const QString &value);

} // namespace qv
