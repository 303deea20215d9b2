// Writer of the native format. Objects are built with every key the format always writes and
// the optional keys whose values differ from the reader's defaults; the objects keep their keys
// sorted and the text comes out as Qt's JSON writer would give it (see json_text.h).
#include "io/json_names.h"
#include "io/native_json.h"

#include "io/json_text.h"

namespace dravone {

namespace {

// Six-digit hexadecimal RGB; the alpha channel is dropped.
void putColor(json::Object& object, const QColor& color)
{
    if (color.isValid())
        object.insert(QLatin1String("color"), color.name());
}

void putNonZero(json::Object& object, QLatin1StringView key, std::int32_t value)
{
    if (value != 0)
        object.insert(key, value);
}

void putFlag(json::Object& object, QLatin1StringView key, bool value)
{
    if (value)
        object.insert(key, true);
}

// The bold and italic runs of a text, written only when it has any.
void putFaces(json::Object& object, QLatin1StringView key, const std::vector<TextFace>& faces)
{
    if (faces.empty())
        return;
    json::Array runs;
    for (const TextFace& face : faces) {
        json::Object run{{QLatin1String("start"), face.start}, {QLatin1String("length"), face.length}};
        putFlag(run, QLatin1String("bold"), face.bold);
        putFlag(run, QLatin1String("italic"), face.italic);
        runs.push_back(std::move(run));
    }
    object.insert(key, runs);
}

json::Array indexArray(const std::vector<std::int32_t>& indices)
{
    json::Array array;
    array.reserve(indices.size());
    for (std::int32_t index : indices)
        array.push_back(index);
    return array;
}

// The members of each kind of item, inserted in ascending key order, which appends each to its
// object (json::Object keeps any order sorted; this one costs no moves).
void putAtom(const Atom& atom, json::Object& object)
{
    putNonZero(object, QLatin1String("charge"), atom.charge);
    putColor(object, atom.color);
    if (!atom.group.isEmpty())
        object.insert(QLatin1String("group"), atom.group);
    if (atom.hydrogens)
        object.insert(QLatin1String("hydrogens"), *atom.hydrogens);
    putNonZero(object, QLatin1String("isotope"), atom.isotope);
    if (!atom.label.isEmpty())
        object.insert(QLatin1String("label"), atom.label);
    putFaces(object, QLatin1String("labelFaces"), atom.labelFaces);
    if (atom.labelSize)
        object.insert(QLatin1String("labelSize"), *atom.labelSize);
    if (atom.laidOut)
        object.insert(QLatin1String("laidOut"), true);
    putNonZero(object, QLatin1String("lonePairs"), atom.lonePairs);
    putNonZero(object, QLatin1String("map"), atom.map);
    putNonZero(object, QLatin1String("partial"), atom.partial);
    putNonZero(object, QLatin1String("radicals"), atom.radicals);
    object.insert(QLatin1String("x"), atom.x);
    object.insert(QLatin1String("y"), atom.y);
    object.insert(QLatin1String("z"), atom.z);
}

void putBond(const Bond& bond, json::Object& object)
{
    object.insert(QLatin1String("a"), bond.a);
    object.insert(QLatin1String("b"), bond.b);
    putColor(object, bond.color);
    if (bond.config != DoubleBondConfig::Drawn)
        object.insert(QLatin1String("config"),
                      json_names::nameOf(json_names::kDoubleBondConfig, int(bond.config)));
    if (bond.dative)
        object.insert(QLatin1String("dative"), true);
    object.insert(QLatin1String("order"), bond.order);
    if (bond.position != BondPosition::Auto)
        object.insert(QLatin1String("position"),
                      json_names::nameOf(json_names::kBondPosition, int(bond.position)));
    if (bond.stereo != BondStereo::None)
        object.insert(QLatin1String("stereo"),
                      json_names::nameOf(json_names::kBondStereo, int(bond.stereo)));
}

void putArrow(const Arrow& arrow, json::Object& object)
{
    object.insert(QLatin1String("x1"), arrow.x1);
    object.insert(QLatin1String("y1"), arrow.y1);
    object.insert(QLatin1String("x2"), arrow.x2);
    object.insert(QLatin1String("y2"), arrow.y2);
    object.insert(QLatin1String("kind"), json_names::nameOf(json_names::kArrowKind, int(arrow.kind)));
    if (arrow.bend != 0.0)
        object.insert(QLatin1String("bend"), arrow.bend);
    putColor(object, arrow.color);
    putFlag(object, QLatin1String("dashed"), arrow.dashed);
    putFlag(object, QLatin1String("filled"), arrow.filled);
    putFlag(object, QLatin1String("shadow"), arrow.shadow);
    putFlag(object, QLatin1String("bold"), arrow.bold);
    putFlag(object, QLatin1String("wavy"), arrow.wavy);
    putFlag(object, QLatin1String("hollow"), arrow.hollow);
    putFlag(object, QLatin1String("openHead"), arrow.openHead);
    putFlag(object, QLatin1String("dipole"), arrow.dipole);
    if (arrow.noGo != ArrowNoGo::None)
        object.insert(QLatin1String("noGo"), json_names::nameOf(json_names::kArrowNoGo, int(arrow.noGo)));
    for (const auto& [key, half] : {std::pair(QLatin1String("headHalf"), arrow.headHalf),
                                    std::pair(QLatin1String("tailHalf"), arrow.tailHalf)})
        if (half != 0)
            object.insert(key, json_names::nameOf(json_names::kHalfHead, half + 1));
}

void putText(const TextNote& text, json::Object& object)
{
    object.insert(QLatin1String("x"), text.x);
    object.insert(QLatin1String("y"), text.y);
    object.insert(QLatin1String("text"), text.text);
    if (text.scale != 1.0)
        object.insert(QLatin1String("scale"), text.scale);
    putColor(object, text.color);
    putFlag(object, QLatin1String("typeset"), text.typeset);
    if (text.align != TextAlign::Left)
        object.insert(QLatin1String("align"), text.align == TextAlign::Centre
                                                  ? QLatin1String("centre")
                                                  : QLatin1String("right"));
    putFaces(object, QLatin1String("faces"), text.faces);
}

void putFill(const Fill& fill, json::Object& object)
{
    object.insert(QLatin1String("atoms"), indexArray(fill.atoms));
    object.insert(QLatin1String("color"), fill.color.name());
}

void putBracket(const Bracket& bracket, json::Object& object)
{
    object.insert(QLatin1String("atoms"), indexArray(bracket.atoms));
    putFlag(object, QLatin1String("round"), !bracket.square);
    putFlag(object, QLatin1String("curly"), bracket.curly);
    if (!bracket.label.isEmpty())
        object.insert(QLatin1String("label"), bracket.label);
}

// Adds `key` with one object per item, when there are items. The objects are made as the text
// is written (the items outlive the writing), so that a large drawing's thousands of atoms are
// never held as objects at once.
template <typename Item>
void putItems(json::Object& root, QLatin1StringView key, const std::vector<Item>& items,
              void (*put)(const Item&, json::Object&))
{
    if (items.empty())
        return;
    root.insert(key, json::Generated{items.size(), [&items, put](std::size_t i, json::Object& object) {
                                         put(items[i], object);
                                     }});
}

void putSettings(json::Object& root, const DocumentSettings& settings)
{
    if (!settings.style.isEmpty())
        root.insert(QLatin1String("style"), settings.style);
    if (settings.carbonLabels == CarbonLabels::Terminal)
        root.insert(QLatin1String("carbonLabels"), QLatin1String("terminal"));
    else if (settings.carbonLabels == CarbonLabels::All)
        root.insert(QLatin1String("carbonLabels"), QLatin1String("all"));
    putFlag(root, QLatin1String("hideImplicitH"), settings.hideImplicitH);
    putFlag(root, QLatin1String("showStereo"), settings.showStereo);
    putFlag(root, QLatin1String("showAtomNumbers"), settings.showAtomNumbers);
    putFlag(root, QLatin1String("aromaticCircles"), settings.aromaticCircles);
    putFlag(root, QLatin1String("crossOpenDoubleBonds"), settings.crossOpenDoubleBonds);
    if (!settings.pageName.isEmpty())
        root.insert(QLatin1String("page"), json::Object{{QLatin1String("name"), settings.pageName},
                                                       {QLatin1String("x"), settings.pageOrigin.x()},
                                                       {QLatin1String("y"), settings.pageOrigin.y()}});
    if (!settings.aromaticCircleOverrides.empty()) {
        json::Array overrides;
        for (const std::vector<std::int32_t>& ring : settings.aromaticCircleOverrides)
            overrides.push_back(indexArray(ring));
        root.insert(QLatin1String("aromaticCircleOverrides"), std::move(overrides));
    }
}

} // namespace

QByteArray writeDocumentJson(const Document& doc, JsonLayout layout)
{
    json::Object root{{QLatin1String("format"), QLatin1String("dravone")},
                      {QLatin1String("version"), 1},
                      {QLatin1String("atoms"), json::Array()},
                      {QLatin1String("bonds"), json::Array()}};
    putItems(root, QLatin1String("atoms"), doc.atoms, putAtom);
    putItems(root, QLatin1String("bonds"), doc.bonds, putBond);
    putItems(root, QLatin1String("arrows"), doc.arrows, putArrow);
    putItems(root, QLatin1String("texts"), doc.texts, putText);
    putItems(root, QLatin1String("fills"), doc.fills, putFill);
    putItems(root, QLatin1String("brackets"), doc.brackets, putBracket);
    putSettings(root, doc.settings());
    return json::text(root, layout);
}

} // namespace dravone
