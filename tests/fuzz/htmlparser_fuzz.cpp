// libFuzzer target: the HTML parser, its queries, the head editing and the character set
// detection on arbitrary input.
// The first byte picks how the rest becomes text (see FuzzInput.h).

#include "FuzzInput.h"
#include "html/HTMLCharset.h"
#include "html/HTMLEntities.h"
#include "html/HTMLParser.h"
#include "html/HTMLServerCode.h"
#include "html/HTMLValueText.h"
#include "html/htmlmisc.h"

#include <algorithm>
#include <cstdint>

using qv::fuzz::Require;
using qv::fuzz::TextOf;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The same bytes as a page and as a Content-Type value for the character set detection.
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    (void)DecodeHTML(bytes, QByteArrayView(bytes).first(std::min<qsizetype>(bytes.size(), 64)));

    const QString text = TextOf(data, size);
    THTMLParser parser;
    int events = 0;
    parser.SetOnHTMLTag([&events](THTMLParser *, TTagNode *) { ++events; });
    parser.SetOnSyntaxWarning([](THTMLParser *, const QString &warning) { Require(warning.contains(u"[Row:"), "a warning names its row"); });
    parser.Parse(text);

    TTagNodeList nodes;
    parser.GetTree()->GetTags("*", &nodes);
    for (const TTagNode *node : nodes) {
        if (node->GetNodeType() != ntElement && node->GetNodeType() != ntServerCode)
            continue;
        // Positions must point into the parsed text: the editors cut and replace by them.
        Require(node->GetTagPos() >= 0 && node->GetTagPos() < text.size(), "TagPos inside the text");
        Require(node->GetTagEndPos() > node->GetTagPos() && node->GetTagEndPos() <= text.size() + 1,
                "TagEndPos after TagPos, inside the text");
        Require(node->GetTagLength() == 0 || node->GetTagPos() + node->GetTagLength() - 1 <= text.size(),
                "TagLength inside the text");
        if (node->GetNodeType() != ntElement)
            continue;
        // The attributes are read from the start tag's own characters, each at most once, with
        // the ends the parse gave its quoted values.
        qsizetype read = 0;
        for (const QString &param : node->GetParams())
            read += param.size();
        Require(read <= node->GetInnerHTML().size(), "attributes read from the start tag");
    }
    Require(events <= nodes.GetCount(), "at most one event per node");
    (void)parser.GetTree()->Render();
    (void)parser.GetTree()->InnerText();
    (void)ReadHTMLText(text, false);
    (void)ReadHTMLText(text, true);
    (void)HoldsServerValue(text);
    (void)THTMLValueText::FromSource(text, THTMLValuePlace::AttributeValue).Source(THTMLValuePlace::AttributeValue);
    // A field's text typed anew over a value, its stretches of the value given their pieces back.
    const THTMLValueText typed = THTMLValueText::Typed(text.mid(text.size() / 3));
    const THTMLValueText restored = typed.WithStretchesOf(THTMLValueText::FromSource(text, THTMLValuePlace::TitleText));
    Require(restored.Shown() == typed.Shown(), "pieces put back show what the field shows");
    (void)restored.Source(THTMLValuePlace::TitleText);

    parser.SetHTML(text);
    (void)parser.GetTitle();
    (void)parser.GetMeta("description");
    (void)parser.ServerWritesTitle();
    (void)parser.ServerWritesMeta("robots");
    parser.SetMeta("description", text.left(40), false);
    parser.SetTitle(text.left(40));
    return 0;
}
