#pragma once
// Enumerations of the project model. Files store them by ordinal (stream) or identifier (XML),
// so member order is part of the file formats: append only.

#include <QObject>

namespace QvModel {
Q_NAMESPACE

enum TLocationType { tlLocal, tlFTP, tlSFTP };
Q_ENUM_NS(TLocationType)

enum TReportCSSType { rcssCustom, rcssBlue, rcssRed, rcssSilver };
Q_ENUM_NS(TReportCSSType)

enum TCompetitorMode { cmAuto, cmManual, cmNone };
Q_ENUM_NS(TCompetitorMode)

// Whether a search engine lists the site.
enum TIndexStatus { isUnknown, isFound, isNotFound, isNotRecommended };
Q_ENUM_NS(TIndexStatus)

enum TsviValueItemStatus { visPending, visActive, visCompleted, visAborted, visFailed };
Q_ENUM_NS(TsviValueItemStatus)

enum TOptimizationStatus { osUnknown, osOptimized, osNotoptimized, osExcluded };
Q_ENUM_NS(TOptimizationStatus)

} // namespace QvModel

using QvModel::TLocationType;
using QvModel::TReportCSSType;
using QvModel::TCompetitorMode;
using QvModel::TIndexStatus;
using QvModel::TsviValueItemStatus;
using QvModel::TOptimizationStatus;
using enum QvModel::TLocationType;
using enum QvModel::TReportCSSType;
using enum QvModel::TCompetitorMode;
using enum QvModel::TIndexStatus;
using enum QvModel::TsviValueItemStatus;
using enum QvModel::TOptimizationStatus;

// Now as a day number: days since 1899-12-30 in local time, the time as the fraction.
double NowAsDayNumber();

// Equal texts when ASCII letters are compared without regard to case; other letters must match
// exactly (names of templates, engines and addresses compare this way).
bool SameTextAscii(const QString &a, const QString &b);
