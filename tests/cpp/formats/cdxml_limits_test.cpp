// The CDXML pre-read check measures nesting and fragment size on the raw bytes, so an XML error
// early in the file cannot end the measurement before the depth is known.
#include "formats/cdxml_limits.h"

#include <gtest/gtest.h>

using namespace dravone;

TEST(CdxmlLimits, DepthIsMeasuredPastWhatAnXmlParserCallsAnError)
{
    // The CDXML root adds a level, so a depth of 255 reaches exactly 256. The opening tag passed
    // in must be a g element to match the closing tags.
    const auto deep = [](const QByteArray& head, const QByteArray& open, int depth) {
        return head + "<CDXML>" + open.repeated(depth) + "</g>" + QByteArray("</g>").repeated(depth - 1) + "</CDXML>";
    };
    struct Case {
        const char* name;
        QByteArray bytes;
        bool refused;
    };
    // The refused cases have 301 levels against a limit of 256. Reading the quoted '/>' as the end
    // of an empty element would keep the depth at 2 and let that file through.
    const Case cases[] = {
        {"a duplicated attribute", deep("<?xml version=\"1.0\"?>", "<g a='1' a='2'>", 300), true},
        {"an unknown encoding name", deep("<?xml version=\"1.0\" encoding=\"no-such\"?>", "<g>", 300), true},
        {"a '/>' inside quotes closes no element", deep("", "<g t='/>'>", 300), true},
        {"comments and CDATA hide no depth", "<a><!-- <b><b><b> --><![CDATA[<b><b>]]></a>", false},
        {"empty elements add no depth", QByteArray("<a>") + QByteArray("<b/>").repeated(1000) + "</a>", false},
        {"nesting at the limit", deep("", "<g>", 255), false},
        {"a declaration is no element", "<!DOCTYPE x [<!ENTITY e 'v'>]><a/>", false},
        {"an unclosed tag at the end", "<a><b c='", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cdxmlRefusal(c.bytes, 256, 1000).has_value(), c.refused) << c.name;
    // The message names the limit, not the depth that was found.
    EXPECT_EQ(cdxmlRefusal(deep("", "<g>", 257), 256, 1000),
              std::optional<std::string>("CDXML nested too deep: more than 256 levels"));
}

TEST(CdxmlLimits, NodesOfOneFragmentAreCountedBehindErrors)
{
    // The repeated id is an XML error in each node, so counting has to go on past it.
    const QByteArray nodes = QByteArray("<n id='1' id='1'/>").repeated(11);
    EXPECT_EQ(cdxmlRefusal("<page><fragment>" + nodes + "</fragment></page>", 256, 10),
              std::optional<std::string>("structure too large: more than 10 nodes in one CDXML fragment"));
    // Cutting to ten elevenths leaves ten whole nodes, exactly the limit. The node in the second
    // fragment would be the eleventh if the count did not restart.
    EXPECT_FALSE(cdxmlRefusal("<page><fragment>" + nodes.left(nodes.size() / 11 * 10) + "</fragment>"
                              "<fragment><n/></fragment></page>", 256, 10));
    EXPECT_FALSE(cdxmlRefusal("<page><fragment/>" + nodes + "</page>", 256, 10)); // outside any fragment
}
