/*
 * Splits the source of a title or an attribute value into pieces, lets the shown text change, and
 * joins the pieces into source again. Edit and Paste work out which shown characters changed and
 * hand that range to Replace, which rebuilds the list of pieces. Pieces go in through Append,
 * which keeps FShown equal to the pieces' shown texts joined in order; the other methods find a
 * piece's place by adding up those lengths. Source writes the pieces, reads the result back
 * through FromSource, and escapes more when the text or the code comes back different.
 */
#include "html/HTMLValueText.h"

#include "html/HTMLCommonRuns.h"
#include "html/HTMLEntities.h"
#include "html/HTMLServerCode.h"
#include "html/htmlmisc.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

QString Escaped(const QString &text, THTMLValuePlace place)
{
    return place == THTMLValuePlace::AttributeValue ? HTMLEscapeAttribute(text) : HTMLEscape(text);
}

} // namespace

// Walks the source once, with `next` pointing at the first span of code not yet passed, so the
// spans must come in source order. Plain characters are appended one by one and Append joins them
// into one piece.
THTMLValueText THTMLValueText::FromSource(const QString &source, THTMLValuePlace place, const TStrayBytes &strays)
{
    THTMLValueText value;
    value.FStrays = strays;
    const QList<TServerCodeSpan> code = FindServerCodeAndTags(source);
    qsizetype next = 0; // the next span of code
    for (qsizetype at = 0; at < source.size();) {
        // With no span left this is the source's end, which `at` never equals inside the loop, so
        // code[next] is read only while there is one.
        const qsizetype codeFrom = next < code.size() ? code[next].From : source.size();
        if (at == codeFrom) {
            const QString written = source.mid(code[next].From, code[next].To - code[next].From);
            value.Append({TKind::Code, strays.Shown(written), written});
            at = code[next++].To;
            continue;
        }
        if (source[at] == u'&') {
            const TCharacterReference reference =
                ReadCharacterReference(source, at, place == THTMLValuePlace::AttributeValue);
            // A reference that would reach into a span of code is not taken as one: its "&"
            // becomes plain text and the code keeps its own piece.
            if (reference.Length > 0 && at + reference.Length <= codeFrom) {
                value.Append({TKind::Reference, reference.Text, source.mid(at, reference.Length)});
                at += reference.Length;
                continue;
            }
        }
        if (strays.Holds(source[at]))
            value.Append({TKind::Stray, QString(QChar::ReplacementCharacter), QString(source[at])});
        else
            value.Append({TKind::Plain, QString(source[at]), {}});
        ++at;
    }
    return value;
}

// Code keeps its source untouched and changes only in what it shows. A "\n" that stands alone
// needs no piece of its own, as it is shown and written alike, and stays in the plain text around
// it.
THTMLValueText THTMLValueText::WithLineFeeds() const
{
    THTMLValueText value;
    value.FLineFeeds = true;
    value.FStrays = FStrays;
    // "\r\n" has to go first: were each "\r" replaced before it, one line break would show as two.
    const auto lineFeeds = [](QString text) {
        return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    };
    for (const TPiece &piece : FPieces) {
        if (piece.Kind == TKind::Code) {
            value.Append({TKind::Code, lineFeeds(piece.Shown), piece.Source});
            continue;
        }
        if (piece.Kind != TKind::Plain) {
            value.Append(piece);
            continue;
        }
        // Each line break of the source's own text is a piece of its own.
        const QString &text = piece.Shown;
        qsizetype from = 0;
        for (qsizetype at = 0; at < text.size(); ++at) {
            if (text[at] != u'\r')
                continue;
            // For "a\r\nb" the break is found at 1 with length 2: "a" is appended, then the break
            // with "\r\n" as its source, and `from` moves to 3, where "b" begins.
            const qsizetype length = at + 1 < text.size() && text[at + 1] == u'\n' ? 2 : 1;
            value.Append({TKind::Plain, text.mid(from, at - from), {}});
            value.Append({TKind::LineBreak, QStringLiteral("\n"), text.mid(at, length)});
            at += length - 1;
            from = at + 1;
        }
        value.Append({TKind::Plain, text.mid(from), {}});
    }
    return value;
}

THTMLValueText THTMLValueText::Typed(const QString &text)
{
    THTMLValueText value;
    value.Append({TKind::Typed, text, {}});
    return value;
}

// Plain and typed text join a last piece of the same kind, so two such pieces never stand side by
// side; WithStretchesOf relies on that. Two references or two spans of code stay apart, so that a
// change to one leaves the other's source alone. A piece that shows nothing is dropped, which lets
// callers pass empty remainders.
void THTMLValueText::Append(TPiece piece)
{
    if (piece.Shown.isEmpty())
        return;
    FShown += piece.Shown;
    const bool joins = piece.Kind == TKind::Plain || piece.Kind == TKind::Typed;
    if (joins && !FPieces.isEmpty() && FPieces.last().Kind == piece.Kind)
        FPieces.last().Shown += piece.Shown;
    else
        FPieces.append(std::move(piece));
}

// Takes the longest common start, then the longest common end of what is left, and makes
// everything between them typed. Without a caret (-1) a change that fits several places stands at
// the last of them.
void THTMLValueText::Edit(const QString &shown, qsizetype caret)
{
    // This is a reference to FShown, which Replace clears and builds anew, so everything needed
    // from the old text is worked out before that call.
    const QString &old = FShown;
    if (old == shown)
        return;
    qsizetype from = CommonStart(old, shown);
    // A character beyond U+FFFF is two units: a change of its second one changes it whole.
    if (from > 0 && old[from - 1].isHighSurrogate())
        --from;
    const qsizetype shorter = std::min(old.size(), shown.size());
    // The limit keeps the end from counting characters already in the start: for "aa" changed to
    // "aaa" the start takes 2 and leaves 0 for the end, so one "a" went in at 2.
    qsizetype end = CommonEnd(old, shown, shorter - from);
    if (end > 0 && old[old.size() - end].isLowSurrogate())
        --end;
    qsizetype oldTo = old.size() - end;
    qsizetype newTo = shown.size() - end;
    // Only a change that puts in or takes out characters alone can stand at more than one place:
    // anywhere the same characters repeat before it.
    if (caret >= 0 && (oldTo == from || newTo == from)) {
        const bool inserted = oldTo == from;
        const qsizetype length = inserted ? newTo - from : oldTo - from;
        const qsizetype after = inserted ? old.size() : shown.size();
        // The change can move left only as far as the text behind it still matches. For "aab"
        // changed to "aaab" with the caret at 1, `from` is 2 at first; the common end is 3, so
        // `earliest` is 0, `start` is 1 - 1 = 0, and the new "a" goes in at 0.
        const qsizetype earliest = std::max<qsizetype>(0, after - CommonEnd(old, shown, shorter));
        const qsizetype start = inserted ? caret - length : caret;
        if (start >= earliest && start < from) {
            from = start;
            oldTo = inserted ? start : start + length;
            newTo = inserted ? start + length : start;
        }
    }
    Replace(from, oldTo, Typed(shown.mid(from, newTo - from)));
}

// Works back from the caret: the pasted text ends there, and what follows it must be the old
// text's end. For "a--b" changed to "aXb" with the caret at 2, `from` is 1, `kept` is 1 and `to`
// is 3, so "--" gives way to the pieces of "X". The range checks stand before the comparisons, so
// that these look only at ranges lying in both texts.
bool THTMLValueText::Paste(const QString &shown, qsizetype caret, const THTMLValueText &pasted)
{
    const QStringView now(shown);
    const QStringView before(FShown);
    const qsizetype from = caret - pasted.FShown.size();
    const qsizetype kept = shown.size() - caret; // what stands behind the pasted text
    const qsizetype to = FShown.size() - kept;
    if (pasted.FShown.isEmpty() || from < 0 || kept < 0 || to < from || now.mid(from, caret - from) != pasted.FShown
        || now.left(from) != before.left(from) || now.right(kept) != before.right(kept))
        return false;
    Replace(from, to, pasted);
    return true;
}

// Puts the pieces of `put` in place of the shown characters [from, to); with `from` equal to `to`
// it only inserts. `put` must be another value than this one, whose pieces are taken out before
// they are appended again.
void THTMLValueText::Replace(qsizetype from, qsizetype to, const THTMLValueText &put)
{
    if (FStrays.IsEmpty())
        FStrays = put.FStrays;
    const QList<TPiece> pieces = std::exchange(FPieces, {});
    FShown.clear();
    bool putIn = false;
    // Several pieces may be touched, and the place may also lie between two pieces or at the end,
    // so this is called wherever the new pieces could be due and does its work the first time
    // only.
    const auto putPieces = [&] {
        if (!std::exchange(putIn, true))
            for (const TPiece &piece : put.FPieces)
                Append(piece);
    };
    qsizetype at = 0;
    for (const TPiece &piece : pieces) {
        const qsizetype pieceFrom = at;
        const qsizetype pieceTo = at += piece.Shown.size();
        // An insertion touches a piece only when it falls strictly inside it. At the border of a
        // reference or of code, that piece keeps its source.
        const bool touched = from < to ? pieceFrom < to && pieceTo > from : pieceFrom < from && from < pieceTo;
        if (!touched) {
            if (pieceFrom >= from && pieceFrom >= to)
                putPieces();
            Append(piece);
            continue;
        }
        // What is left of code or a reference the change went into is no longer what the
        // source held: it is text.
        const TKind rest = piece.Kind == TKind::Plain || piece.Kind == TKind::Typed ? piece.Kind : TKind::Typed;
        if (from > pieceFrom)
            Append({rest, piece.Shown.left(from - pieceFrom), {}});
        putPieces();
        if (to < pieceTo)
            Append({rest, piece.Shown.mid(to - pieceFrom), {}});
    }
    // Reached with nothing put in yet when the change stands behind the last piece, or when there
    // were no pieces.
    putPieces();
}

// A piece that lies wholly in the range keeps its source; a cut one keeps only its characters. The
// flags go along, so that the part's typed characters are written as they would be here.
THTMLValueText THTMLValueText::Mid(qsizetype from, qsizetype to) const
{
    THTMLValueText part;
    part.FLineFeeds = FLineFeeds;
    part.FStrays = FStrays;
    qsizetype at = 0;
    for (const TPiece &piece : FPieces) {
        const qsizetype pieceFrom = at;
        const qsizetype pieceTo = at += piece.Shown.size();
        if (pieceTo <= from || pieceFrom >= to)
            continue;
        if (pieceFrom >= from && pieceTo <= to) {
            part.Append(piece);
            continue;
        }
        const TKind kind = piece.Kind == TKind::Plain || piece.Kind == TKind::Typed ? piece.Kind : TKind::Typed;
        const qsizetype first = std::max(from, pieceFrom);
        part.Append({kind, piece.Shown.mid(first - pieceFrom, std::min(to, pieceTo) - first), {}});
    }
    return part;
}

// Keeps its own stray bytes and takes the other's only when it has none. `other` must not be this
// same value, as its pieces are read while this list grows.
THTMLValueText &THTMLValueText::operator+=(const THTMLValueText &other)
{
    FLineFeeds = FLineFeeds || other.FLineFeeds;
    if (FStrays.IsEmpty())
        FStrays = other.FStrays;
    for (const TPiece &piece : other.FPieces)
        Append(piece);
    return *this;
}

// Compares piece by piece from each side and stops at the first pair that differs. Sources count
// too: "&amp;" and "&#38;" show the same character but end the common stretch.
std::pair<qsizetype, qsizetype> THTMLValueText::CommonEdges(const THTMLValueText &other) const
{
    // Text and typed text may be cut anywhere, as Mid keeps their kind; other pieces only whole.
    const auto divisible = [](const TPiece &a, const TPiece &b) {
        return a.Kind == b.Kind && (a.Kind == TKind::Plain || a.Kind == TKind::Typed);
    };
    const qsizetype pieces = std::min(FPieces.size(), other.FPieces.size());
    qsizetype start = 0;
    for (qsizetype i = 0; i < pieces; ++i) {
        const TPiece &a = FPieces[i];
        const TPiece &b = other.FPieces[i];
        if (!(a == b)) {
            if (divisible(a, b))
                start += CommonStart(a.Shown, b.Shown);
            break;
        }
        start += a.Shown.size();
    }
    // The end is not counted into the start in either value.
    const qsizetype most = std::min(FShown.size(), other.FShown.size()) - start;
    qsizetype end = 0;
    for (qsizetype i = 1; i <= pieces && end < most; ++i) {
        const TPiece &a = FPieces[FPieces.size() - i];
        const TPiece &b = other.FPieces[other.FPieces.size() - i];
        if (!(a == b)) {
            if (divisible(a, b))
                end += CommonEnd(a.Shown, b.Shown, std::min(a.Shown.size(), b.Shown.size()));
            break;
        }
        end += a.Shown.size();
    }
    return {start, std::min(end, most)};
}

// Pieces are matched to `text` by place alone, so with another length nothing can be lined up and
// the whole copy is typed text.
THTMLValueText THTMLValueText::CopiedAs(const QString &text) const
{
    THTMLValueText copy;
    copy.FLineFeeds = FLineFeeds;
    copy.FStrays = FStrays;
    if (text.size() != FShown.size()) {
        copy.Append({TKind::Typed, text, {}});
        return copy;
    }
    qsizetype at = 0;
    for (const TPiece &piece : FPieces) {
        const QString copied = text.mid(at, piece.Shown.size());
        at += piece.Shown.size();
        copy.Append(copied == piece.Shown ? piece : TPiece{TKind::Typed, copied, {}});
    }
    return copy;
}

// Works in three steps: finds the runs of characters both texts share, notes in `puts` which typed
// characters get a piece of `held`, then rebuilds the value with them. If `held` was read from "A
// &amp; B" and this value is "A & B" all typed, one run covers both, and the result has the plain
// "A ", the reference and the plain " B" again.
THTMLValueText THTMLValueText::WithStretchesOf(const THTMLValueText &held) const
{
    // Only typed characters can take back pieces (a Backspace alone leaves none).
    if (held.FPieces.isEmpty() || FShown.isEmpty()
        || std::none_of(FPieces.cbegin(), FPieces.cend(), [](const TPiece &piece) { return piece.Kind == TKind::Typed; }))
        return *this;
    // typedBefore[i]: how many of the first i shown characters are typed.
    std::vector<qsizetype> typedBefore(std::size_t(FShown.size() + 1), 0);
    qsizetype at = 0;
    for (const TPiece &piece : FPieces)
        for (qsizetype i = 0; i < piece.Shown.size(); ++i, ++at)
            typedBefore[std::size_t(at + 1)] = typedBefore[std::size_t(at)] + (piece.Kind == TKind::Typed ? 1 : 0);
    // The difference of two counts gives the typed characters in a range without walking it; the
    // range is typed throughout when that equals its length.
    const auto allTyped = [&](qsizetype from, qsizetype to) {
        return typedBefore[std::size_t(to)] - typedBefore[std::size_t(from)] == to - from;
    };
    // What goes in place of typed characters, in order: [from, to) of this value gets the piece.
    struct TPut {
        qsizetype From;
        qsizetype To;
        TPiece Piece;
    };
    QList<TPut> puts;
    // Puts only the typed stretches of the range and passes over the rest: if only characters 2
    // and 3 of [0, 6) are typed, the one put is [2, 4).
    const auto putPlain = [&](qsizetype from, qsizetype to) {
        // Never half a character beyond U+FFFF.
        if (from < to && FShown[from].isLowSurrogate())
            ++from;
        if (from < to && FShown[to - 1].isHighSurrogate())
            --to;
        for (qsizetype next = from; next < to;) {
            while (next < to && !allTyped(next, next + 1))
                ++next;
            qsizetype end = next;
            while (end < to && allTyped(end, end + 1))
                ++end;
            if (end > next)
                puts.append({next, end, {TKind::Plain, FShown.mid(next, end - next), {}}});
            next = end;
        }
    };
    qsizetype piece = 0;
    qsizetype pieceFrom = 0; // where held's piece `piece` starts
    for (const TCommonRun &run : CommonRuns(held.FShown, FShown)) {
        const qsizetype runTo = run.From + run.Length;
        const qsizetype shift = run.To - run.From; // from held's places to this value's
        // `piece` only moves forward, from run to run, so the runs must come in rising order in
        // both texts; the puts then come in order too, as the rebuilding needs. The loop below
        // counts with its own `p`, because a long piece may reach into the next run as well.
        while (piece < held.FPieces.size() && pieceFrom + held.FPieces[piece].Shown.size() <= run.From)
            pieceFrom += held.FPieces[piece++].Shown.size();
        for (qsizetype p = piece, from = pieceFrom; p < held.FPieces.size() && from < runTo; from += held.FPieces[p++].Shown.size()) {
            const TPiece &heldPiece = held.FPieces[p];
            const qsizetype to = from + heldPiece.Shown.size();
            switch (heldPiece.Kind) {
            case TKind::Plain:
                // Plain text may be taken in part, so it is clipped to the run: for a piece at [0,
                // 10) and a run of 3 from 4 to 9, the shift is 5 and the range is [9, 12).
                putPlain(std::max(from, run.From) + shift, std::min(to, runTo) + shift);
                break;
            case TKind::Code:
            case TKind::Reference:
            case TKind::LineBreak:
            case TKind::Stray:
                // These pieces have one source for all their characters, so a part of one is of no
                // use: the run must hold it whole, and no character there may already belong to
                // another piece of this value.
                if (from >= run.From && to <= runTo && allTyped(from + shift, to + shift))
                    puts.append({from + shift, to + shift, heldPiece});
                break;
            case TKind::Typed:
                break;
            }
        }
    }
    if (puts.isEmpty())
        return *this;
    THTMLValueText value;
    value.FLineFeeds = FLineFeeds;
    value.FStrays = FStrays.IsEmpty() ? held.FStrays : FStrays;
    qsizetype next = 0; // of puts
    at = 0;
    for (const TPiece &own : FPieces) {
        const qsizetype ownFrom = at;
        const qsizetype ownTo = at += own.Shown.size();
        if (own.Kind != TKind::Typed) {
            value.Append(own);
            continue;
        }
        // Typed characters run into one piece: each put lies inside one.
        qsizetype kept = ownFrom;
        // `kept` is where the typed text not yet written begins. What stands between two puts
        // stays typed, and empty stretches fall away in Append.
        for (; next < puts.size() && puts[next].From < ownTo; ++next) {
            value.Append({TKind::Typed, FShown.mid(kept, puts[next].From - kept), {}});
            value.Append(puts[next].Piece);
            kept = puts[next].To;
        }
        value.Append({TKind::Typed, FShown.mid(kept, ownTo - kept), {}});
    }
    return value;
}

// Changes sources only; the shown text stays the same, so FShown needs no rebuilding. Code may
// hold stray characters among others, so it is translated from the old set, still in this value's
// FStrays, to the new one.
THTMLValueText THTMLValueText::WithStrays(const TStrayBytes &strays) const
{
    if (strays.IsEmpty() || strays == FStrays)
        return *this;
    THTMLValueText value = *this;
    value.FStrays = strays;
    for (TPiece &piece : value.FPieces) {
        if (piece.Kind == TKind::Stray)
            piece.Source = TStrayBytes::MovedTo(piece.Source[0], strays);
        else if (piece.Kind == TKind::Code)
            piece.Source = FStrays.MovedTo(piece.Source, strays);
    }
    return value;
}

// In the order of the value, so ReadsBack also notices code that comes back in another order or
// split otherwise.
QStringList THTMLValueText::Code() const
{
    QStringList code;
    for (const TPiece &piece : FPieces)
        if (piece.Kind == TKind::Code)
            code.append(piece.Source);
    return code;
}

// With `escapeSource` false, plain text and references go out as read, apart from a quote that
// would end the attribute. With it true, whatever could combine with its neighbour is escaped;
// code and stray bytes go out unchanged either way.
QString THTMLValueText::Write(THTMLValuePlace place, const TPageCharacters &characters, bool escapeSource,
                             const QString &lineBreak) const
{
    QString out;
    for (const TPiece &piece : FPieces) {
        switch (piece.Kind) {
        case TKind::Code:
        case TKind::Stray:
            out += piece.Source;
            break;
        case TKind::LineBreak:
            // A lone "\r" reads on into a "\n" typed behind it.
            out += escapeSource ? lineBreak : piece.Source;
            break;
        case TKind::Reference:
            // A reference without ";" reads on into what follows it.
            if (escapeSource && !piece.Source.endsWith(u';'))
                out += characters.Written(Escaped(piece.Shown, place));
            else
                out += piece.Source;
            break;
        case TKind::Plain:
            // The page holds its own characters: only the marks that could begin a reference,
            // code or a tag, or end the attribute, are escaped.
            if (escapeSource)
                out += Escaped(piece.Shown, place);
            else if (place == THTMLValuePlace::AttributeValue)
                out += QString(piece.Shown).replace(u'"', QStringLiteral("&quot;"));
            else
                out += piece.Shown;
            break;
        // Escaping comes first, as it would otherwise escape the "&" of the references that the
        // two later steps write.
        case TKind::Typed: {
            // Typed, a character that stands for a stray byte is that character; a field of lines
            // types its line breaks as "\n".
            QString typed = FStrays.Referenced(characters.Written(Escaped(piece.Shown, place)));
            out += FLineFeeds ? typed.replace(u'\n', lineBreak) : typed;
            break;
        }
        }
    }
    return out;
}

// Source that still reads right is left as it was, so escaping it is the second choice. A plain
// "&" before typed "amp;" is first written "&amp;", which reads back as "&" alone; the second
// writing gives "&amp;amp;", which shows "&amp;".
QString THTMLValueText::Source(THTMLValuePlace place, const TPageCharacters &characters, const QString &lineBreak) const
{
    const QString written = Write(place, characters, false, lineBreak);
    return ReadsBack(written, place) ? written : Write(place, characters, true, lineBreak);
}

bool THTMLValueText::WritesPiecesAsRead(THTMLValuePlace place) const
{
    return ReadsBack(Write(place, {}, false, QStringLiteral("\n")), place);
}

// Compares shown text and code, not pieces: typed text comes back as plain text and references,
// which is no difference that matters. It reads with the same stray bytes and line feeds as this
// value, or equal texts would seem to differ.
bool THTMLValueText::ReadsBack(const QString &written, THTMLValuePlace place) const
{
    const THTMLValueText asRead = FromSource(written, place, FStrays);
    const THTMLValueText read = FLineFeeds ? asRead.WithLineFeeds() : asRead;
    // Looked for anywhere in the title, inside code too.
    const bool endsTitle = place == THTMLValuePlace::TitleText && written.contains(u"</title", Qt::CaseInsensitive);
    const QList<TServerCodeSpan> code = FindServerCode(written);
    const bool opensCode =
        std::any_of(code.cbegin(), code.cend(), [](const TServerCodeSpan &span) { return !span.Closed; });
    return read.FShown == FShown && read.Code() == Code() && !endsTitle && !opensCode;
}
