/*
 * Builds a small JavaScript for each question or change, hands it to the page through
 * RunBrowserScript and turns the returned value into plain C++ results. Caller text enters a
 * script through JsonLiteral, and widget points through PointCall, which scales them and looks up
 * the element there. No document state is kept between calls: SetFormElementValues looks up the
 * form and index numbers of FormElements afresh, so they fit only while the page's forms stay as
 * they were. A waiting call runs events, so the page or even the control may be gone when it
 * returns.
 */
#include "browser/qvBrowserDocument.h"

#include "browser/WebBrowser2.h"
#include "browser/qvBrowserAnswer.h"
#include "web/ThisAndThatURL.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <memory>

namespace qv {

namespace {
QString JsonLiteral(const QJsonValue &value)
{
    // A one-element array keeps a bare string a valid JSON document; the brackets are cut off.
    const QString array = QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
    // The text a becomes ["a"], five characters; mid(1, 3) leaves "a" with its quotes, ready to
    // stand in a script.
    return array.mid(1, array.size() - 2);
}
} // namespace

QVariant RunBrowserScript(TWebBrowser2 &browser, const QString &script, int timeoutMs)
{
    auto answer = std::make_shared<TBrowserAnswer>();
    browser.page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                                  [answer](const QVariant &value) { answer->Set(value); });
    // The result can be ignored: without an answer Value() is an invalid QVariant, which callers
    // convert to false, 0 or an empty map. The browser may be destroyed during the wait, so only
    // the answer is touched afterwards.
    answer->Wait(&browser, timeoutMs);
    return answer->Value();
}

bool HasHTMLDocument(TWebBrowser2 &browser)
{
    return RunBrowserScript(browser, QStringLiteral("!!(document && document.documentElement)")).toBool();
}

TFormFill FillAndSubmitForm(TWebBrowser2 &browser, const QString &formIdPart,
                            const QList<QPair<QString, QString>> &valuesById, const QUrl &onlyFor)
{
    QJsonObject values;
    // The script lowers the page's ids as well, so both sides compare alike. Two given ids that
    // differ only in case become one key, and the later value wins.
    for (const auto &entry : valuesById)
        values.insert(entry.first.toLower(), entry.second);
    // The origin check runs in the page itself: only there is the document the one filled.
    // location.origin is the serialised origin, the form OriginOf gives.
    const QString origin = onlyFor.isEmpty() ? QString() : OriginOf(onlyFor.toString(QUrl::FullyEncoded));
    // Submitting through the prototype works even when a form control named "submit" hides the
    // form's own method, and it runs no submit handler or validation. hasOwnProperty keeps an
    // input with an id such as "constructor" from matching an inherited property. The four
    // arguments go into one arg() call, which replaces them in a single pass, so a value
    // containing "%2" stays as it is.
    const QString script = QStringLiteral(R"((function(part, values, checked, origin) {
  var answer = {fill: 'submitted', origin: location.origin, url: location.href};
  if (checked && location.origin !== origin) { answer.fill = 'origin'; return answer; }
  part = part.toLowerCase();
  var form = null;
  for (var i = 0; i < document.forms.length && !form; ++i)
    if ((document.forms[i].id || '').toLowerCase().indexOf(part) >= 0) form = document.forms[i];
  if (!form) { answer.fill = 'noform'; return answer; }
  for (var j = 0; j < form.elements.length; ++j) {
    var e = form.elements[j];
    var id = (e.id || '').toLowerCase();
    if (e.tagName === 'INPUT' && Object.prototype.hasOwnProperty.call(values, id)) e.value = values[id];
  }
  HTMLFormElement.prototype.submit.call(form);
  return answer;
})(%1, %2, %3, %4))")
                               .arg(JsonLiteral(formIdPart), JsonLiteral(values),
                                    JsonLiteral(!onlyFor.isEmpty()), JsonLiteral(origin));
    const QVariantMap answer = RunBrowserScript(browser, script).toMap();
    const QString fill = answer.value(QStringLiteral("fill")).toString();
    TFormFill result;
    // An empty map gives an empty fill text, which falls through to NoAnswer.
    result.Outcome = fill == QLatin1String("submitted") ? TFormFillOutcome::Submitted
                     : fill == QLatin1String("noform")  ? TFormFillOutcome::NoForm
                     : fill == QLatin1String("origin")  ? TFormFillOutcome::OtherOrigin
                                                        : TFormFillOutcome::NoAnswer;
    result.PageOrigin = answer.value(QStringLiteral("origin")).toString();
    result.PageURL = answer.value(QStringLiteral("url")).toString();
    return result;
}

QString SelectionType(TWebBrowser2 &browser)
{
    const QString type = RunBrowserScript(browser, QStringLiteral("window.getSelection().type")).toString();
    // A mere caret also counts as "None", since its type is "Caret".
    return type.compare(QLatin1String("Range"), Qt::CaseInsensitive) == 0 ? QStringLiteral("Text") : QStringLiteral("None");
}

QString SelectionHTML(TWebBrowser2 &browser)
{
    // A range has no HTML of its own, so its contents are cloned into a detached div and read from
    // there; the page's document stays unchanged.
    return RunBrowserScript(browser, QStringLiteral(R"((function() {
  var s = window.getSelection();
  if (!s.rangeCount) return '';
  var box = document.createElement('div');
  for (var i = 0; i < s.rangeCount; ++i) box.appendChild(s.getRangeAt(i).cloneContents());
  return box.innerHTML;
})())"))
        .toString();
}

namespace {

// The element at (x, y) in page pixels, and whether the user may type into it.
const char *const kElementAtPointScript = R"(
function qvElementAt(x, y) {
  var e = document.elementFromPoint(x, y);
  if (!e) return null;
  var tag = e.tagName.toUpperCase();
  var typed = ['text', 'password', 'email', 'search', 'url', 'tel', 'number'];
  var edit = !e.readOnly && !e.disabled &&
    (tag === 'TEXTAREA' || (tag === 'INPUT' && typed.indexOf((e.type || 'text').toLowerCase()) >= 0));
  return {element: e, tag: tag, edit: edit};
})";

QString PointCall(TWebBrowser2 &browser, const QPoint &point, const QString &body)
{
    // Page pixels: the widget's divided by the zoom.
    const qreal zoom = browser.zoomFactor() > 0 ? browser.zoomFactor() : 1.0;
    // The body runs as a function whose hit is null where no element lies. At zoom 1.5 a widget x
    // of 300 becomes 200. The body may already hold a caller's text, so all three arguments must
    // go in by one arg() call.
    return QString::fromLatin1(kElementAtPointScript)
           + QStringLiteral("(function(hit) { %1 })(qvElementAt(%2, %3))")
                 .arg(body, QString::number(point.x() / zoom), QString::number(point.y() / zoom));
}

} // namespace

QList<TFormElementInfo> FormElements(TWebBrowser2 &browser)
{
    const QVariant answer = RunBrowserScript(browser, QStringLiteral(R"((function() {
  var out = [];
  if (!document || !document.forms) return out;
  for (var f = 0; f < document.forms.length; ++f) {
    var elements = document.forms[f].elements;
    for (var i = 0; i < elements.length; ++i) {
      var e = elements[i];
      out.push({form: f, index: i, tag: (e.tagName || '').toUpperCase(), name: e.name || '',
                type: e.tagName === 'INPUT' ? (e.type || 'text') : ''});
    }
  }
  return out;
})())"));
    QList<TFormElementInfo> elements;
    // Without an answer the list is empty and so is the result.
    for (const QVariant &entry : answer.toList()) {
        const QVariantMap e = entry.toMap();
        elements.append({e.value(QStringLiteral("form")).toInt(), e.value(QStringLiteral("index")).toInt(),
                         e.value(QStringLiteral("tag")).toString(), e.value(QStringLiteral("name")).toString(),
                         e.value(QStringLiteral("type")).toString()});
    }
    return elements;
}

int SetFormElementValues(TWebBrowser2 &browser, const QList<TFormElementValue> &values)
{
    if (values.isEmpty())
        return 0;
    QJsonArray list;
    for (const TFormElementValue &v : values)
        list.append(QJsonObject{{QStringLiteral("form"), v.Form}, {QStringLiteral("index"), v.Index},
                                {QStringLiteral("value"), v.Value}});
    // Assigning a value from script fires no events, so both are dispatched by hand. Missing,
    // read-only and disabled elements are skipped and not counted: three values with one for a
    // disabled element return 2.
    const QString script = QStringLiteral(R"((function(values) {
  var set = 0;
  for (var k = 0; k < values.length; ++k) {
    var form = document.forms[values[k].form];
    var e = form ? form.elements[values[k].index] : null;
    if (!e || e.readOnly || e.disabled) continue;
    e.value = values[k].value;
    e.dispatchEvent(new Event('input', {bubbles: true}));
    e.dispatchEvent(new Event('change', {bubbles: true}));
    ++set;
  }
  return set;
})(%1))")
                               .arg(JsonLiteral(list));
    return RunBrowserScript(browser, script).toInt();
}

bool ResetForms(TWebBrowser2 &browser)
{
    // The prototype's reset is used because a control named "reset" would hide the form's own. A
    // document without forms still gives true.
    return RunBrowserScript(browser, QStringLiteral(R"((function() {
  if (!document || !document.forms) return false;
  for (var f = 0; f < document.forms.length; ++f) HTMLFormElement.prototype.reset.call(document.forms[f]);
  return true;
})())"))
        .toBool();
}

TElementAtPoint ElementAtPoint(TWebBrowser2 &browser, const QPoint &point)
{
    const QVariantMap hit = RunBrowserScript(browser, PointCall(browser, point, QStringLiteral(R"(
  if (!hit) return null;
  return {tag: hit.tag, edit: hit.edit, value: hit.edit ? String(hit.element.value) : ''};)")))
                                .toMap();
    // A point without an element and a missing answer both end here, with Found false.
    if (hit.isEmpty())
        return {};
    return {true, hit.value(QStringLiteral("edit")).toBool(), hit.value(QStringLiteral("tag")).toString(),
            hit.value(QStringLiteral("value")).toString()};
}

bool SetTextEditValueAtPoint(TWebBrowser2 &browser, const QPoint &point, const QString &value)
{
    // The element is looked up again at the point, so it can differ from the one ElementAtPoint
    // reported if the page moved meanwhile. False can also mean that no answer came in time.
    return RunBrowserScript(browser, PointCall(browser, point, QStringLiteral(R"(
  if (!hit || !hit.edit) return false;
  hit.element.value = %1;
  hit.element.dispatchEvent(new Event('input', {bubbles: true}));
  hit.element.dispatchEvent(new Event('change', {bubbles: true}));
  return true;)")
                                                                      .arg(JsonLiteral(value))))
        .toBool();
}

} // namespace qv
