#include "qvStatusImages.h"

#include <array>

namespace qv {

namespace {

// Resource names in index order.
constexpr std::array<const char *, kStatusImageCount> kFiles = {
    "failed", "running", "completed", "error", "warning", "ok",
    "pending", "excluded", "less-important", "important", "very-important",
};

} // namespace

QIcon StatusIcon(int AIndex)
{
    if (AIndex < 0 || AIndex >= kStatusImageCount)
        return QIcon();
    // Built once: list views ask for the same picture for every row they paint.
    static const std::array<QIcon, kStatusImageCount> icons = [] {
        std::array<QIcon, kStatusImageCount> made;
        for (int i = 0; i < kStatusImageCount; ++i)
            made[i] = QIcon(QStringLiteral(":/images/status/%1.svg").arg(QLatin1String(kFiles[i])));
        return made;
    }();
    return icons[AIndex];
}

int ImportanceImage(int AImportance)
{
    return AImportance >= 0 && AImportance <= 2 ? kImgLessImportant + AImportance : -1;
}

TStatusImage RatingImage(int AValue)
{
    if (AValue >= 75)
        return kImgOK;
    return AValue >= 25 ? kImgWarning : kImgError;
}

TStatusImage OptimizationStatusImage(TOptimizationStatus AStatus)
{
    switch (AStatus) {
    case osUnknown: return kImgWarning;
    case osOptimized: return kImgOK;
    case osNotoptimized: return kImgError;
    case osExcluded: return kImgExcluded;
    }
    return kImgWarning;  // a value read from a file outside the four
}

int CheckStatusImage(TsviValueItemStatus AStatus)
{
    switch (AStatus) {
    case visPending: return -1;
    case visActive: return kImgRunning;
    case visCompleted: return kImgCompleted;
    case visAborted:
    case visFailed: return kImgFailed;
    }
    return -1;
}

} // namespace qv
