#pragma once
// The web utility library: URL, text and checksum helpers, HTTP helpers, rank lookups and system helpers.

#include "ThisAndThatHttp.h"
#include "ThisAndThatRanks.h"
#include "ThisAndThatSystem.h"
#include "ThisAndThatText.h"
#include "ThisAndThatURL.h"
