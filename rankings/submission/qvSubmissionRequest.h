#pragma once
// One engine's submission request: the form fields it accepts filled from the project (or the
// chosen submission template), the form data, the address and body it is sent with, and how
// its answer is judged.
//
// Deliberate deviations from the request as first written:
// - names and values are form-encoded (UTF-8 bytes percent-encoded, a blank as "+"); sent raw,
//   "&" or "=" inside a value split it and letters outside Latin-1 were lost. The engine's
//   fixed extra parameters are already written as pairs and go as the table holds them;
// - only 2xx and 3xx answers count as submitted: 403 and 5xx fail like 404, and so does a
//   request that got no HTTP answer at all (-1).

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class TQVProject;
class TSubmissionTemplateItem;

namespace qvSubmission {

// One engine's request during a run. EngineFields[i] is the form name of field FieldsID[i].
struct TDetailEngine {
    QString Method;      // "GET" (any case) or anything else for POST
    QString Action;      // the submission address
    QString Parameter1;  // fixed extra parameters, "a=1&b=2"
    QStringList EngineFields;
    QList<int> FieldsID;
};

// The value of a program field (1 to 30 and 46) for one request: the template's contact data
// when a template is given, else the project's. Lookup names (fields 5, 6, 7, 17) come from
// the data module; without one, or without a matching row, they are empty. The description
// (4, 46) has its "{a|b}" alternatives drawn anew on every call.
QString GetFieldValue(int AFieldID, const TQVProject &AProject, const TSubmissionTemplateItem *ATemplate);

// The project's keywords as one line: trimmed, line breaks replaced by ", ".
QString KeywordsText(const TQVProject &AProject);

// Name or value as an HTML form sends it: UTF-8, percent-encoded, a blank as "+".
QByteArray FormEncode(const QString &AText);

// The form data "name=value&...&extra": fields with an empty name are skipped, the extra
// parameters follow as written. False with empty data when the engine accepts no field (the
// extra parameters are then not sent either).
bool BuildRequestData(const TDetailEngine &AEngine, const std::function<QString(int)> &AValueOf, QByteArray &AData);

struct TSubmitRequest {
    bool Post = false;
    QString Url;
    QByteArray Body;     // POST only
    QString Headers;     // POST only: "Content-Type: application/x-www-form-urlencoded\r\n"
};

bool IsGetMethod(const QString &AMethod);
// GET: the address, "?" and the data, one "?" even when the address ends in one; POST: the
// address with the data as body.
TSubmitRequest BuildSubmitRequest(const TDetailEngine &AEngine, const QByteArray &AData);

// A status code that means the engine took the submission: 2xx and 3xx.
bool IsSubmissionAccepted(int AStatusCode);

} // namespace qvSubmission
