#pragma once
// A start tag read between its attributes as a browser's tokenizer reads it, outside its quoted
// values: a quote opens a value only behind an attribute's name and its "=", and a blank or "/"
// ends a name or an unquoted value. The parse and the reader of a value's parts follow this one
// rule, so that both end a tag where a browser ends it.

enum class TStartTagState {
    TagName,     // in the tag's name
    BeforeName,  // behind a blank, a "/" or a quoted value: what comes next begins a name
    Name,        // in an attribute's name
    BehindName,  // blanks behind a name: "=" or the next name follows
    BeforeValue, // behind "=": a quote opens a quoted value, another character an unquoted one
    Unquoted,    // in an unquoted value
};

inline bool IsStartTagBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// Whether c opens a quoted value, which the reader then reads to its closing quote.
inline bool OpensQuotedValue(TStartTagState state, char16_t c)
{
    return state == TStartTagState::BeforeValue && (c == u'"' || c == u'\'');
}

// The state behind c, a character other than ">" (which ends the tag in every state but inside a
// quoted value). Behind a quote that opens a value it is BeforeName: what follows the closing
// quote directly begins the next name.
inline TStartTagState NextStartTagState(TStartTagState state, char16_t c)
{
    using enum TStartTagState;
    const bool blank = IsStartTagBlank(c);
    switch (state) {
    case TagName:
        return blank || c == u'/' ? BeforeName : TagName;
    case BeforeName:
        return blank || c == u'/' ? BeforeName : Name; // "=" here begins a name too
    case Name:
    case BehindName:
        return c == u'=' ? BeforeValue : blank ? BehindName : c == u'/' ? BeforeName : Name;
    case BeforeValue:
        return OpensQuotedValue(state, c) ? BeforeName : blank ? BeforeValue : Unquoted;
    case Unquoted:
        return blank ? BeforeName : Unquoted;
    }
    return state;
}
