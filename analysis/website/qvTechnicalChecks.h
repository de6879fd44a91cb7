#pragma once
// The checks of group 0x100 "Technical Analysis". From the run's crawl: the pages' HTML
// validation results, broken links, page weight with the embedded files, hreflang links that
// the named page does not return, and pages still served over plain HTTP; each builds one
// finding per page below the check and catches every failure of its own work (the message goes
// to the run's FLastError, the check keeps what it had set). From the site's root: robots.txt
// and the sitemaps it names; these raise, and the run marks the check failed.
//
// Addresses are looked up through the crawl's indexes (the sorted broken list, the engine's
// address index), so a check is linear in pages x links.

#include "shared/qvAnalysisChecks.h"

namespace qvAnalysis {

inline constexpr int kCheckLinks = 0x102;
inline constexpr int kCheckLoadTime = 0x103;
inline constexpr int kCheckRobots = 0x104;
inline constexpr int kCheckSitemapReferences = 0x105;
inline constexpr int kCheckSitemapContents = 0x106;
inline constexpr int kCheckHREFLang = 0x107;
inline constexpr int kCheckHTTPS = 0x108;

void CheckHTMLValidation(TAnalysisRun &run, TsviValueItem &item);
void CheckBrokenLinks(TAnalysisRun &run, TsviValueItem &item);
void CheckLoadTime(TAnalysisRun &run, TsviValueItem &item);
// The site's robots.txt: found (a 2xx answer), free of faulty lines, naming a sitemap; and
// whether every sitemap it names answers. Both raise on failures beyond the site's answers.
void CheckRobots(TAnalysisRun &run, TsviValueItem &item);
void CheckSitemapReferences(TAnalysisRun &run, TsviValueItem &item);
// Downloads the sitemaps the references check listed (into a private temporary folder, gzip
// unpacked) and requests every address they hold.
void CheckSitemapContents(TAnalysisRun &run, TsviValueItem &item);
void CheckHREFLangs(TAnalysisRun &run, TsviValueItem &item);
void CheckHTTPSUse(TAnalysisRun &run, TsviValueItem &item);

// Adds the technical checks above to the table.
void AddTechnicalChecks(TAnalysisCheckTable &table);

} // namespace qvAnalysis
