#pragma once
// The document of a browser control as the windows that fill in service pages need it: forms
// and their elements by id, input values, submitting, the current selection. Small scripts run
// in the program's own script world, so they work whether or not the page may run its own.
// Values travel as JSON literals: no text of the caller or the page becomes script code.
// Each call waits for its answer while events run.

#include <QList>
#include <QPair>
#include <QString>

#include <QVariant>

class TWebBrowser2;

namespace qv {

// Runs a script in the program's own script world and returns its result, waiting up to
// timeoutMs; an invalid value without an answer.
QVariant RunBrowserScript(TWebBrowser2 &browser, const QString &script, int timeoutMs = 10000);

// True when the control holds an HTML document.
bool HasHTMLDocument(TWebBrowser2 &browser);

// In the first form whose id contains formIdPart (letter case ignored), every input whose id
// equals one of the given ids (letter case ignored) takes its value; then the form is
// submitted. False when there is no such form (nothing is filled).
bool FillAndSubmitForm(TWebBrowser2 &browser, const QString &formIdPart,
                       const QList<QPair<QString, QString>> &valuesById);

// The kind of the current selection as the platform control named it: "Text" for selected
// text, "None" otherwise.
QString SelectionType(TWebBrowser2 &browser);
// The HTML of the selected range; empty without a selection.
QString SelectionHTML(TWebBrowser2 &browser);

} // namespace qv
