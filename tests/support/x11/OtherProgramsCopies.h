#pragma once
// What other programs put on the clipboard when they copy, played by FakeClipboardOwner, and
// the offer of such a copy to a paste (see PasteWays.h).

#include "EventWait.h"
#include "FakeClipboardOwner.h"

#include <QClipboard>
#include <QGuiApplication>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace qv::test {

// A browser's copy of a piece of a page ("bold words", the first word bold), its data sent or
// never sent.
inline std::vector<ClipboardFormat> BrowserCopy(bool sent)
{
    const auto data = [sent](const char *text) { return sent ? std::optional<std::string>(text) : std::nullopt; };
    return {
        {"text/html", data("<meta charset=\"utf-8\"><b>bold</b> words")},
        {"text/_moz_htmlcontext", data("<html><body></body></html>")},
        {"text/_moz_htmlinfo", data("0,0")},
        {"text/x-moz-url-priv", data("http://127.0.0.1/page")},
        {"UTF8_STRING", data("bold words")},
        {"COMPOUND_TEXT", data("bold words")},
        {"TEXT", data("bold words")},
        {"STRING", data("bold words")},
        {"text/plain;charset=utf-8", data("bold words")},
        {"text/plain", data("bold words")},
    };
}

// A terminal's copy ("plain words"): plain text in the X text targets alone.
inline std::vector<ClipboardFormat> TerminalCopy()
{
    return {{"UTF8_STRING", "plain words"}, {"COMPOUND_TEXT", "plain words"}, {"TEXT", "plain words"},
            {"STRING", "plain words"}};
}

// Gives the clipboard and the selection to owner and waits until the program heard of it: until
// the server's notice is handled, Qt answers with the formats of the owner before.
inline void OfferBy(FakeClipboardOwner &owner)
{
    bool clipboardTaken = false, selectionTaken = false;
    const QMetaObject::Connection heard =
        QObject::connect(QGuiApplication::clipboard(), &QClipboard::changed, [&](QClipboard::Mode mode) {
            (mode == QClipboard::Clipboard ? clipboardTaken : selectionTaken) = true;
        });
    ASSERT_TRUE(owner.TakeSelections());
    EXPECT_TRUE(WaitFor([&] { return clipboardTaken && selectionTaken; }));
    QObject::disconnect(heard);
}

} // namespace qv::test
