#pragma once
// Where a parsed page's head is, for the writers that put a title or META tags into it and the
// readers of a page's own title and META.
//
// A HEAD, TITLE or META start tag is markup of the head unless it stands as text: inside an
// element whose content is text (TITLE, TEXTAREA, PRE, P, NOSCRIPT, SCRIPT, STYLE) or inert
// (TEMPLATE), or after the page's body has begun. One rule says where the body begins, as a
// browser begins it: at the BODY tag, at the first HTML element that cannot stand in a head
// (a DIV, P, IMG, TABLE, SVG... wherever it stands, in the HEAD element too) or, on a page
// without a BODY tag, at the first text outside the head. Text and elements before the HTML
// tag (a server page's code such as "<?php ... ?>" or "@{ ... }", which the parser partly keeps
// as text, or an element left open) do not begin the body, nor does a server page's code
// elsewhere: its own tags ("<asp:...>", "<% ... %>") and what the parser leaves of
// "<?php ... ?>". Whatever comes before the head otherwise (a server page's directive
// "<%@ ... %>", an XML or DOCTYPE declaration, comments) hides nothing.

#include "html/HTMLTree.h"

class TElementIndex;

// The page's own HEAD element: the first one that is markup of the head; nullptr when the
// page has none.
TTagNode *FindPageHead(const TTagNode *tree);

// The page's title as a browser takes it: the first TITLE element of the document wherever it
// stands (behind a DIV before the head, in the body of a page without BODY tag, in a paragraph),
// but never the title of an inline SVG or MathML drawing, one inside TEMPLATE, or a "<title>"
// that stands as the text of an element whose content a browser reads as text (TITLE, TEXTAREA,
// SCRIPT, STYLE, NOSCRIPT, XMP, IFRAME, NOEMBED, NOFRAMES); nullptr when there is none.
TTagNode *FindPageTitle(const TTagNode *tree);

// The head's own title: the first TITLE that is markup of the head, with or without a HEAD
// element. A new META goes behind it, where the readers of the head find it.
TTagNode *FindHeadTitle(const TTagNode *tree);

// The head's own META elements, in document order: those that are markup of the head, with or
// without a HEAD element. Never one of the body, nor one inside NOSCRIPT, TEMPLATE, an inline
// SVG or MathML drawing, or an element whose content is text: a browser does not take those as
// the page's (a refresh inside NOSCRIPT only acts without scripts).
TTagNodeList FindPageMetas(const TTagNode *tree);

// The TITLE elements of the page by the rule of FindPageTitle, in document order, the body's
// too, when there are more than one; else none. The page is walked only where elements, its
// index, holds two TITLE elements or more.
TTagNodeList FindRepeatedTitles(const TTagNode *tree, const TElementIndex &elements);
