#include "browser/qvBrowserDocument.h"

#include "browser/WebBrowser2.h"
#include "browser/qvBrowserAnswer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <memory>

namespace qv {

namespace {
QString JsonLiteral(const QJsonValue &value)
{
    // A one-element array keeps a bare string a valid JSON document; the brackets are cut off.
    const QString array = QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
    return array.mid(1, array.size() - 2);
}
} // namespace

QVariant RunBrowserScript(TWebBrowser2 &browser, const QString &script, int timeoutMs)
{
    auto answer = std::make_shared<TBrowserAnswer>();
    browser.page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                                  [answer](const QVariant &value) { answer->Set(value); });
    answer->Wait(&browser, timeoutMs);
    return answer->Value();
}

bool HasHTMLDocument(TWebBrowser2 &browser)
{
    return RunBrowserScript(browser, QStringLiteral("!!(document && document.documentElement)")).toBool();
}

bool FillAndSubmitForm(TWebBrowser2 &browser, const QString &formIdPart,
                       const QList<QPair<QString, QString>> &valuesById)
{
    QJsonObject values;
    for (const auto &entry : valuesById)
        values.insert(entry.first.toLower(), entry.second);
    const QString script = QStringLiteral(R"((function(part, values) {
  part = part.toLowerCase();
  var form = null;
  for (var i = 0; i < document.forms.length && !form; ++i)
    if ((document.forms[i].id || '').toLowerCase().indexOf(part) >= 0) form = document.forms[i];
  if (!form) return false;
  for (var j = 0; j < form.elements.length; ++j) {
    var e = form.elements[j];
    var id = (e.id || '').toLowerCase();
    if (e.tagName === 'INPUT' && Object.prototype.hasOwnProperty.call(values, id)) e.value = values[id];
  }
  HTMLFormElement.prototype.submit.call(form);
  return true;
})(%1, %2))")
                               .arg(JsonLiteral(formIdPart), JsonLiteral(values));
    return RunBrowserScript(browser, script).toBool();
}

QString SelectionType(TWebBrowser2 &browser)
{
    const QString type = RunBrowserScript(browser, QStringLiteral("window.getSelection().type")).toString();
    return type.compare(QLatin1String("Range"), Qt::CaseInsensitive) == 0 ? QStringLiteral("Text") : QStringLiteral("None");
}

QString SelectionHTML(TWebBrowser2 &browser)
{
    return RunBrowserScript(browser, QStringLiteral(R"((function() {
  var s = window.getSelection();
  if (!s.rangeCount) return '';
  var box = document.createElement('div');
  for (var i = 0; i < s.rangeCount; ++i) box.appendChild(s.getRangeAt(i).cloneContents());
  return box.innerHTML;
})())"))
        .toString();
}

} // namespace qv
