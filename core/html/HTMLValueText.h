#pragma once
// A title's text or an attribute's value as it stands in a page's source and as a browser shows
// it, for a field that edits it as text. The source is read as pieces: a server page's code and
// own tags ("<?php ... ?>", "<% ... %>", "<c:out ... />") and templates' parts ("{{ i18n "d"
// }}"), shown and written as they stand (FindServerCodeAndTags);
// character references, shown as their characters and written as they were; every other
// character as itself. An edit of the shown text makes the characters it put in typed text,
// which is written escaped: what the user types is text, never code. A piece the edit touched
// in part (a character typed into code, half of a reference's characters deleted) becomes typed
// text as a whole; every piece the edit did not touch keeps its source. A paste of a part of the
// value that was copied from it puts that part's pieces back, and so does a stretch of a value
// the field held (as read, as saved) that the field shows again, however it came back.
// A stray byte of the page (TStrayBytes) is a piece of its own too: shown as U+FFFD, written as
// the byte.

#include "html/HTMLCharset.h"
#include "html/HTMLPageFile.h"

#include <QList>
#include <QString>

#include <utility>

enum class THTMLValuePlace {
    TitleText,      // between "<title>" and "</title>"
    AttributeValue, // inside double quotes
};

class THTMLValueText {
public:
    THTMLValueText() = default;
    // `strays`: the characters that stand for the page's stray bytes in source.
    static THTMLValueText FromSource(const QString &source, THTMLValuePlace place, const TStrayBytes &strays = {});
    static THTMLValueText Typed(const QString &text);

    const QString &Shown() const { return FShown; }
    // The value as a field of lines shows it: each line break ("\r\n", "\r") as "\n", written as
    // it was read.
    THTMLValueText WithLineFeeds() const;

    // The shown text after one contiguous change (a key, a paste, an undo, a cut): what stands
    // between the parts that stayed at its start and its end is typed. A change that could stand
    // at more than one place (a letter typed beside the same letter) stands where the caret
    // puts it: behind the characters put in, or where characters were deleted.
    void Edit(const QString &shown, qsizetype caret = -1);
    // The change that put `pasted`'s shown text in just before the caret, in place of what stood
    // between the parts that stayed: its pieces go in with it. False, changing nothing, for any
    // other change.
    bool Paste(const QString &shown, qsizetype caret, const THTMLValueText &pasted);
    // The shown characters from..to with their pieces; a piece cut there is typed text.
    THTMLValueText Mid(qsizetype from, qsizetype to) const;
    THTMLValueText &operator+=(const THTMLValueText &other);
    // The value as a copy of it gives `text`, which a field may give otherwise than it shows it
    // (a memo's copy gives a no-break space as a blank): a piece whose characters differ is
    // typed text.
    THTMLValueText CopiedAs(const QString &text) const;
    // This value with the stretches of `held` that it shows again, in order, as `held` has them:
    // its typed characters where they match held's text get held's pieces (its own characters,
    // and code, a reference or a line break that stands whole in a matching stretch). A
    // character typed beside such a stretch or into it stays typed.
    THTMLValueText WithStretchesOf(const THTMLValueText &held) const;
    // The value in a page whose stray bytes `strays` stand for: its own stand for the same
    // bytes, and a typed character of theirs is written as a reference.
    THTMLValueText WithStrays(const TStrayBytes &strays) const;
    bool operator==(const THTMLValueText &other) const = default;
    // How many shown characters at its start and at its end `other` holds as this value does,
    // pieces and all, the two not overlapping in either value: `other` is this value with the
    // characters between them replaced by other's (Mid of both at those places cuts no piece
    // that Mid would make typed text).
    std::pair<qsizetype, qsizetype> CommonEdges(const THTMLValueText &other) const;

    // The source to write. Typed text is escaped, and a typed character the page cannot hold is
    // written as a numeric reference; a typed line break ends as `lineBreak`, the page's own.
    // Where a piece kept as written would read otherwise next to what the user changed ("&"
    // before typed "amp;", "<" before typed "?php"), the characters of the source are escaped
    // too, so the value always reads back as shown, with no code but the code it held.
    QString Source(THTMLValuePlace place, const TPageCharacters &characters = {},
                   const QString &lineBreak = QStringLiteral("\n")) const;
    // Whether Source writes the value's pieces as they stand, with nothing escaped: false where
    // the source holds what a field cannot show as it stands (code that never closes), so that
    // any edit would write the rest of it as text.
    bool WritesPiecesAsRead(THTMLValuePlace place) const;

private:
    enum class TKind { Plain, Code, Reference, LineBreak, Stray, Typed };
    struct TPiece {
        TKind Kind;
        QString Shown;
        QString Source; // Code, Reference, LineBreak and Stray only
        bool operator==(const TPiece &other) const = default;
    };
    void Append(TPiece piece);
    void Replace(qsizetype from, qsizetype to, const THTMLValueText &put);
    QString Write(THTMLValuePlace place, const TPageCharacters &characters, bool escapeSource,
                  const QString &lineBreak) const;
    // Whether written, the pieces as they stand, reads back as this value: the same text and
    // code, no code left open, no end of the title.
    bool ReadsBack(const QString &written, THTMLValuePlace place) const;
    QStringList Code() const;

    QList<TPiece> FPieces;
    QString FShown;
    bool FLineFeeds = false; // line breaks shown as "\n" (WithLineFeeds)
    TStrayBytes FStrays;     // of the page the value was read from
};
