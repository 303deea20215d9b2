/*
 * Turns CDXML text into a flat array of elements in document order, linked by child indexes, and
 * looks up their attributes. One streaming pass fills it: a stack of open element indexes gives
 * each start tag its parent, and each end tag pops one. Any early stop keeps the elements already
 * stored.
 */
#include "formats/cdx_tree.h"

#include <QXmlStreamReader>

#include <algorithm>

namespace dravone {

QStringView CdxElement::value(QLatin1String key) const
{
    // Names are stored without a namespace prefix, so two can match; the first wins.
    for (const auto& [name, text] : attributes) {
        if (name == key)
            return text;
    }
    return {};
}

// Tells an attribute that is present but empty from a missing one, which value() cannot.
bool CdxElement::has(QLatin1String key) const
{
    return std::any_of(attributes.begin(), attributes.end(),
                       [&](const auto& attribute) { return attribute.first == key; });
}

CdxTree cdxTreeFromXml(const QByteArray& bytes)
{
    CdxTree tree;
    std::vector<int> open;
    QXmlStreamReader reader(bytes);
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (reader.hasError())
            break;
        if (token == QXmlStreamReader::StartElement) {
            // With 256 elements open, a 257th nested start tag ends the read unstored, leaving
            // `complete` false.
            if (int(open.size()) >= kMaxCdxDepth || long(tree.elements.size()) >= kMaxCdxElements)
                break;
            if (open.empty() && !tree.elements.empty())
                break; // a second root is not part of the document
            CdxElement element;
            element.name = reader.name().toString();
            const QXmlStreamAttributes attributes = reader.attributes();
            element.attributes.reserve(attributes.size());
            for (const QXmlStreamAttribute& attribute : attributes)
                element.attributes.emplace_back(attribute.name().toString(),
                                                attribute.value().toString());
            const int index = int(tree.elements.size());
            // For `<a><b/><c/></a>`, a is 0 and its children become 1 and 2.
            if (!open.empty())
                tree.elements[open.back()].children.push_back(index);
            tree.elements.push_back(std::move(element));
            open.push_back(index);
        } else if (token == QXmlStreamReader::EndElement) {
            if (!open.empty())
                open.pop_back();
            // Only the root's end tag empties the stack; a later error leaves this set.
            if (open.empty())
                tree.complete = true;
        } else if (token == QXmlStreamReader::Characters && !open.empty()) {
            CdxElement& element = tree.elements[open.back()];
            if (element.name == QLatin1String("s"))
                element.text += reader.text();
        }
    }
    return tree;
}

} // namespace dravone
