#include "qvSubmissionRun.h"

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "app/qvRunMode.h"
#include "app/qvUtilsSystem.h"
#include "browser/WebBrowser2.h"
#include "data/qvDataModule.h"
#include "model/qvClassesCollections.h"
#include "model/qvClassesProject.h"
#include "model/qvClassesTemplates.h"
#include "web/qvWebSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSaveFile>
#include <QTimer>

#include <stdexcept>

namespace qvSubmission {

namespace {

constexpr int kWaitStepMs = 50;
constexpr int kNoAnswer = -1;

class ETimeout : public std::runtime_error {
public:
    ETimeout() : std::runtime_error("Timeout") {}
};

// The document in UTF-8, cut at the largest page the program reads: a reply page of any size
// would otherwise fill the disk. A character the cut would split is left out whole.
QByteArray ReplyFileBytes(const QString &html)
{
    const qint64 maxBytes = MaxPageBytes();
    // Every UTF-16 unit takes at least a byte, so the units after the first maxBytes fall past
    // the cut. One more is taken so that a pair begun before the cut is encoded whole (half a
    // pair would become a "?") and then left out by the cut.
    QByteArray bytes = QStringView(html).left(maxBytes + 1).toUtf8();
    if (bytes.size() > maxBytes) {
        qsizetype end = maxBytes;
        while (end > 0 && (uchar(bytes[end]) & 0xC0) == 0x80) // inside a character
            --end;
        bytes.truncate(end);
    }
    return bytes;
}

void WriteReplyFile(const QString &fileName, const QString &html)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(ReplyFileBytes(html)) < 0 || !file.commit())
        throw std::runtime_error(QStringLiteral("%1: %2").arg(fileName, file.errorString()).toStdString());
}

} // namespace

bool TSubmissionRun::ReadDetailEngine(int AEngineID, TDetailEngine &AEngine, QString &AName)
{
    if (!qv::DM)
        return false;
    qv::TClientDataSet &engines = qv::DM->cdSearchEngine;
    engines.Open();
    if (!engines.Locate(QStringLiteral("ID"), AEngineID))
        return false;
    AName = engines.FieldText(QStringLiteral("Name"));
    AEngine = {};
    AEngine.Method = engines.FieldText(QStringLiteral("SubMethod"));
    AEngine.Action = engines.FieldText(QStringLiteral("SubURL"));
    AEngine.Parameter1 = engines.FieldText(QStringLiteral("SubAdditParams"));
    qv::TClientDataSet &accepted = qv::DM->cdAcceptedFields;
    qv::TClientDataSet &refFields = qv::DM->cdRefFields;
    accepted.Open();
    refFields.Open();
    accepted.Refresh();
    for (accepted.First(); !accepted.Eof(); accepted.Next()) {
        const QVariant name = refFields.Lookup(QStringLiteral("ID"), accepted.FieldInt(QStringLiteral("RefField_ID")),
                                               QStringLiteral("Name"));
        if (name.isNull())
            continue; // a reference field the table does not hold gives nothing
        AEngine.EngineFields << name.toString();
        AEngine.FieldsID << accepted.FieldInt(QStringLiteral("Field_ID"));
    }
    return true;
}

void TSubmissionRun::WaitStep(bool AWaitForEvents)
{
    QCoreApplication::processEvents();
    if (AWaitForEvents) {
        QEventLoop wait;
        QTimer::singleShot(kWaitStepMs, &wait, &QEventLoop::quit);
        wait.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents();
    }
    if (FAborted || QCoreApplication::closingDown())
        throw qv::EAbort();
}

int TSubmissionRun::Submit(const TSubmitRequest &ARequest)
{
    try {
        if (ARequest.Post)
            FBrowser->Navigate(ARequest.Url, ARequest.Body, ARequest.Headers);
        else
            FBrowser->Navigate(ARequest.Url);
        QElapsedTimer clock;
        clock.start();
        while (FBrowser->ReadyState() < READYSTATE_COMPLETE) {
            WaitStep();
            if (clock.elapsed() > qint64(g_Timeout) * 1000) {
                if (FBrowser->ReadyState() >= READYSTATE_INTERACTIVE)
                    return 200; // the page stands; only its last parts are missing
                throw ETimeout();
            }
        }
        const int status = FBrowser->HttpStatus();
        return status > 0 ? status : kNoAnswer;
    } catch (const qv::EAbort &) {
        FBrowser->Stop();
        throw; // Cancel is no answer of the engine's
    } catch (const std::exception &) {
        FBrowser->Stop();
        return kNoAnswer;
    }
}

bool TSubmissionRun::Run(TQVProject &AProject, const TSubmissionTemplateItem *ATemplate,
                         const QList<TEngineSubmissionItem *> &ACheckedNodes, const QString &AReplyFolder,
                         const TSubmissionHooks &AHooks)
{
    if (FRunning)
        return false;
    FRunning = true;
    FAborted = false;
    FSent = FFailed = 0;
    FFailures.clear();
    FBrowser->SetUserAgent(g_UserAgent.isEmpty() ? TWebBrowser2::DefaultUserAgent() : g_UserAgent);
    FBrowser->resize(1200, 800);
    if (ATemplate)
        AProject.SetSubmissionTemplate(ATemplate->GetName());
    QDir().mkpath(AReplyFolder);
    int position = 0;
    TEngineSubmissionItem *sending = nullptr; // the engine whose request is under way
    try {
        for (TEngineSubmissionItem *item : ACheckedNodes) {
            WaitStep(false);
            if (AHooks.Progress)
                AHooks.Progress(++position);
            if (!item || item->SearchEngineIsDeactivated())
                continue;
            TDetailEngine engine;
            QString name;
            if (!ReadDetailEngine(item->GetID(), engine, name))
                continue;
            if (AHooks.EngineStarted)
                AHooks.EngineStarted(name);
            QByteArray data;
            BuildRequestData(engine, [&AProject, ATemplate](int field) { return GetFieldValue(field, AProject, ATemplate); },
                             data);
            sending = item;
            const int code = Submit(BuildSubmitRequest(engine, data));
            sending = nullptr;
            ++FSent;
            item->SetStatusCode(code);
            if (IsSubmissionAccepted(code)) {
                item->SetLastSubmitted(::NowAsDayNumber());
                item->SetStatus(tsCompleted);
            } else {
                item->SetStatus(tsFailed);
                ++FFailed;
                FFailures << QStringLiteral("%1: %2").arg(name).arg(code);
            }
            if (AHooks.ItemChanged)
                AHooks.ItemChanged(item);
            WaitStep(false);
            if (code != kNoAnswer)
                WriteReplyFile(QDir(AReplyFolder).filePath(QStringLiteral("sr_%1.html").arg(item->GetID())),
                               FBrowser->DocumentHTML());
        }
    } catch (const qv::EAbort &) {
        if (sending) {
            // Stopped by the user, not refused: reported as cancelled, not as a failure.
            sending->SetStatusCode(kNoAnswer);
            sending->SetStatus(tsAborted);
            if (AHooks.ItemChanged)
                AHooks.ItemChanged(sending);
        }
        FRunning = false;
        return false;
    } catch (...) {
        FRunning = false;
        throw;
    }
    FRunning = false;
    qv::PlayEventSound(qv::seSubmissionComplete);
    AProject.SetModified(true);
    if (!AProject.GetFileName().isEmpty())
        AProject.SaveToFile(AProject.GetFileName());
    return true;
}

} // namespace qvSubmission
