#pragma once
// Shortens the analyzer's and the browsers' waits for pages served on loopback while it lives,
// and puts them and the settings back afterwards.

#include "EventWait.h"

#include "rating/qvSVISettings.h"

#include "app/qvOptions.h"
#include "browser/qvBrowserChromium.h"

struct ShortWaits {
    ShortWaits()
    {
        g_Timeout = qv::test::kLoadTimeout;
        TSVITimings &t = SVITimings();
        t.PauseWaitMs = 5;
        t.PageRankResultMs = 100;
        t.DomainAgeFormMs = 0;
        t.DomainAgeResultMs = 100;
        t.BookmarkFillMs = 0;
        t.BookmarkLocationMs = 10000;
        TBrowserTimings &b = BrowserTimings();
        b.ReadyDelayMs = 100;
        b.RetryDelayMs = 100;
    }
    ~ShortWaits()
    {
        SVITimings() = TSVITimings();
        BrowserTimings() = TBrowserTimings();
        ResetProgramSettings();
    }
    ShortWaits(const ShortWaits &) = delete;
    ShortWaits &operator=(const ShortWaits &) = delete;
};
