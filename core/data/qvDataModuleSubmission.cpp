// Submission state from the engine table: the project's engine submission list and the
// submission part of the website analysis.

#include "data/qvDataModule.h"
#include "data/qvSubmissionState.h"

#include "model/qvClassesAnalysis.h"
#include "model/qvClassesCollections.h"
#include "model/qvClassesProject.h"
#include "model/qvClassesTypes.h"
#include "data/qvSharedTexts.h"
#include "data/qvTextTable.h"

#include <QLocale>
#include <QLoggingCategory>

#include <cmath>

// Declared outside the namespace, as the category is defined at global scope in qvDataModule.cpp;
// inside qv this would declare a different function that is defined nowhere.
Q_DECLARE_LOGGING_CATEGORY(lcDataModule)

namespace qv {
namespace {

constexpr int kResubmitDays = 30;
// A dynamic property, so it is never streamed with the project.
constexpr char kNewEngineProperty[] = "qvNewEngine";

QString ModuleText(const char *key)
{
    return TextTable::Text(QStringLiteral("qvDataModule"), QString::fromLatin1(key));
}

// Whole days since a submission day number; "never" (0) gives far more than 30.
qint64 DaysSince(double lastSubmitted)
{
    // Rounded down, so a day counts once it is complete: 45010.25 minus 44980.5 is 29.75 and gives
    // 29.
    return qint64(std::floor(NowAsDayNumber() - lastSubmitted));
}

// "12;3;" holds 3 but not 2: identifiers are compared whole.
bool HoldsIdentifier(const QString &identifiers, int id)
{
    // SkipEmptyParts drops the empty piece after the closing semicolon.
    return identifiers.split(QLatin1Char(';'), Qt::SkipEmptyParts).contains(QString::number(id));
}

// Identifiers ("12;3;") and translated names of the current engine's accepted rows.
void AcceptedRows(TClientDataSet &detail, const QString &idField, const std::function<QString(int)> &nameOf,
                  QString &identifiers, QStringList &names)
{
    // The outputs are emptied first because identifiers is a field of an item that may still hold
    // the rows of an earlier call.
    identifiers.clear();
    names.clear();
    // Nothing is filtered here: the caller must have cdSearchEngine on the wanted engine, and the
    // detail table must follow that row.
    for (detail.First(); !detail.Eof(); detail.Next()) {
        const int id = detail.FieldInt(idField);
        identifiers += QString::number(id) + QLatin1Char(';');
        names << nameOf(id);
    }
}

} // namespace

void MarkNewSubmissionEngine(TEngineSubmissionItem *item) { item->setProperty(kNewEngineProperty, true); }

// An item that was never marked lacks the property; the invalid value then converts to false.
bool IsNewSubmissionEngine(const TEngineSubmissionItem *item) { return item->property(kNewEngineProperty).toBool(); }

// Runs in two passes: the first walks the engine table and updates or adds an item for each row,
// the second deals with the items that no row claimed.
void TDM::LoadEnginesToSubmission(TQVProject *project, TEngineSubmissionItems *items)
{
    try {
        cdDBStatus.Open();
        cdSearchEngine.Open();
        // Every item starts as not found, so engines removed from the table go on each call.
        for (TEngineSubmissionItem *item : *items)
            item->isFound = false;
        for (cdSearchEngine.First(); !cdSearchEngine.Eof(); cdSearchEngine.Next()) {
            const int id = cdSearchEngine.FieldInt(QStringLiteral("ID"));
            TEngineSubmissionItem *item = items->FindItem(id);
            if (!item) {
                item = items->Add();
                item->SetID(id);
                // Marked only when created here, so items already in the list are not reported as
                // new.
                MarkNewSubmissionEngine(item);
            }
            item->Name = cdSearchEngine.FieldText(QStringLiteral("Name"));
            // The column says "manual" and the field says "automatic", hence the negation.
            item->IsAutomatic = !cdSearchEngine.Field(QStringLiteral("SubManual")).toBool();
            item->ImageIndex = cdSearchEngine.FieldInt(QStringLiteral("Logo_ID"));
            item->CountryID = cdSearchEngine.FieldInt(QStringLiteral("Country_ID"));
            item->CountryName = IDToCountryName(item->CountryID);
            item->LanguageID = cdSearchEngine.FieldInt(QStringLiteral("Language_ID"));
            item->LanguageName = IDToLanguageName(item->LanguageID);
            item->Importance = cdSearchEngine.FieldInt(QStringLiteral("Importance_ID"));
            // PageRank receives the SubMinDay column; code reading the item must not expect a
            // ranking figure from this assignment.
            item->PageRank = cdSearchEngine.FieldInt(QStringLiteral("SubMinDay"));
            item->ManualURL = cdSearchEngine.FieldText(QStringLiteral("SubManualURL"));
            item->URL = cdSearchEngine.FieldText(QStringLiteral("URL"));
            item->SearchEngineStatusID = cdSearchEngine.FieldInt(QStringLiteral("Status_ID"));
            item->SearchEngineStatusName = cdDBStatus.Lookup(QStringLiteral("ID"), item->SearchEngineStatusID, QStringLiteral("Name")).toString();
            // This is the item's own flag, set to spare it from the second pass. The bare isFound
            // further down is a different thing, a value of the index status.
            item->isFound = true;
            // An engine that returns to the table brings its hidden item back into the views.
            item->Removed = false;

            QStringList languageNames, countryNames;
            AcceptedRows(cdAcceptedLanguages, QStringLiteral("Language_ID"), [this](int id) { return IDToLanguageName(id); },
                         item->Languages, languageNames);
            AcceptedRows(cdAcceptedCountries, QStringLiteral("Country_ID"), [this](int id) { return IDToCountryName(id); },
                         item->Countries, countryNames);
            // Rebuilt from nothing on each call, as the parts below are appended. With both lists
            // filled the text reads like "IDS_105 English, German; IDS_106 Austria", with the two
            // keys replaced by their translations.
            item->Restrictions.clear();
            if (!languageNames.isEmpty())
                item->Restrictions = ModuleText("IDS_105") + QLatin1Char(' ') + languageNames.join(QStringLiteral(", "));
            if (!countryNames.isEmpty()) {
                if (!item->Restrictions.isEmpty())
                    item->Restrictions += QStringLiteral("; ");
                item->Restrictions += ModuleText("IDS_106") + QLatin1Char(' ') + countryNames.join(QStringLiteral(", "));
            }

            // A site already found in an engine keeps that status whatever the engine accepts. For
            // the others an empty list means no restriction, and a mismatch in either language or
            // country is enough for "not recommended".
            if (item->GetIndexStatus() != isFound) {
                if (!item->Languages.isEmpty() && !HoldsIdentifier(item->Languages, project->GetLanguage()))
                    item->SetIndexStatus(isNotRecommended);
                else if (!item->Countries.isEmpty() && !HoldsIdentifier(item->Countries, project->GetCountry()))
                    item->SetIndexStatus(isNotRecommended);
            }
            const TIndexStatus status = item->GetIndexStatus();
            // Replaces the earlier selection on every load. An engine last tried 31 days ago is
            // selected, one tried 30 days ago is not, and a never tried one is, because day 0 lies
            // far back.
            item->SetSelected((status == isUnknown || status == isNotFound) && DaysSince(item->GetLastSubmitted()) > kResubmitDays);
        }
        cdSearchEngine.First();
        // A tried engine keeps its record for the reports (under the name it was stored with);
        // the views leave it out.
        for (int i = items->Count() - 1; i >= 0; --i) {
            // The loop runs from the end, so Delete(i) shifts only items that have already been
            // handled.
            TEngineSubmissionItem *item = items->GetItem(i);
            if (item->isFound)
                continue;
            if (item->WasTried())
                item->Removed = true;
            else
                items->Delete(i);
        }
    } catch (const EDataSetError &e) {
        // An error in the table walk also skips the second pass. Items not reached yet still carry
        // isFound = false then, and must not be deleted for that reason.
        qCWarning(lcDataModule).noquote() << e.Message();
    }
    items->Loaded = true;
}

void EvaluateEngineSubmission(TsviValueItem *item, const TEngineSubmissionItem *engine)
{
    const double last = engine->GetLastSubmitted();
    const qint64 days = DaysSince(last);
    // The lower bound on last keeps "never submitted" from counting as recent.
    const bool recent = last >= 1 && days < kResubmitDays;
    const QString submittedText = last > 1
        ? FormatText(strsLastSubmitted, {QLocale().toString(DayNumberToDateTime(last).date(), QLocale::ShortFormat)})
        : strsNeverSubmitted;
    // Shows the days left to wait: after 10 days the text says 20, and from day 30 on it says to
    // submit now.
    const QString resubmitText = days < kResubmitDays ? FormatText(ssResubmit, {QString::number(kResubmitDays - days)}) : ssSubmitNow;
    const auto set = [item](int value, TOptimizationStatus status, const QString &data, const QString &recommendation) {
        item->SetValue(value);
        item->SetOptimizationStatus(status);
        item->SetData(data);
        item->SetRecommendation(recommendation);
    };
    switch (engine->GetIndexStatus()) {
    case isFound: set(100, osOptimized, strsWebsiteIndexed, ssNoAction); break;
    // A recent submission has not had time to show up, so the status is not held against the site
    // although the value stays 0.
    case isNotFound: set(0, recent ? osOptimized : osNotoptimized, strsCouldNotDetect, resubmitText); break;
    case isNotRecommended: set(100, osExcluded, submittedText, ssNoSubmission); break;
    case isUnknown: set(50, recent ? osOptimized : osUnknown, submittedText, resubmitText); break;
    }
    item->SetReady(engine->GetRankReady());
    // Read back after SetReady, so the visible status follows the engine's ready flag.
    item->SetStatus(item->GetReady() ? visCompleted : visPending);
}

void TDM::UpdateSubmissionStatus(TsviValueItem *item)
{
    int good = 0, bad = 0;
    for (TsviValueItem *sub : *item->GetSubItems()) {
        // Sub-items without an engine are not evaluated but still counted, with the status they
        // already have.
        if (sub->EngineData)
            EvaluateEngineSubmission(sub, sub->EngineData);
        // Unknown falls on the bad side here, unlike in GetPNGStatus, where it has a picture of
        // its own.
        const TOptimizationStatus status = sub->GetOptimizationStatus();
        (status == osOptimized || status == osExcluded ? good : bad) += 1;
    }
    // A whole percentage, rounded down: 2 good and 1 bad give 200 / 3 = 66. The test avoids
    // dividing by zero when there are no sub-items.
    item->SetValue(good + bad > 0 ? good * 100 / (good + bad) : 0);
    item->SetData(FormatText(ModuleText("IDS_44"), {QString::number(good)}));
    item->SetRecommendation(bad == 0 ? ModuleText("IDS_46") : FormatText(ModuleText("IDS_45"), {QString::number(bad)}));
}

} // namespace qv
