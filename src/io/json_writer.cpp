// Writer of the native format. Objects are built with every key the format always writes and
// the optional keys whose values differ from the reader's defaults; the objects keep their keys
// sorted and the text comes out as Qt's JSON writer would give it (see json_text.h).
#include "io/json_names.h"
#include "io/native_json.h"

#include "io/json_text.h"

namespace dravone {

namespace {

// Six-digit hexadecimal RGB; the alpha channel is dropped.
void putColor(json::Members& members, const QColor& color)
{
    // An invalid colour stands for the default ink, so its key is left out; a valid red gives
    // "#ff0000".
    if (color.isValid())
        members.add(QLatin1String("color"), color.name());
}

void putNonZero(json::Members& members, QLatin1StringView key, std::int32_t value)
{
    // A missing key has to read back as 0, so this suits only fields whose default is 0. Negative
    // values are written: a charge of -1 gives -1.
    if (value != 0)
        members.add(key, value);
}

void putFlag(json::Members& members, QLatin1StringView key, bool value)
{
    // The key is present with true or absent, never false, so a flag whose default is true cannot
    // go through here as it stands.
    if (value)
        members.add(key, true);
}

// The bold and italic runs of a text, written only when it has any.
void putFaces(json::Members& members, QLatin1StringView key, const std::vector<TextFace>& faces)
{
    if (faces.empty())
        return;
    json::Array runs;
    for (const TextFace& face : faces) {
        // A bold run of three characters from index 2 becomes bold true, length 3 and start 2. The
        // flags can be inserted after start and length because a json::Object sorts its own keys.
        json::Object run{{QLatin1String("start"), face.start}, {QLatin1String("length"), face.length}};
        if (face.bold)
            run.insert(QLatin1String("bold"), true);
        if (face.italic)
            run.insert(QLatin1String("italic"), true);
        runs.push_back(std::move(run));
    }
    members.add(key, runs);
}

json::Array indexArray(const std::vector<std::int32_t>& indices)
{
    json::Array array;
    array.reserve(indices.size());
    // Order and duplicates are kept, which matters for a fill, whose indices trace a polygon. The
    // numbers are positions in the document's atom list, so they hold only while the atoms are
    // written in that same order.
    for (std::int32_t index : indices)
        array.push_back(index);
    return array;
}

// The members of each kind of item, in ascending key order, as they are written.
void putAtom(const Atom& atom, json::Members& members)
{
    putNonZero(members, QLatin1String("charge"), atom.charge);
    putColor(members, atom.color);
    if (!atom.group.isEmpty())
        members.add(QLatin1String("group"), atom.group);
    // Tests whether a count was set, not its value: a fixed count of 0 is written, since without
    // the key the hydrogens would follow from the valence.
    if (atom.hydrogens)
        members.add(QLatin1String("hydrogens"), *atom.hydrogens);
    putNonZero(members, QLatin1String("isotope"), atom.isotope);
    if (!atom.label.isEmpty())
        members.add(QLatin1String("label"), atom.label);
    putFaces(members, QLatin1String("labelFaces"), atom.labelFaces);
    if (atom.labelSize)
        members.add(QLatin1String("labelSize"), *atom.labelSize);
    putFlag(members, QLatin1String("laidOut"), atom.laidOut);
    putNonZero(members, QLatin1String("lonePairs"), atom.lonePairs);
    putNonZero(members, QLatin1String("map"), atom.map);
    putNonZero(members, QLatin1String("partial"), atom.partial);
    putNonZero(members, QLatin1String("radicals"), atom.radicals);
    members.add(QLatin1String("x"), atom.x);
    members.add(QLatin1String("y"), atom.y);
    // The position and atomic number are written for every atom, even a carbon whose z equals the
    // default of 6.
    members.add(QLatin1String("z"), atom.z);
}

void putBond(const Bond& bond, json::Members& members)
{
    members.add(QLatin1String("a"), bond.a);
    members.add(QLatin1String("b"), bond.b);
    putColor(members, bond.color);
    // The enum's number selects the name here and in the lookups below, so the enums and their
    // name tables must change together.
    if (bond.config != DoubleBondConfig::Drawn)
        members.add(QLatin1String("config"), json_names::nameOf(json_names::kDoubleBondConfig, int(bond.config)));
    putFlag(members, QLatin1String("dative"), bond.dative);
    members.add(QLatin1String("order"), bond.order);
    if (bond.position != BondPosition::Auto)
        members.add(QLatin1String("position"), json_names::nameOf(json_names::kBondPosition, int(bond.position)));
    // Presence decides, not the number: SingleOrDouble is 0 and must still be written. The order
    // above goes out as well, so a query bond carries both keys.
    if (bond.query)
        members.add(QLatin1String("query"), json_names::nameOf(json_names::kBondQuery, int(*bond.query)));
    if (bond.stereo != BondStereo::None)
        members.add(QLatin1String("stereo"), json_names::nameOf(json_names::kBondStereo, int(bond.stereo)));
}

void putHalfHead(json::Members& members, QLatin1StringView key, int half)
{
    // The shift turns -1 into entry 0 and +1 into entry 2. A full head, 0, would be entry 1 but
    // gets no key. Values outside -1 to +1 do not belong here.
    if (half != 0)
        members.add(key, json_names::nameOf(json_names::kHalfHead, half + 1));
}

void putArrow(const Arrow& arrow, json::Members& members)
{
    // An exact comparison is enough, as only an untouched 0.0 means straight; however slight, any
    // other bend is kept with its sign.
    if (arrow.bend != 0.0)
        members.add(QLatin1String("bend"), arrow.bend);
    putFlag(members, QLatin1String("bold"), arrow.bold);
    putColor(members, arrow.color);
    putFlag(members, QLatin1String("dashed"), arrow.dashed);
    putFlag(members, QLatin1String("dipole"), arrow.dipole);
    putFlag(members, QLatin1String("filled"), arrow.filled);
    putHalfHead(members, QLatin1String("headHalf"), arrow.headHalf);
    putFlag(members, QLatin1String("hollow"), arrow.hollow);
    // The kind is written even for a plain reaction arrow, although that is the default of the
    // struct.
    members.add(QLatin1String("kind"), json_names::nameOf(json_names::kArrowKind, int(arrow.kind)));
    if (arrow.noGo != ArrowNoGo::None)
        members.add(QLatin1String("noGo"), json_names::nameOf(json_names::kArrowNoGo, int(arrow.noGo)));
    putFlag(members, QLatin1String("openHead"), arrow.openHead);
    putFlag(members, QLatin1String("shadow"), arrow.shadow);
    putHalfHead(members, QLatin1String("tailHalf"), arrow.tailHalf);
    putFlag(members, QLatin1String("wavy"), arrow.wavy);
    // Both x values come before both y values because the keys must go out in ascending order, not
    // point by point.
    members.add(QLatin1String("x1"), arrow.x1);
    members.add(QLatin1String("x2"), arrow.x2);
    members.add(QLatin1String("y1"), arrow.y1);
    members.add(QLatin1String("y2"), arrow.y2);
}

void putText(const TextNote& text, json::Members& members)
{
    // Left is the default and gets no key. The choice below covers just the two remaining values,
    // so a new alignment would need a case of its own or it would be written as "right".
    if (text.align != TextAlign::Left)
        members.add(QLatin1String("align"),
                    text.align == TextAlign::Centre ? QLatin1String("centre") : QLatin1String("right"));
    putColor(members, text.color);
    putFaces(members, QLatin1String("faces"), text.faces);
    if (text.scale != 1.0)
        members.add(QLatin1String("scale"), text.scale);
    members.add(QLatin1String("text"), text.text);
    putFlag(members, QLatin1String("typeset"), text.typeset);
    members.add(QLatin1String("x"), text.x);
    members.add(QLatin1String("y"), text.y);
}

void putFill(const Fill& fill, json::Members& members)
{
    members.add(QLatin1String("atoms"), indexArray(fill.atoms));
    // The colour skips putColor because a fill's colour is always valid and its key must not be
    // dropped.
    members.add(QLatin1String("color"), fill.color.name());
}

void putBracket(const Bracket& bracket, json::Members& members)
{
    members.add(QLatin1String("atoms"), indexArray(bracket.atoms));
    putFlag(members, QLatin1String("curly"), bracket.curly);
    if (!bracket.label.isEmpty())
        members.add(QLatin1String("label"), bracket.label);
    // The flag is stored reversed: square is the default, so only a bracket with square false gets
    // "round".
    putFlag(members, QLatin1String("round"), !bracket.square);
}

// Adds `key` with one object per item, when there are items. The objects are written as the
// text is (the items outlive the writing), so that a large drawing's thousands of atoms are
// never held as objects at once.
template <typename Item>
void putItems(json::Object& root, QLatin1StringView key, const std::vector<Item>& items,
              void (*put)(const Item&, json::Members&))
{
    if (items.empty())
        return;
    // The callback holds the items by reference but the function pointer by value, since the
    // parameter is gone by the time the text is written. The vector must stay alive and unchanged
    // until then.
    root.insert(key, json::Generated{items.size(), [&items, put](std::size_t i, json::Members& members) {
                                         put(items[i], members);
                                     }});
}

void putSettings(json::Object& root, const DocumentSettings& settings)
{
    if (!settings.style.isEmpty())
        root.insert(QLatin1String("style"), settings.style);
    // CarbonLabels::None matches neither branch and leaves no key.
    if (settings.carbonLabels == CarbonLabels::Terminal)
        root.insert(QLatin1String("carbonLabels"), QLatin1String("terminal"));
    else if (settings.carbonLabels == CarbonLabels::All)
        root.insert(QLatin1String("carbonLabels"), QLatin1String("all"));
    // Each of these flags defaults to false, so absence means off. The order of the pairs has no
    // effect on the text, as root sorts its keys.
    for (const auto& [key, flag] : {std::pair(QLatin1String("hideImplicitH"), settings.hideImplicitH),
                                    std::pair(QLatin1String("showStereo"), settings.showStereo),
                                    std::pair(QLatin1String("showAtomNumbers"), settings.showAtomNumbers),
                                    std::pair(QLatin1String("aromaticCircles"), settings.aromaticCircles),
                                    std::pair(QLatin1String("crossOpenDoubleBonds"), settings.crossOpenDoubleBonds)})
        if (flag)
            root.insert(key, true);
    // The origin travels with the page name: without a name there is no frame, and the origin is
    // not written either.
    if (!settings.pageName.isEmpty())
        root.insert(QLatin1String("page"), json::Object{{QLatin1String("name"), settings.pageName},
                                                       {QLatin1String("x"), settings.pageOrigin.x()},
                                                       {QLatin1String("y"), settings.pageOrigin.y()}});
    if (!settings.aromaticCircleOverrides.empty()) {
        json::Array overrides;
        // Each ring becomes an array inside the array, so one six-membered ring may give
        // [[0,1,2,3,4,5]].
        for (const std::vector<std::int32_t>& ring : settings.aromaticCircleOverrides)
            overrides.push_back(indexArray(ring));
        root.insert(QLatin1String("aromaticCircleOverrides"), std::move(overrides));
    }
}

} // namespace

QByteArray writeDocumentJson(const Document& doc, JsonLayout layout)
{
    // Empty arrays for atoms and bonds go in first because putItems adds nothing for an empty
    // list; an empty drawing thus still has both keys. With items present, the insert in putItems
    // has to replace the empty array.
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
    // The put functions run during this call, not in putItems above, so the text must be made
    // while doc is still alive.
    return json::text(root, layout);
}

} // namespace dravone
