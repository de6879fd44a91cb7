#pragma once
// The web utility library: URL, text and checksum helpers, HTTP helpers, rank lookups and system helpers.

#include "web/ThisAndThatHttp.h"
#include "web/ThisAndThatRanks.h"
#include "web/ThisAndThatSystem.h"
#include "web/ThisAndThatText.h"
#include "web/ThisAndThatURL.h"
