// Reader of the native format: strict about structure, lenient about values. A value of the
// wrong JSON type reads as the key's default; ranges of atom and bond fields are corrected; a
// broken structure (tag, version, indices, arrow kinds, non-finite geometry) refuses the whole
// text. There is no partial result.
#include "io/json_names.h"
#include "io/native_json.h"
#include "model/text_faces.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>

namespace dravone {

namespace {

using Indices = std::vector<std::int32_t>;

// Qt's integer conversion: whole numbers that fit a 32-bit int, otherwise the default.
std::int32_t integer(const QJsonObject& object, QLatin1StringView key, std::int32_t fallback)
{
    return object.value(key).toInt(fallback);
}

// The value comes back unbounded; callers apply their own limits, such as finite() in readArrow
// and readText or the test for a positive size in readAtom.
double number(const QJsonObject& object, QLatin1StringView key, double fallback)
{
    return object.value(key).toDouble(fallback);
}

// Only the literal true sets a flag.
bool flag(const QJsonObject& object, QLatin1StringView key)
{
    return object.value(key).toBool(false);
}

// A missing key and a value that is not a string both read as an empty string. Code that must tell
// the two apart looks at the key itself, as readBond does for "query".
QString text(const QJsonObject& object, QLatin1StringView key)
{
    return object.value(key).toString();
}

// Any colour name Qt parses; anything else (or no key) is the invalid colour.
QColor color(const QJsonObject& object)
{
    return QColor(text(object, QLatin1String("color")));
}

// An element that is not a whole 32-bit number becomes -1, which inRange later rejects, so a bad
// entry refuses the list instead of vanishing from it: [0, "a", 2] gives {0, -1, 2}. A value that
// is not an array gives an empty list, which the callers turn down by their own size checks.
Indices indices(const QJsonValue& value)
{
    const QJsonArray array = value.toArray();
    Indices result;
    result.reserve(array.size());
    for (const QJsonValue& element : array)
        result.push_back(element.toInt(-1));
    return result;
}

// With 5 atoms the indices 0 to 4 pass and 5 fails; with no atoms nothing passes. The sign is
// tested before the cast, so a negative index is never compared as a huge unsigned number.
bool inRange(std::int32_t index, std::size_t atomCount)
{
    return index >= 0 && static_cast<std::size_t>(index) < atomCount;
}

// An empty list passes, so callers that need members must also check the size.
bool allInRange(const Indices& atoms, std::size_t atomCount)
{
    return std::all_of(atoms.begin(), atoms.end(),
                       [&](std::int32_t index) { return inRange(index, atomCount); });
}

bool finite(std::initializer_list<double> values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// Reads every element of root[key] as an object with `read`, which returns nothing to refuse.
template <typename Item, typename Read>
bool readItems(const QJsonObject& root, QLatin1StringView key, std::vector<Item>& items, Read read)
{
    // A missing key or a value that is not an array gives an empty array, so the section counts as
    // present with no items.
    const QJsonArray array = root.value(key).toArray();
    items.reserve(array.size());
    for (const QJsonValue& element : array) {
        // An element that is not an object is read as an empty one, and the item's own defaults
        // decide its fate: a bond gets ends of -1 and is refused, while a text note is accepted,
        // empty, at 0, 0.
        std::optional<Item> item = read(element.toObject());
        if (!item)
            return false;
        items.push_back(std::move(*item));
    }
    return true;
}

// The bold and italic runs of a text of `size` characters; a run outside the text says nothing
// about it and is left out.
std::vector<TextFace> faces(const QJsonValue& value, qsizetype size)
{
    std::vector<TextFace> runs;
    for (const QJsonValue& item : value.toArray()) {
        const QJsonObject run = item.toObject();
        TextFace face;
        face.start = integer(run, QLatin1String("start"), 0);
        face.length = integer(run, QLatin1String("length"), 0);
        face.bold = flag(run, QLatin1String("bold"));
        face.italic = flag(run, QLatin1String("italic"));
        // Each run is tested in a list of its own, so one that does not fit drops out without
        // taking the others with it.
        if (facesWithin({face}, size))
            runs.push_back(face);
    }
    return runs;
}

// Reading an atom cannot fail, so each element of the array yields one atom and the indices used
// by bonds, fills, brackets and rings keep matching array positions. The label faces are read last
// because labelFaceRoom works from the atom as filled in so far.
Atom readAtom(const QJsonObject& object)
{
    Atom atom;
    atom.x = number(object, QLatin1String("x"), 0.0);
    atom.y = number(object, QLatin1String("y"), 0.0);
    atom.z = integer(object, QLatin1String("z"), 6);
    atom.charge = integer(object, QLatin1String("charge"), 0);
    atom.label = text(object, QLatin1String("label"));
    atom.color = color(object);
    atom.map = std::max(integer(object, QLatin1String("map"), 0), 0);
    // Out-of-range counts move to the nearest limit: 7 lone pairs become 4, and -2 becomes 0.
    atom.lonePairs = std::clamp(integer(object, QLatin1String("lonePairs"), 0), 0, 4);
    atom.radicals = std::clamp(integer(object, QLatin1String("radicals"), 0), 0, 2);
    atom.partial = std::clamp(integer(object, QLatin1String("partial"), 0), -1, 1);
    atom.isotope = std::clamp(integer(object, QLatin1String("isotope"), 0), 0, kMaxIsotope);
    atom.laidOut = flag(object, QLatin1String("laidOut"));
    // Absence and zero are kept apart here. Without the key the field stays as Atom initialises
    // it; with the key, even a value of the wrong type sets a count, namely 0.
    if (object.contains(QLatin1String("hydrogens")))
        atom.hydrogens = std::clamp(integer(object, QLatin1String("hydrogens"), 0), 0,
                                    kMaxFixedHydrogens);
    atom.group = text(object, QLatin1String("group"));
    // The fallback of 0.0 fails the test for a positive size, so a value of the wrong type is
    // treated like a missing key.
    const double labelSize = number(object, QLatin1String("labelSize"), 0.0);
    if (object.contains(QLatin1String("labelSize")) && std::isfinite(labelSize) && labelSize > 0.0)
        atom.labelSize = labelSize;
    // An element's faces index its symbol, at most three letters.
    atom.labelFaces = faces(object.value(QLatin1String("labelFaces")), labelFaceRoom(atom));
    return atom;
}

std::optional<Bond> readBond(const QJsonObject& object, std::size_t atomCount)
{
    Bond bond;
    // The fallback of -1 is never a valid index, so a bond that lacks an end is refused below.
    bond.a = integer(object, QLatin1String("a"), -1);
    bond.b = integer(object, QLatin1String("b"), -1);
    if (!inRange(bond.a, atomCount) || !inRange(bond.b, atomCount) || bond.a == bond.b)
        return std::nullopt;
    bond.order = std::clamp(integer(object, QLatin1String("order"), 1), 1, 3);
    const QString stereo = text(object, QLatin1String("stereo"));
    // The number found is cast straight to the enum, so the name table and the enumerators must
    // keep the same numbering. An unknown name falls back to the value 0.
    bond.stereo = BondStereo(json_names::find(json_names::kBondStereo, stereo).value_or(0));
    const QString position = text(object, QLatin1String("position"));
    bond.position = BondPosition(json_names::find(json_names::kBondPosition, position).value_or(0));
    bond.color = color(object);
    // This tests the order after clamping: a bond written with order 0 has become order 1 and may
    // keep its dative flag, while one with order 2 loses it.
    bond.dative = bond.order == 1 && flag(object, QLatin1String("dative"));
    const QString config = text(object, QLatin1String("config"));
    if (bond.order == 2)
        bond.config = DoubleBondConfig(
            json_names::find(json_names::kDoubleBondConfig, config).value_or(0));
    // A query leaves the order open: the bond counts as single where an order is needed, and
    // holds nothing that needs one order. A query this reader does not know refuses the file
    // rather than fixing an order the file left open.
    const QJsonValue query = object.value(QLatin1String("query"));
    // A key that holds null or a number is not undefined, so it still goes through the lookup
    // rather than passing for an ordinary bond.
    if (!query.isUndefined()) {
        const std::optional<int> kind = json_names::find(json_names::kBondQuery, query.toString());
        if (!kind)
            return std::nullopt;
        bond.query = BondQuery(*kind);
        // These assignments override what was read above, so they must stay after it. A bond with
        // order 2, a config and a known query ends up with kQueryBondOrder and Drawn.
        bond.order = kQueryBondOrder;
        bond.dative = false;
        bond.config = DoubleBondConfig::Drawn;
    }
    return bond;
}

std::optional<Arrow> readArrow(const QJsonObject& object)
{
    Arrow arrow;
    arrow.x1 = number(object, QLatin1String("x1"), 0.0);
    arrow.y1 = number(object, QLatin1String("y1"), 0.0);
    arrow.x2 = number(object, QLatin1String("x2"), 0.0);
    arrow.y2 = number(object, QLatin1String("y2"), 0.0);
    // A missing or non-string kind reads as "reaction", whereas a string that the table does not
    // hold refuses the arrow.
    const QString kindName =
        object.value(QLatin1String("kind")).toString(QStringLiteral("reaction"));
    const std::optional<int> kind = json_names::find(json_names::kArrowKind, kindName);
    arrow.bend = number(object, QLatin1String("bend"), 0.0);
    arrow.color = color(object);
    arrow.dashed = flag(object, QLatin1String("dashed"));
    arrow.filled = flag(object, QLatin1String("filled"));
    arrow.shadow = flag(object, QLatin1String("shadow"));
    arrow.bold = flag(object, QLatin1String("bold"));
    arrow.wavy = flag(object, QLatin1String("wavy"));
    arrow.hollow = flag(object, QLatin1String("hollow"));
    arrow.openHead = flag(object, QLatin1String("openHead"));
    arrow.dipole = flag(object, QLatin1String("dipole"));
    const QString noGo = text(object, QLatin1String("noGo"));
    arrow.noGo = ArrowNoGo(json_names::find(json_names::kArrowNoGo, noGo).value_or(0));
    // Table positions are shifted down by one: position 0 gives -1 and position 1 gives 0. A
    // missing or unknown name takes position 1, hence 0.
    const auto half = [&](const char* key) {
        return json_names::find(json_names::kHalfHead, text(object, QLatin1String(key))).value_or(1) - 1;
    };
    arrow.headHalf = half("headHalf");
    arrow.tailHalf = half("tailHalf");
    // This check must come before the kind is dereferenced below.
    if (!kind || !finite({arrow.x1, arrow.y1, arrow.x2, arrow.y2, arrow.bend}))
        return std::nullopt;
    arrow.kind = ArrowKind(*kind);
    return arrow;
}

std::optional<TextNote> readText(const QJsonObject& object)
{
    TextNote note;
    note.x = number(object, QLatin1String("x"), 0.0);
    note.y = number(object, QLatin1String("y"), 0.0);
    note.text = text(object, QLatin1String("text"));
    note.scale = number(object, QLatin1String("scale"), 1.0);
    note.color = color(object);
    note.typeset = flag(object, QLatin1String("typeset"));
    const QString align = text(object, QLatin1String("align"));
    // Any other name leaves the alignment that TextNote starts with.
    if (align == QLatin1String("centre"))
        note.align = TextAlign::Centre;
    else if (align == QLatin1String("right"))
        note.align = TextAlign::Right;
    // A missing scale reads as 1.0 and passes, but a written scale of zero or less refuses the
    // document, unlike an atom's label size, which is merely ignored.
    if (!finite({note.x, note.y, note.scale}) || note.scale <= 0.0)
        return std::nullopt;
    // The runs are checked against the length of the text, so the text has to be read first.
    note.faces = faces(object.value(QLatin1String("faces")), note.text.size());
    return note;
}

std::optional<Fill> readFill(const QJsonObject& object, std::size_t atomCount)
{
    Fill fill;
    fill.color = color(object);
    fill.atoms = indices(object.value(QLatin1String("atoms")));
    // The colour is required here: a fill without a valid one is refused, where atoms, bonds,
    // arrows and notes accept the invalid colour.
    if (!fill.color.isValid() || fill.atoms.size() < 3 || !allInRange(fill.atoms, atomCount))
        return std::nullopt;
    return fill;
}

std::optional<Bracket> readBracket(const QJsonObject& object, std::size_t atomCount)
{
    Bracket bracket;
    // Without "round" the bracket is square; "curly" is read separately and leaves this field
    // alone.
    bracket.square = !flag(object, QLatin1String("round"));
    bracket.curly = flag(object, QLatin1String("curly"));
    bracket.label = text(object, QLatin1String("label"));
    bracket.atoms = indices(object.value(QLatin1String("atoms")));
    if (bracket.atoms.empty() || !allInRange(bracket.atoms, atomCount))
        return std::nullopt;
    return bracket;
}

// A ring: at least three distinct valid atoms, kept in ascending order.
std::optional<Indices> readOverride(const QJsonValue& value, std::size_t atomCount)
{
    // Sorting comes first because adjacent_find sees only neighbouring repeats: {4, 2, 4} becomes
    // {2, 4, 4} and is refused. It also makes {5, 1, 3} and {3, 5, 1} the same stored ring, {1, 3,
    // 5}.
    Indices ring = indices(value);
    std::sort(ring.begin(), ring.end());
    if (ring.size() < 3 || !allInRange(ring, atomCount) ||
        std::adjacent_find(ring.begin(), ring.end()) != ring.end())
        return std::nullopt;
    return ring;
}

// Only a non-finite page origin makes this fail; unknown names and wrong types fall back. The
// circle overrides are left to readOverrides, since they need the atom count.
bool readSettings(const QJsonObject& root, DocumentSettings& settings)
{
    settings.style = text(root, QLatin1String("style"));
    const QString carbonLabels = text(root, QLatin1String("carbonLabels"));
    if (carbonLabels == QLatin1String("all"))
        settings.carbonLabels = CarbonLabels::All;
    else if (carbonLabels == QLatin1String("terminal"))
        settings.carbonLabels = CarbonLabels::Terminal;
    settings.hideImplicitH = flag(root, QLatin1String("hideImplicitH"));
    settings.showStereo = flag(root, QLatin1String("showStereo"));
    settings.showAtomNumbers = flag(root, QLatin1String("showAtomNumbers"));
    settings.aromaticCircles = flag(root, QLatin1String("aromaticCircles"));
    settings.crossOpenDoubleBonds = flag(root, QLatin1String("crossOpenDoubleBonds"));
    const QJsonObject page = root.value(QLatin1String("page")).toObject();
    settings.pageName = text(page, QLatin1String("name"));
    settings.pageOrigin = QPointF(number(page, QLatin1String("x"), 0.0),
                                  number(page, QLatin1String("y"), 0.0));
    return finite({settings.pageOrigin.x(), settings.pageOrigin.y()});
}

// The elements are arrays of indices rather than objects, so readItems does not fit and the loop
// is written out.
bool readOverrides(const QJsonObject& root, DocumentSettings& settings, std::size_t atomCount)
{
    const QJsonArray array = root.value(QLatin1String("aromaticCircleOverrides")).toArray();
    for (const QJsonValue& element : array) {
        std::optional<Indices> ring = readOverride(element, atomCount);
        if (!ring)
            return false;
        settings.aromaticCircleOverrides.push_back(std::move(*ring));
    }
    return true;
}

// A missing version reads as 0 and a version written as the string "1" does too, so both are
// refused.
bool isNativeRoot(const QJsonObject& root)
{
    return root.value(QLatin1String("format")).toString() == QLatin1String("dravone") &&
           root.value(QLatin1String("version")).toInt(0) == 1;
}

} // namespace

std::optional<Document> readDocumentJson(const QByteArray& json)
{
    // Text that does not parse, or whose top level is not an object, gives an empty object here
    // and then fails isNativeRoot.
    const QJsonObject root = QJsonDocument::fromJson(json).object();
    Document doc;
    if (!isNativeRoot(root) || !readSettings(root, doc.settings()))
        return std::nullopt;
    const QJsonArray atoms = root.value(QLatin1String("atoms")).toArray();
    doc.atoms.reserve(atoms.size());
    for (const QJsonValue& element : atoms)
        doc.atoms.push_back(readAtom(element.toObject()));
    // The count is taken once all atoms are in, because the index checks below depend on it; a
    // bond may therefore name any atom in the array.
    const std::size_t n = doc.atoms.size();
    // Binds the atom count, so that readers taking two arguments fit the one-argument call in
    // readItems.
    const auto withAtomCount = [n](auto read) {
        return [n, read](const QJsonObject& object) { return read(object, n); };
    };
    // Evaluation stops at the first section that refuses, and the partly filled local document is
    // dropped.
    if (!readItems(root, QLatin1String("bonds"), doc.bonds, withAtomCount(readBond)) ||
        !readItems(root, QLatin1String("arrows"), doc.arrows, readArrow) ||
        !readItems(root, QLatin1String("texts"), doc.texts, readText) ||
        !readItems(root, QLatin1String("fills"), doc.fills, withAtomCount(readFill)) ||
        !readItems(root, QLatin1String("brackets"), doc.brackets, withAtomCount(readBracket)) ||
        !readOverrides(root, doc.settings(), n))
        return std::nullopt;
    return doc;
}

} // namespace dravone
