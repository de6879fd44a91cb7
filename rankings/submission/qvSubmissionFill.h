#pragma once
// What the manual submission page puts into a submission form: the values of the field list,
// the value each form element gets from the engine's accepted fields, the name rules, the
// template and the project, and the text a value dropped onto an input leaves there.
//
// Deliberate deviations from the rules as first written:
// - an input named "fullname" gets first and last name: the full-name test runs before the
//   last-name rule, whose "LNAME" would otherwise match inside "fullname";
// - the page loads fill forms by themselves only on the origin (scheme, host and port) of the
//   focused engine's manual submission address, so the template's password and personal data
//   never go into whatever page the browser shows; elsewhere only Fill Form fills;
// - a dropped address loses its "http://" only when the element's text already ends with it.

#include <QString>
#include <QStringList>

#include <optional>

class TQVProject;
class TSubmissionTemplateItem;

namespace qvSubmission {

constexpr int kManualFieldCount = 15;
constexpr int kManualDescriptionRow = 2;
constexpr int kManualPasswordRow = 8;

// The value column of the field list, rows 0 to 14; template data where a template is given.
QStringList ManualFieldValues(const TQVProject &AProject, const TSubmissionTemplateItem *ATemplate);

// "name=value" lines, one per accepted field of the focused engine.
QString EngineFieldValue(const QStringList &AEngineFields, const QString &AName);

// One element of a form as the filling sees it.
struct TFormField {
    bool IsTextArea = false; // else an input
    QString Name;
    QString Type;            // an input's type ("text", "password"...)
};

// The value the element gets, or none when it keeps its own.
std::optional<QString> FormFieldValue(const TFormField &AField, const QStringList &AEngineFields,
                                      const TSubmissionTemplateItem &ATemplate, const TQVProject &AProject);

// Whether a finished page load fills its forms by itself: only on the origin of the engine's
// manual submission address, its scheme, host and port.
bool FillsAfterLoad(const QString &APageURL, const QString &AManualURL);

// The text an element holding ACurrent takes when AValue is dropped on it.
QString DroppedFieldText(const QString &ACurrent, const QString &AValue);

} // namespace qvSubmission
