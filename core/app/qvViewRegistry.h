#pragma once
// Where feature libraries offer their docked views to the main window. Each library calls
// Register with the window identifiers it builds (kView... below); the main window maps its
// navigation pairs to these identifiers and asks View() for the window, which is created on
// the first request and kept for the rest of the run. An identifier nobody registered gets
// the fallback factory (the main window installs one that says "not available yet").

#include <QList>
#include <QString>

#include <functional>
#include <map>

class TQVCustomForm;

namespace qv {

// Window identifiers of the docked views.
inline constexpr char kViewProjects[] = "Projects";
inline constexpr char kViewTemplates[] = "Templates";
inline constexpr char kViewAnalysis[] = "Analysis";
inline constexpr char kViewOptimization[] = "Optimization";
inline constexpr char kViewRating[] = "Rating";
inline constexpr char kViewAnalyzer[] = "Analyzer";
inline constexpr char kViewKeywordManager[] = "KeywordManager";
inline constexpr char kViewBackLinks[] = "BackLinks";
inline constexpr char kViewRanking[] = "Ranking";
inline constexpr char kViewSiteChecker[] = "SiteChecker";
inline constexpr char kViewWebsiteScanner[] = "WebsiteScanner";
inline constexpr char kViewWebRobot[] = "WebRobotView";
inline constexpr char kViewPageRankCalc[] = "PageRankCalc";
inline constexpr char kViewSiteMap[] = "SiteMap";
inline constexpr char kViewRobotsEditor[] = "RobotsEditor";
inline constexpr char kViewMetaTagGenerator[] = "MetaTagGenerator";
inline constexpr char kViewSubmission[] = "Submission";
inline constexpr char kViewDuplicateFinder[] = "DuplicateFinder";
inline constexpr char kViewSocialBookmarks[] = "SocialBookmarks";
inline constexpr char kViewGeneralReport[] = "GeneralReport";
// The SEO check list: a pane of the projects window, never docked.
inline constexpr char kViewSEOCheckList[] = "SEOCheckList";
// The shared report builder: created at start, never docked, reached by the close chain.
inline constexpr char kViewReports[] = "Reports";

using ViewFactory = std::function<TQVCustomForm *()>;
using FallbackFactory = std::function<TQVCustomForm *(const QString &windowId)>;

class ViewRegistry {
public:
    ViewRegistry() = default;
    ~ViewRegistry();
    ViewRegistry(const ViewRegistry &) = delete;
    ViewRegistry &operator=(const ViewRegistry &) = delete;

    // A later registration of the same identifier replaces the earlier one, as long as
    // the window has not been created yet.
    void Register(const QString &windowId, ViewFactory factory);
    void SetFallback(FallbackFactory factory);
    bool IsRegistered(const QString &windowId) const;

    // The window of the identifier, created on first request; nullptr when neither a
    // factory nor the fallback gives one, and while that window is still being built (a
    // window whose construction asks for itself would otherwise be built without end).
    TQVCustomForm *View(const QString &windowId);
    // The window when it exists already, else nullptr.
    TQVCustomForm *Existing(const QString &windowId) const;
    // Every created window, in creation order.
    QList<TQVCustomForm *> Views() const { return FCreated; }

    // Ends every window (each saves its settings first), newest first.
    void FreeAll();

private:
    std::map<QString, ViewFactory> FFactories;
    FallbackFactory FFallback;
    std::map<QString, TQVCustomForm *> FWindows; // owned
    QList<TQVCustomForm *> FCreated;
    QList<QString> FBuilding;
};

} // namespace qv
