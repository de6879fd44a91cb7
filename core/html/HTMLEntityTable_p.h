#pragma once
// The table of HTML's named character references, for HTMLEntities.cpp alone.

#include <span>

struct THTMLNamedReference {
    const char *Name;  // as written between "&" and the text that follows, its ";" included
    char32_t First;
    char32_t Second;   // 0 for a name of one character
};

// Every name, sorted in code point order.
std::span<const THTMLNamedReference> HTMLNamedReferences();
