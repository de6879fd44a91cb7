#pragma once
// The HTML description of one analysis item that the complete analysis report inserts for
// every check: description with the status picture, importance and, once the check ran, its
// findings, value and recommendation with links into the maker's online knowledge base, and
// the values of the top-ranked competitor pages. Every text that comes from a page or a
// service answer (findings, addresses) is encoded, so the report shows it as text.

#include <QString>

class TQVProject;
class TsviValueItem;

namespace qvAnalysis {

// The knowledge base page of an identifier, with the letter of a recommendation case (1 = a,
// 2 = b, ...; 0 for the page of the check itself); empty when the knowledge base of the
// language (2 German, any other the international one) has no such page.
QString KnowledgeBaseLink(int id, int recCase, int language);

// The description for the project's report settings (links, competitors) in a language; with
// no project the stand-in without keywords and without competitors.
QString ItemAnalysisHTML(const TsviValueItem &item, const TQVProject *project, int language);

} // namespace qvAnalysis
