#pragma once
// Where a parsed page's head is, for the writers that put a title or META tags into it.
//
// A HEAD or TITLE start tag is markup of the head unless it stands as text: inside an element
// whose content is text (TITLE, TEXTAREA, PRE, P, NOSCRIPT, SCRIPT, STYLE) or inert (TEMPLATE),
// or after the page's body has begun, at its BODY tag or, on a page without one, at the first
// text outside the head. Text before the HTML tag (a server page's code such as
// "<?php ... ?>" or "@{ ... }", which the parser partly keeps as text) does not begin the body.
// Whatever comes before the head otherwise (a server page's directive "<%@ ... %>", an XML or
// DOCTYPE declaration, comments, an element left open before HTML) hides nothing.

#include "html/HTMLTree.h"

// The page's own HEAD element: the first one that is markup of the head; nullptr when the
// page has none.
TTagNode *FindPageHead(const TTagNode *tree);

// The page's title: the first TITLE that is markup of the head, with or without a HEAD
// element, and not the title of an inline SVG or MathML drawing; nullptr when there is none.
TTagNode *FindPageTitle(const TTagNode *tree);

// The head's own META elements, in document order: on a page with a head those that are markup
// of the head (before the body begins, not standing as text); on a page without one every
// META. Never one inside NOSCRIPT, TEMPLATE, an inline SVG or MathML drawing, or an element
// whose content is text: a browser does not take those as the page's (a refresh inside
// NOSCRIPT only acts without scripts).
TTagNodeList FindPageMetas(const TTagNode *tree);
