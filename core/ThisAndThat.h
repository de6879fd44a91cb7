#pragma once
// The web utility library: URL, text and checksum helpers, HTTP helpers and system helpers.

#include "ThisAndThatHttp.h"
#include "ThisAndThatSystem.h"
#include "ThisAndThatText.h"
#include "ThisAndThatURL.h"
