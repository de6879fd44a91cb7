/*
 * Puts the login script into a page and builds the calls that drive it. InstallLoginScript ties a
 * bridge object to a web channel; the script connects to it and publishes window.qvLogins. A form
 * has to be hooked by hook() before its submission is sent as JSON to Submitted, which passes it
 * on as FormSubmitted. The two call strings must be run in ApplicationWorld, where window.qvLogins
 * lives, and answer 0 while it is not there.
 */
#include "qvSocialPageScripts.h"

#include "qvSocialClasses.h"
#include "qvSocialLogins.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace qvSocial {

namespace {

const QString kScriptName = QStringLiteral("qvLoginWatch");
// The script looks the bridge up as channel.objects.qvLoginCapture, so this name and that spelling
// have to change together.
const QString kBridgeName = QStringLiteral("qvLoginCapture");

// Runs once per document in the program's script world. Only a trusted submit event (the
// user's, or the browser's own) of a hooked form is reported; a page script can fire submit
// events but never trusted ones, and it cannot reach this world's channel at all.
const char kWatchScript[] = R"JS(
(function () {
  if (window.qvLogins) return;
  var hooked = new WeakSet();
  var bridge = null;
  new QWebChannel(qt.webChannelTransport, function (channel) { bridge = channel.objects.qvLoginCapture; });

  function isType(element, type) { return (element.type || '').toLowerCase() === type; }
  function inputsOf(form) {
    var inputs = [];
    for (var i = 0; i < form.elements.length; ++i) {
      var e = form.elements[i];
      if (e.tagName !== 'INPUT') continue;
      inputs.push({type: e.type || 'text', name: e.name || '', id: e.id || '', value: e.value || ''});
    }
    return inputs;
  }
  function description() {
    var metas = document.getElementsByTagName('meta');
    for (var i = 0; i < metas.length; ++i)
      if ((metas[i].getAttribute('name') || '').toLowerCase() === 'description')
        return metas[i].getAttribute('content') || '';
    return '';
  }
  window.addEventListener('submit', function (event) {
    var form = event.target;
    if (!event.isTrusted || !bridge || !hooked.has(form)) return;
    bridge.Submitted(JSON.stringify({url: location.href, title: document.title,
                                     description: description(), inputs: inputsOf(form)}));
  }, true);

  window.qvLogins = {
    hook: function () {
      var seen = 0;
      for (var f = 0; f < document.forms.length; ++f) {
        var form = document.forms[f];
        for (var i = 0; i < form.elements.length; ++i) {
          var e = form.elements[i];
          if (e.tagName === 'INPUT' && isType(e, 'password')) { hooked.add(form); ++seen; }
        }
      }
      return seen;
    },
    fill: function (login) {
      if (location.origin !== login.origin) return 0;
      var same = function (a, b) { return (a || '').toLowerCase() === (b || '').toLowerCase(); };
      var filled = 0;
      for (var f = 0; f < document.forms.length; ++f) {
        var form = document.forms[f];
        for (var i = 0; i < form.elements.length; ++i) {
          var e = form.elements[i];
          if (e.tagName !== 'INPUT') continue;
          if ((isType(e, 'text') || isType(e, 'email')) && same(e.name, login.userNameField)) {
            e.value = login.userName; ++filled;
          } else if (isType(e, 'password') && same(e.name, login.passwordField)) {
            e.value = login.password; ++filled;
          }
        }
      }
      return filled;
    }
  };
})();
)JS";

// If the resource cannot be opened the result is empty; QWebChannel is then undefined, the watch
// script stops before it sets window.qvLogins, and hooking and filling both answer 0.
QString WebChannelLibrary()
{
    QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

void TLoginCaptureBridge::Submitted(const QString &json) { emit FormSubmitted(json); }

TLoginCaptureBridge *InstallLoginScript(QWebEnginePage *page)
{
    // Bridge and channel are both children of the page and go with it; registering an object does
    // not make the channel its owner.
    auto *bridge = new TLoginCaptureBridge(page);
    auto *channel = new QWebChannel(page);
    // Registered before the channel is attached, because a client learns the published objects
    // when it connects.
    channel->registerObject(kBridgeName, bridge);
    page->setWebChannel(channel, QWebEngineScript::ApplicationWorld);

    QWebEngineScript script;
    script.setName(kScriptName);
    // Has to be the world given to setWebChannel: qt.webChannelTransport exists only there, and
    // the script uses it as soon as it runs.
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setInjectionPoint(QWebEngineScript::DocumentReady);
    script.setRunsOnSubFrames(false);
    // The library comes first because the watch script constructs a QWebChannel at once.
    script.setSourceCode(WebChannelLibrary() + QString::fromUtf8(kWatchScript));
    page->scripts().insert(script);
    return bridge;
}

// The answer counts password inputs, not forms: a form with a new and a repeated password gives 2,
// though it is hooked once. The call can be repeated, and has to be for forms added to the
// document later.
QString HookLoginFormsCall() { return QStringLiteral("window.qvLogins ? window.qvLogins.hook() : 0"); }

QString FillLoginFormCall(const TSocialAccount &account)
{
    // Building the argument as JSON leaves the quoting to Qt: a password a"b arrives as "a\"b" and
    // cannot end the string literal early. A locked password is sent as an empty string.
    const QJsonObject login{
        {QStringLiteral("origin"), OriginOf(account.GetURL())},
        {QStringLiteral("userNameField"), account.GetUserNameField()},
        {QStringLiteral("userName"), account.GetUserName()},
        {QStringLiteral("passwordField"), account.GetPasswordField()},
        {QStringLiteral("password"), account.GetPassword()},
    };
    return QStringLiteral("window.qvLogins ? window.qvLogins.fill(%1) : 0")
        .arg(QString::fromUtf8(QJsonDocument(login).toJson(QJsonDocument::Compact)));
}

} // namespace qvSocial
