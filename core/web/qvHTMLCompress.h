#pragma once
// HTML compaction for the page cache and the code shrinker: shorter tags, fewer line
// breaks and blanks. Tags with attributes are left alone.

#include <QByteArray>
#include <QString>

struct TCompressOptions {
    bool ShortTags = true;        // strong, em, strike to b, i, s
    bool WhiteSpace = true;       // tabs, runs of blanks, blanks between block tags
    bool DoubleLineBreaks = true; // doubled line breaks to one
    bool AllLineBreaks = true;    // every line break removed
    bool BlockQuotes = true;      // blockquote to ul
};

// The switches CompressHTML uses; set before a crawl starts, read by its workers.
extern TCompressOptions g_CompressOptions;

// Sets g_CompressOptions from an option text of "0" and "1": position 0 short tags, 3 white
// space, 4 doubled line breaks, 5 all line breaks, 7 block quotes (missing positions: on).
void SetCompressOptions(const QString &ShrinkOptions);

QString CompressHTML(const QString &HTML);
QString CompressHTML(const QString &HTML, const TCompressOptions &Options);

// Compacts a page as it came from the server, read in Charset (DetectHTMLCharset's name): every
// byte that no replacement touches is kept, so the page keeps its encoding (UTF-8 text and any
// other whose markup is ASCII). A UTF-16 page is compacted as its characters and written back in
// its UTF-16, its byte order mark kept; one that is no UTF-16 throughout stays as it is. Uses
// g_CompressOptions.
QByteArray CompressHTMLBytes(const QByteArray &Page, const QByteArray &Charset = {});
QByteArray CompressHTMLBytes(const QByteArray &Page, const TCompressOptions &Options, const QByteArray &Charset = {});
