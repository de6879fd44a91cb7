#pragma once
// A fake submission server on 127.0.0.1 and an engine table that points at it, written into a
// database folder for the data module. The server answers "/get" and "/post" with 200,
// "/forbidden" with 403, "/error" with 500 and "/never" not at all (until the fixture ends);
// every answer names its path in its body ("reply-get" ...). The engines send the fields url
// (2), email (13), title (1) and city (20).

#include "FakeHttpServer.h"
#include "HeldClosedPort.h"

#include "data/qvLookupTables.h"

#include <QDir>
#include <QMap>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace qv::test {

struct SubmissionEngine {
    int id;
    QString name;
    QString method;
    QString url;            // the submission address
    int status = 0;         // Status_ID
    bool manual = false;
    QString languages;      // accepted language IDs, "11;12"
};

class FakeSubmissionServer {
public:
    FakeSubmissionServer()
    {
        httplib::Server &s = http.server();
        const auto reply = [this](const char *name, int status) {
            return [this, name, status](const httplib::Request &req, httplib::Response &res) {
                Notify(req.path);
                res.status = status;
                res.set_content(std::string("<html><body><p>reply-") + name + "</p></body></html>", "text/html");
            };
        };
        struct Route {
            const char *path, *name;
            int status;
        };
        const Route routes[] = {{"/get", "get", 200}, {"/post", "post", 200}, {"/forbidden", "forbidden", 403},
                                {"/error", "error", 500}};
        for (const Route &route : routes) {
            s.Get(route.path, reply(route.name, route.status));
            s.Post(route.path, reply(route.name, route.status));
        }
        const auto never = [this](const httplib::Request &req, httplib::Response &res) {
            Notify(req.path);
            for (int i = 0; i < 4800 && !released; ++i) // two minutes at most
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
            res.set_content("<html><body>late</body></html>", "text/html");
        };
        s.Get("/never", never);
        s.Post("/never", never);
    }
    ~FakeSubmissionServer()
    {
        released = true;
        http.Stop();
    }
    void Start() { http.Start(); }
    // Asked on the server's thread as each request arrives.
    void SetOnRequest(std::function<void(const std::string &path)> hook)
    {
        std::lock_guard lock(mutex);
        onRequest = std::move(hook);
    }
    // An address on which nothing listens while the server lives.
    QString ClosedPortURL() const { return QStringLiteral("http://127.0.0.1:%1/closed").arg(closedPort.port); }

    FakeHttpServer http;
    std::atomic<bool> released{false};

private:
    HeldClosedPort closedPort;

    void Notify(const std::string &path)
    {
        std::function<void(const std::string &)> hook;
        {
            std::lock_guard lock(mutex);
            hook = onRequest;
        }
        if (hook)
            hook(path);
    }
    std::mutex mutex;
    std::function<void(const std::string &)> onRequest;
};

// Writes "SearchEngine.cds", "AcceptedFields.cds", "RefFields.cds" and "AcceptedLanguages.cds"
// with these engines into `folder`; the other tables come from the program's "DB" folder.
inline void WriteSubmissionTables(const QString &folder, const QList<SubmissionEngine> &engines)
{
    QDir().mkpath(folder);
    TLookupTables tables;
    for (TClientDataSet *table : {&tables.cdSearchEngine, &tables.cdAcceptedFields, &tables.cdRefFields,
                                  &tables.cdAcceptedLanguages})
        table->CreateDataSet();
    int refID = 0;
    for (const char *name : {"url", "email", "title", "city"}) {
        tables.cdRefFields.Append();
        tables.cdRefFields.SetField("ID", ++refID);
        tables.cdRefFields.SetField("Name", QString::fromLatin1(name));
        tables.cdRefFields.Post();
    }
    for (const SubmissionEngine &e : engines) {
        TClientDataSet &t = tables.cdSearchEngine;
        t.Append();
        const std::pair<const char *, QVariant> values[] = {
            {"ID", e.id}, {"Name", e.name}, {"Country_ID", 840}, {"Language_ID", 38}, {"EngineType_ID", 1},
            {"URL", e.url}, {"EncodeURL", false}, {"SubManual", e.manual}, {"SubURL", e.url},
            {"SubMethod", e.method}, {"SubAdditParams", QStringLiteral("x=1")}, {"Importance_ID", 1},
            {"Status_ID", e.status}, {"SubMinDay", 5},
        };
        for (const auto &value : values)
            t.SetField(QString::fromLatin1(value.first), value.second);
        t.Post();
        int ref = 0;
        for (int field : {2, 13, 1, 20}) {
            tables.cdAcceptedFields.Append();
            tables.cdAcceptedFields.SetField("Engine_ID", e.id);
            tables.cdAcceptedFields.SetField("Field_ID", field);
            tables.cdAcceptedFields.SetField("RefField_ID", ++ref);
            tables.cdAcceptedFields.Post();
        }
        for (const QString &language : e.languages.split(';', Qt::SkipEmptyParts)) {
            tables.cdAcceptedLanguages.Append();
            tables.cdAcceptedLanguages.SetField("Engine_ID", e.id);
            tables.cdAcceptedLanguages.SetField("Language_ID", language.toInt());
            tables.cdAcceptedLanguages.SetField("Name", language);
            tables.cdAcceptedLanguages.SetField("Value", language);
            tables.cdAcceptedLanguages.Post();
        }
    }
    for (TClientDataSet *table : {&tables.cdSearchEngine, &tables.cdAcceptedFields, &tables.cdRefFields,
                                  &tables.cdAcceptedLanguages})
        table->SaveToFile(QDir(folder).filePath(TLookupTables::FileNameOf(*table)));
}

// The form data of a request body as name → value, decoded.
inline QMap<QString, QString> ParseForm(const std::string &body)
{
    QMap<QString, QString> form;
    for (const QByteArray &pair : QByteArray::fromStdString(body).split('&')) {
        const qsizetype eq = pair.indexOf('=');
        const auto decode = [](QByteArray text) { return QUrl::fromPercentEncoding(text.replace('+', ' ')); };
        form.insert(decode(pair.left(eq)), decode(pair.mid(eq + 1)));
    }
    return form;
}

} // namespace qv::test
