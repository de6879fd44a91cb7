#pragma once
// Where the tools keep local copies of a site's files (the analysed start page, its style
// sheets, a page opened for editing): below a folder of the project's data folder, at the
// address's path. The address comes from the site, so its path is decoded, cut at its
// parameters, normalised and checked before it becomes a file name: it never leaves the folder
// and never names one of the files the program keeps in that folder itself.

#include <QString>

// The local copy of the address's file below `folder`: the decoded path of the address (a
// folder address gets `defaultPage`, else "index.html"), cut at the first "?", "#" or "&", "\"
// read as "/". Empty when the path climbs out of the folder, holds a control character, or
// its first part is a file of the program's own (IsProgramDataFileName).
QString SiteCopyPath(const QString &folder, const QString &url, const QString &defaultPage);

// The files the analyses keep beside the copies (letter case ignored): "technical.dat",
// "ranking.cds" and "analysis.dat" with their kept-aside copies, "top100.txt", the competitor copies
// "top_<n>.*", snapshots "*.adb", the temporary files of saves "*.temp", and the dated reports
// "analysis_<n>.*" and "seo_<n>.*".
bool IsProgramDataFileName(const QString &fileName);
