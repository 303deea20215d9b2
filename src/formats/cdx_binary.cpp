// Binary CDX into the CDXML element tree: a flat stream of little-endian tagged objects and
// properties, each property converted to the attribute text CDXML writes for it.
#include "formats/cdx_tree.h"

#include <QStringList>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>

namespace dravone {

namespace {

constexpr char kMagic[] = "VjCD0100";
// Reading starts at this offset. Of the bytes before it only the magic text is compared; the rest
// are passed over.
constexpr int kHeaderSize = 28;

using Words = std::initializer_list<std::pair<int, const char*>>;

// The CDXML spelling of the objects the page reader uses; other objects are kept under their
// own names so that their children still count as nested, and user objects are skipped.
const char* objectName(std::uint16_t tag)
{
    // The position in this list is the tag minus 0x8000, so 0x8003 is "fragment" and 0x8021 is
    // "arrow". Inserting or removing a name anywhere but at the end renames every object after it.
    static const char* const names[] = {
        "CDXML", "page", "group", "fragment", "n", "b", "t", "graphic", "curve",
        "embeddedobject", "altgroup", "templategrid", "regnum", "scheme", "step",
        "objectdefinition", "spectrum", "objecttag", "oleclientitem", "sequence",
        "crossreference", "splitter", "table", "bracketedgroup", "bracketattachment",
        "crossingbond", "border", "geometry", "constraint", "tlcplate", "tlclane", "tlcspot",
        "chemicalproperty", "arrow", "stoichiometrygrid", "sgcomponent", "sgdatum", "bioshape",
        "plasmidmap", "plasmidmarker", "plasmidregion", "rlogic", "rlogicitem", "annotation",
        "gepplate", "gepband", "marker", "geplane", "documentproperties", "property",
        "coloredmoleculararea"};
    const int index = tag - 0x8000;
    // A null result makes openObject skip the object together with its contents.
    if (index < 0 || index >= int(std::size(names)))
        return nullptr;
    return names[index];
}

// Chooses how the bytes of a property are decoded and spelled; attributeText has a branch for each
// kind, so a new kind needs one there too.
enum class Kind {
    Integer,    // decimal, read by its stored length
    Unsigned,   // decimal, unsigned
    Coordinate, // 1/65536 point to points
    Point2D,    // y then x
    Point3D,    // x, y, z
    Rectangle,  // top, left, bottom, right
    IdArray,
    IdArrayCounted,
    Int16ListCounted,
    Boolean,
    String,
    Enum,
    Bits,
    Tenths,
    Float64,
    Charge,
    BondOrder,
};

// One row of the conversion table. The words are used by the Enum and Bits kinds only and stay
// empty for the others. Words is a view of an array it does not own, so the list named in a row
// must live as long as the table, as the constants below do.
struct Property {
    std::uint16_t tag;
    const char* name;
    Kind kind;
    Words words = {};
};

const Words kNodeTypes = {{0, "Unspecified"},  {1, "Element"},
                          {2, "ElementList"},  {3, "ElementListNickname"},
                          {4, "Nickname"},     {5, "Fragment"},
                          {6, "Formula"},      {7, "GenericNickname"},
                          {8, "AnonymousAlternativeGroup"}, {9, "NamedAlternativeGroup"},
                          {10, "MultiAttachment"}, {11, "VariableAttachment"},
                          {12, "ExternalConnectionPoint"}, {13, "LinkNode"}};
const Words kRadicals = {{0, "None"}, {1, "Singlet"}, {2, "Doublet"}, {3, "Triplet"}};
const Words kDisplays = {{0, "Solid"}, {1, "Dash"}, {2, "Hash"}, {3, "WedgedHashBegin"},
                         {4, "WedgedHashEnd"}, {5, "Bold"}, {6, "WedgeBegin"}, {7, "WedgeEnd"},
                         {8, "Wavy"}, {9, "HollowWedgeBegin"}, {10, "HollowWedgeEnd"},
                         {11, "WavyWedgeBegin"}, {12, "WavyWedgeEnd"}, {13, "Dot"},
                         {14, "DashDot"}};
// Values from 256 repeat the words of 0 to 2, so 257 and 1 both read as "Right".
const Words kDoublePositions = {{0, "Center"}, {1, "Right"}, {2, "Left"},
                                {256, "Center"}, {257, "Right"}, {258, "Left"}};
// The entry for -1 is reached because enum values are read as signed: a stored byte 0xFF or word
// 0xFFFF becomes -1 and so "Right".
const Words kJustifications = {{-1, "Right"}, {0, "Left"}, {1, "Center"}, {2, "Full"},
                               {3, "Above"}, {4, "Below"}, {5, "Auto"}, {6, "Best"}};
const Words kGraphicTypes = {{0, "Undefined"}, {1, "Line"}, {2, "Arc"}, {3, "Rectangle"},
                             {4, "Oval"}, {5, "Orbital"}, {6, "Bracket"}, {7, "Symbol"}};
// Bit values, which may be combined. There is no entry for 0, so a value of 0 is written as the
// number "0", whereas kArrowTypes has a word for it.
const Words kLineTypes = {{1, "Dashed"}, {2, "Bold"}, {4, "Wavy"}};
const Words kArrowTypes = {{0, "NoHead"}, {1, "HalfHead"}, {2, "FullHead"},
                           {4, "Resonance"}, {8, "Equilibrium"}, {16, "Hollow"},
                           {32, "RetroSynthetic"}, {64, "NoGo"}, {128, "Dipole"}};
const Words kRectangleTypes = {{1, "RoundEdge"}, {2, "Shadow"}, {4, "Shaded"},
                               {8, "Filled"}, {16, "Dashed"}, {32, "Bold"}};
const Words kOvalTypes = {{1, "Circle"}, {2, "Shaded"}, {4, "Filled"},
                          {8, "Dashed"}, {16, "Bold"}, {32, "Shadowed"}};
// Matched as whole numbers, not as bits, so each shaded or filled form needs its own entry.
const Words kOrbitalTypes = {{0, "s"}, {1, "oval"}, {2, "lobe"}, {3, "p"}, {4, "hybridPlus"},
                             {5, "hybridMinus"}, {6, "dz2Plus"}, {7, "dz2Minus"}, {8, "dxy"},
                             {256, "sShaded"}, {257, "ovalShaded"}, {258, "lobeShaded"},
                             {259, "pShaded"}, {512, "sFilled"}, {513, "ovalFilled"},
                             {514, "lobeFilled"}, {515, "pFilled"}, {516, "hybridPlusFilled"},
                             {517, "hybridMinusFilled"}, {518, "dz2PlusFilled"},
                             {519, "dz2MinusFilled"}, {520, "dxyFilled"}};
const Words kBracketTypes = {{0, "RoundPair"}, {1, "SquarePair"}, {2, "CurlyPair"},
                             {3, "Square"}, {4, "Curly"}, {5, "Round"}};
const Words kSymbolTypes = {{0, "LonePair"}, {1, "Electron"}, {2, "RadicalCation"},
                            {3, "RadicalAnion"}, {4, "CirclePlus"}, {5, "CircleMinus"},
                            {6, "Dagger"}, {7, "DoubleDagger"}, {8, "Plus"}, {9, "Minus"},
                            {10, "Racemic"}, {11, "Absolute"}, {12, "Relative"},
                            {13, "LonePairBar"}};
const Words kBracketUsages = {{0, "Unspecified"}, {3, "SRU"}, {4, "Monomer"}, {5, "Mer"},
                              {6, "Copolymer"}, {7, "CopolymerAlternating"},
                              {8, "CopolymerRandom"}, {9, "CopolymerBlock"}, {10, "Crosslink"},
                              {11, "Graft"}, {12, "Modification"}, {13, "Component"},
                              {14, "MixtureUnordered"}, {15, "MixtureOrdered"},
                              {16, "MultipleGroup"}, {17, "Generic"}, {18, "Anypolymer"}};
const Words kArrowheadTypes = {{0, "Unspecified"}, {1, "Solid"}, {2, "Hollow"}, {3, "Angle"}};
const Words kArrowheads = {{0, "Unspecified"}, {1, "None"}, {2, "Full"}, {3, "HalfLeft"},
                           {4, "HalfRight"}};
const Words kFillTypes = {{1, "None"}, {2, "Solid"}, {4, "Shaded"}, {8, "Gradient"},
                          {16, "Pattern"}};
const Words kNoGo = {{0, "Unspecified"}, {1, "None"}, {2, "Cross"}, {3, "Hash"}};

// Maps a property tag to its CDXML attribute name and decoding. A tag missing here is dropped,
// except for the few that BinaryReader::property handles itself before it looks here. The same
// rows also supply the attribute names written in `represent` elements.
const Property kProperties[] = {
    {0x0008, "Name", Kind::String},
    {0x000A, "Z", Kind::Integer},
    {0x0011, "Visible", Kind::Boolean},
    {0x0013, "SupersededBy", Kind::Unsigned},
    {0x0200, "p", Kind::Point2D},
    {0x0204, "BoundingBox", Kind::Rectangle},
    {0x0207, "Head3D", Kind::Point3D},
    {0x0208, "Tail3D", Kind::Point3D},
    {0x020D, "Center3D", Kind::Point3D},
    {0x020E, "MajorAxisEnd3D", Kind::Point3D},
    {0x020F, "MinorAxisEnd3D", Kind::Point3D},
    {0x0301, "color", Kind::Integer},
    {0x0302, "bgcolor", Kind::Integer},
    {0x0400, "NodeType", Kind::Enum, kNodeTypes},
    {0x0402, "Element", Kind::Integer},
    {0x0420, "Isotope", Kind::Integer},
    {0x0421, "Charge", Kind::Charge},
    {0x0422, "Radical", Kind::Enum, kRadicals},
    {0x042B, "NumHydrogens", Kind::Integer},
    {0x0431, "BondOrdering", Kind::IdArray},
    {0x0432, "Attachments", Kind::IdArrayCounted},
    {0x0433, "GenericNickname", Kind::String},
    {0x0505, "ConnectionOrder", Kind::IdArray},
    {0x0600, "Order", Kind::BondOrder},
    {0x0601, "Display", Kind::Enum, kDisplays},
    {0x0603, "DoublePosition", Kind::Enum, kDoublePositions},
    {0x0604, "B", Kind::Unsigned},
    {0x0605, "E", Kind::Unsigned},
    {0x0701, "Justification", Kind::Enum, kJustifications},
    {0x0703, "WordWrapWidth", Kind::Integer},
    {0x0704, "LineStarts", Kind::Int16ListCounted},
    {0x0805, "BondLength", Kind::Coordinate},
    {0x080C, "CaptionJustification", Kind::Enum, kJustifications},
    {0x0A00, "GraphicType", Kind::Enum, kGraphicTypes},
    {0x0A01, "LineType", Kind::Bits, kLineTypes},
    {0x0A02, "ArrowType", Kind::Bits, kArrowTypes},
    {0x0A03, "RectangleType", Kind::Bits, kRectangleTypes},
    {0x0A04, "OvalType", Kind::Bits, kOvalTypes},
    {0x0A05, "OrbitalType", Kind::Enum, kOrbitalTypes},
    {0x0A06, "BracketType", Kind::Enum, kBracketTypes},
    {0x0A07, "SymbolType", Kind::Enum, kSymbolTypes},
    {0x0A08, "CurveType", Kind::Integer},
    {0x0A21, "AngularSize", Kind::Tenths},
    {0x0A23, "CurvePoints", Kind::Point2D},
    {0x0A24, "BracketUsage", Kind::Enum, kBracketUsages},
    {0x0A27, "BracketedObjectIDs", Kind::IdArray},
    {0x0A28, "RepeatCount", Kind::Float64},
    {0x0A2A, "SRULabel", Kind::String},
    {0x0A2B, "GraphicID", Kind::Unsigned},
    {0x0A2C, "BondID", Kind::Unsigned},
    {0x0A2D, "InnerAtomID", Kind::Unsigned},
    {0x0A2F, "ArrowheadType", Kind::Enum, kArrowheadTypes},
    {0x0A33, "ArrowShaftSpacing", Kind::Integer},
    {0x0A35, "ArrowheadHead", Kind::Enum, kArrowheads},
    {0x0A36, "ArrowheadTail", Kind::Enum, kArrowheads},
    {0x0A37, "FillType", Kind::Bits, kFillTypes},
    {0x0A3A, "Dipole", Kind::Boolean},
    {0x0A3B, "NoGo", Kind::Enum, kNoGo},
    {0x0C00, "ReactionStepAtomMap", Kind::IdArray},
};

// Linear search that returns a pointer into the constant table, valid for the whole run, or null
// for a tag that is not listed.
const Property* propertyOf(std::uint16_t tag)
{
    for (const Property& property : kProperties) {
        if (property.tag == tag)
            return &property;
    }
    return nullptr;
}

// Little-endian reads within one property's data.
class Data {
public:
    Data(const char* bytes, std::size_t size) : bytes_(bytes), size_(size) {}

    std::size_t size() const { return size_; }

    std::optional<std::uint32_t> unsignedAt(std::size_t offset, std::size_t width) const
    {
        // Every numeric read of a property goes through this check, so a value that would run past
        // the data comes back empty instead of being read. Widths above 4 would not fit the
        // result.
        if (offset + width > size_ || width > 4)
            return std::nullopt;
        std::uint32_t value = 0;
        // Each byte becomes unsigned before it is widened; a plain char may be signed, and 0xFF
        // would then fill all the higher bits. The lowest byte comes first: 34 12 reads as 0x1234.
        for (std::size_t i = 0; i < width; ++i)
            value |= std::uint32_t(std::uint8_t(bytes_[offset + i])) << (8 * i);
        return value;
    }

    std::optional<std::int32_t> signedAt(std::size_t offset, std::size_t width) const
    {
        const auto value = unsignedAt(offset, width);
        if (!value)
            return std::nullopt;
        // Narrowing to the stored width brings the sign back: the single byte 0xFF arrives as 255
        // and leaves as -1.
        if (width == 1)
            return std::int8_t(*value);
        if (width == 2)
            return std::int16_t(*value);
        return std::int32_t(*value);
    }

    // The stored integer, whatever its width (1, 2 or 4 bytes).
    std::optional<std::int32_t> integer() const
    {
        // Other sizes, including empty data, give no value, and attributeText then leaves the
        // attribute out.
        if (size_ != 1 && size_ != 2 && size_ != 4)
            return std::nullopt;
        return signedAt(0, size_);
    }

    // The count is cut to what remains after the offset, so a caller can pass a larger one to mean
    // "to the end". An offset beyond the data gives an empty array.
    QByteArray bytes(std::size_t offset, std::size_t count) const
    {
        if (offset > size_)
            return {};
        return QByteArray(bytes_ + offset, int(std::min(count, size_ - offset)));
    }

private:
    const char* bytes_;
    std::size_t size_;
};

// A stored 98304 becomes "1.5"; up to ten significant digits are kept.
QString points(std::int32_t coordinate)
{
    return QString::number(coordinate / 65536.0, 'g', 10);
}

QString wordsOf(const Property& property, std::int32_t value)
{
    // An enum must match one entry exactly; a number without an entry is written as digits, so the
    // value is not lost.
    if (property.kind == Kind::Enum) {
        for (const auto& [number, word] : property.words) {
            if (number == value)
                return QLatin1String(word);
        }
        return QString::number(value);
    }
    QStringList words;
    for (const auto& [bit, word] : property.words) {
        // Collects a word for each listed bit that is set: 18 in kArrowTypes is 2 + 16 and gives
        // "FullHead Hollow". The zero entry is left out here because a mask of 0 would match every
        // value. Unlisted bits are dropped as soon as one listed bit matches.
        if (bit != 0 && (value & bit) == bit)
            words << QLatin1String(word);
    }
    // No listed bit is set: 0 takes its own word if the list has one, and any other value is
    // written as a number.
    if (words.isEmpty()) {
        for (const auto& [bit, word] : property.words) {
            if (bit == 0 && value == 0)
                return QLatin1String(word);
        }
        return QString::number(value);
    }
    return words.join(QLatin1Char(' '));
}

// The CDXML spelling of the order bits: one word per order, several (a query bond) joined by
// spaces as CDXML writes them ("1 2" single or double).
QString bondOrder(std::int32_t bits)
{
    // Words come out in the order of this table. Bits that are not in it are ignored, and if
    // nothing matches the text is empty, which attributeText turns into no attribute.
    static const std::pair<int, const char*> orders[] = {
        {0x0001, "1"},   {0x0002, "2"},      {0x0004, "3"},    {0x0008, "4"},
        {0x0040, "0.5"}, {0x0080, "1.5"},    {0x0100, "2.5"},  {0x1000, "dative"},
        {0x2000, "ionic"}, {0x4000, "hydrogen"}, {0x8000, "threecenter"}};
    QStringList words;
    for (const auto& [bit, word] : orders) {
        if (bits & bit)
            words << QLatin1String(word);
    }
    return words.join(QLatin1Char(' '));
}

// A list of little-endian values of one width, from `offset` to the end or `count` of them.
QString numberList(const Data& data, std::size_t offset, std::size_t width, std::size_t count,
                   bool isSigned)
{
    QStringList values;
    // The count may come from the file and be larger than the data holds. The list ends at the
    // first value that does not fit, so short data yields a shorter list rather than an error.
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = offset + i * width;
        if (isSigned) {
            const auto value = data.signedAt(at, width);
            if (!value)
                break;
            values << QString::number(*value);
        } else {
            const auto value = data.unsignedAt(at, width);
            if (!value)
                break;
            values << QString::number(*value);
        }
    }
    return values.join(QLatin1Char(' '));
}

// A run of points stored y then x, as CDXML's "x y x y …".
QString pointList(const Data& data, std::size_t offset, std::size_t count)
{
    QStringList values;
    for (std::size_t i = 0; i < count; ++i) {
        // Each point takes eight bytes, y in the first four and x in the last four; the pair is
        // swapped when written. A point with only one half present ends the list.
        const auto y = data.signedAt(offset + 8 * i, 4);
        const auto x = data.signedAt(offset + 8 * i + 4, 4);
        if (!x || !y)
            break;
        values << points(*x) << points(*y);
    }
    return values.join(QLatin1Char(' '));
}

// Turns the data of one property into its attribute text. An empty result means the data does not
// have the shape the kind needs, and the caller then writes no attribute at all.
std::optional<QString> attributeText(const Property& property, const Data& data)
{
    switch (property.kind) {
    case Kind::Integer:
        if (const auto value = data.integer())
            return QString::number(*value);
        return std::nullopt;
    case Kind::Unsigned:
        // The three accepted sizes are ones unsignedAt can read, so the dereference below has a
        // value.
        if (data.size() == 4 || data.size() == 2 || data.size() == 1)
            return QString::number(*data.unsignedAt(0, data.size()));
        return std::nullopt;
    case Kind::Coordinate:
        if (const auto value = data.signedAt(0, 4))
            return points(*value);
        return std::nullopt;
    case Kind::Point2D:
        // The one Point2D property that holds a list: a two-byte count comes first, so the points
        // begin at offset 2.
        if (property.tag == 0x0A23) { // CurvePoints: a count, then the points
            const auto count = data.unsignedAt(0, 2);
            return count ? std::optional(pointList(data, 2, *count)) : std::nullopt;
        }
        return data.size() >= 8 ? std::optional(pointList(data, 0, 1)) : std::nullopt;
    case Kind::Point3D:
        if (data.size() < 12)
            return std::nullopt;
        return points(*data.signedAt(0, 4)) + QLatin1Char(' ') + points(*data.signedAt(4, 4)) +
               QLatin1Char(' ') + points(*data.signedAt(8, 4));
    case Kind::Rectangle:
        if (data.size() < 16)
            return std::nullopt;
        // Stored as top, left, bottom, right but written as left, top, right, bottom, hence the
        // offsets 4, 0, 12, 8.
        return QStringList{points(*data.signedAt(4, 4)), points(*data.signedAt(0, 4)),
                           points(*data.signedAt(12, 4)), points(*data.signedAt(8, 4))}
            .join(QLatin1Char(' '));
    case Kind::IdArray:
        // No count is stored, so the length gives it; one to three bytes left over at the end are
        // ignored.
        return numberList(data, 0, 4, data.size() / 4, false);
    case Kind::IdArrayCounted:
    case Kind::Int16ListCounted: {
        const auto count = data.unsignedAt(0, 2);
        if (!count)
            return std::nullopt;
        // Both kinds start with a two-byte count. Ids follow as unsigned four-byte values, the
        // other list as signed two-byte values.
        const bool ids = property.kind == Kind::IdArrayCounted;
        return numberList(data, 2, ids ? 4 : 2, *count, !ids);
    }
    case Kind::Boolean:
        // The presence of the property alone means yes: empty data counts as true, and only a
        // first byte of zero gives "no".
        return data.size() == 0 || data.bytes(0, 1) != QByteArray(1, '\0')
                   ? QStringLiteral("yes")
                   : QStringLiteral("no");
    case Kind::String: {
        const auto runs = data.unsignedAt(0, 2);
        if (!runs)
            return std::nullopt;
        // The text follows the style runs, ten bytes for each, and the runs themselves are dropped
        // here. With one run it starts at offset 12. Passing the full size as the count takes
        // everything to the end.
        return QString::fromLatin1(data.bytes(2 + 10 * std::size_t(*runs), data.size()));
    }
    case Kind::Enum:
    case Kind::Bits:
        if (const auto value = data.integer())
            return wordsOf(property, *value);
        return std::nullopt;
    case Kind::Tenths:
        // A stored 1800 is written as "180".
        if (const auto value = data.integer())
            return QString::number(*value / 10.0, 'g', 10);
        return std::nullopt;
    case Kind::Float64: {
        if (data.size() != 8)
            return std::nullopt;
        const QByteArray raw = data.bytes(0, 8);
        std::uint64_t bits = 0;
        // Builds the number from the last byte down to the first, so the stored little-endian
        // order gives the same value whatever the byte order of the machine.
        for (int i = 7; i >= 0; --i)
            bits = (bits << 8) | std::uint8_t(raw[i]);
        double value = 0.0;
        std::memcpy(&value, &bits, sizeof value);
        // Infinity and NaN have no usable attribute text, so the attribute is left out.
        return std::isfinite(value) ? std::optional(QString::number(value, 'g', 10)) : std::nullopt;
    }
    case Kind::Charge:
        // In the four-byte form the charge sits in the top byte. The shift works on a signed value
        // and so keeps the sign: 0xFF000000 gives -1 and 0x01000000 gives 1. Shorter data holds
        // the charge directly.
        if (data.size() == 4)
            return QString::number(*data.signedAt(0, 4) >> 24);
        if (const auto value = data.integer())
            return QString::number(*value);
        return std::nullopt;
    // Takes at most the first two bytes, also when the value is stored in four. Empty data needs
    // its own test, since a read of width 0 succeeds with the value 0.
    case Kind::BondOrder:
        // Every bit set (0xFFFF, the constant for "any") reads as every order: an any bond.
        if (const auto value = data.unsignedAt(0, std::min<std::size_t>(data.size(), 2));
            value && data.size() > 0) {
            const QString word = bondOrder(std::int32_t(*value));
            return word.isEmpty() ? std::nullopt : std::optional(word);
        }
        return std::nullopt;
    }
    return std::nullopt;
}

// Walks the stream once and builds the tree. Objects push their element on open_, a zero tag pops
// it, and properties in between go to the element on top. Elements are named by index, not by
// pointer, because adding one may move the whole vector. One reader serves for one run, which
// moves the tree out at the end.
class BinaryReader {
public:
    explicit BinaryReader(const QByteArray& bytes) : bytes_(bytes) {}

    CdxTree run()
    {
        // The root is made by hand and is the first open element, so properties that come straight
        // after the header have an element to go to.
        tree_.elements.push_back(CdxElement{QStringLiteral("CDXML"), {}, {}, {}});
        open_.push_back(0);
        std::size_t pos = kHeaderSize;
        const std::size_t size = std::size_t(bytes_.size());
        while (pos + 2 <= size) {
            const std::uint16_t tag = read16(pos);
            pos += 2;
            if (tag == 0) {
                // Inside a skipped object a zero tag closes one skipped level and must not touch
                // open_, or the enclosing element would be closed too early.
                if (skipping_ > 0) {
                    --skipping_;
                    continue;
                }
                open_.pop_back();
                // The stream is complete only when the root itself has been closed. If the data
                // ends early or a limit stops the loop, the elements read so far are still
                // returned, without this mark.
                if (open_.empty()) {
                    tree_.complete = true;
                    break;
                }
            } else if (tag & 0x8000) {
                if (pos + 4 > size)
                    break;
                const std::uint32_t id = read32(pos);
                pos += 4;
                if (!openObject(tag, id))
                    break;
            } else {
                if (pos + 2 > size)
                    break;
                std::size_t length = read16(pos);
                pos += 2;
                // A length of 0xFFFF announces that the real length follows in four bytes.
                if (length == 0xFFFF) {
                    if (pos + 4 > size)
                        break;
                    length = read32(pos);
                    pos += 4;
                }
                // Compared with the bytes that are left, rather than by adding to pos, so a huge
                // length cannot overflow the sum; pos is at most size at this point.
                if (length > size - pos)
                    break;
                // Properties of a skipped object, and tags with bit 0x4000, are not decoded, but
                // pos still moves past their data so that the next tag is read from the right
                // place.
                if (skipping_ == 0 && !(tag & 0x4000))
                    property(tag, Data(bytes_.constData() + pos, length));
                pos += length;
            }
        }
        return std::move(tree_);
    }

private:
    std::uint16_t read16(std::size_t pos) const
    {
        // Does no bounds check of its own; run() makes sure that enough bytes remain before each
        // call.
        return std::uint16_t(std::uint8_t(bytes_[int(pos)]) |
                             std::uint8_t(bytes_[int(pos + 1)]) << 8);
    }

    std::uint32_t read32(std::size_t pos) const
    {
        return std::uint32_t(read16(pos)) | std::uint32_t(read16(pos + 2)) << 16;
    }

    // Opens an object's element; false when a limit is reached.
    bool openObject(std::uint16_t tag, std::uint32_t id)
    {
        const char* name = objectName(tag);
        // Objects nested in a skipped one are counted as well, even if their names are known,
        // because each has its own closing tag. A skipped object with one child takes the count to
        // 2 and back to 0.
        if (skipping_ > 0 || !name || (tag & 0x4000)) {
            // A user-defined or unknown object is skipped with everything inside it.
            ++skipping_;
            // Skipped levels create no elements, so their depth needs a limit of its own.
            return skipping_ < kMaxCdxElements;
        }
        if (int(open_.size()) >= kMaxCdxDepth || long(tree_.elements.size()) >= kMaxCdxElements)
            return false;
        CdxElement element{QLatin1String(name), {}, {}, {}};
        // An id of 0 is treated as no id and gets no attribute.
        if (id != 0)
            element.attributes.emplace_back(QStringLiteral("id"), QString::number(id));
        const int index = int(tree_.elements.size());
        // The index is taken before the element is added, so the parent can record it first; the
        // element must then be appended before anything else is.
        tree_.elements[open_.back()].children.push_back(index);
        tree_.elements.push_back(std::move(element));
        open_.push_back(index);
        return true;
    }

    // Adds an element under the innermost open one but does not open it. A caller that wants to
    // put children inside has to push the returned index on open_ itself, as the two table readers
    // do.
    int addChild(const char* name)
    {
        const int index = int(tree_.elements.size());
        tree_.elements[open_.back()].children.push_back(index);
        tree_.elements.push_back(CdxElement{QLatin1String(name), {}, {}, {}});
        return index;
    }

    void setAttribute(int element, const char* name, const QString& value)
    {
        // Appends without looking for an earlier attribute of the same name, so a property that
        // occurs twice is kept twice, in stream order.
        tree_.elements[element].attributes.emplace_back(QLatin1String(name), value);
    }

    void property(std::uint16_t tag, const Data& data)
    {
        // Some properties add elements of their own, so the element limit is tested here as well.
        // Once it is reached, properties are dropped while the loop goes on.
        if (long(tree_.elements.size()) >= kMaxCdxElements)
            return;
        const int current = open_.back();
        // Tags that create child elements or several attributes at once are handled first; what
        // remains maps to a single attribute through kProperties.
        if (tag == 0x0700)
            return styledText(data);
        // Holds an object id in four bytes and a property tag in two. The tag is translated to its
        // attribute name, so 0x0421 gives attribute "Charge"; a tag without a row in kProperties
        // leaves no element.
        if (tag == 0x000E) {
            const auto object = data.unsignedAt(0, 4);
            const auto attribute = data.unsignedAt(4, 2);
            const Property* represented = attribute ? propertyOf(std::uint16_t(*attribute)) : nullptr;
            if (object && represented) {
                const int child = addChild("represent");
                setAttribute(child, "object", QString::number(*object));
                setAttribute(child, "attribute", QLatin1String(represented->name));
            }
            return;
        }
        if (tag == 0x0100)
            return fontTable(data);
        if (tag == 0x0300)
            return colourTable(data);
        // The two default text styles share one layout and differ only in their attribute names.
        // Sizes are stored in twentieths of a point, so 200 becomes "10". The three attributes are
        // written together or not at all.
        if (tag == 0x080A || tag == 0x080B) {
            const bool label = tag == 0x080A;
            const auto font = data.unsignedAt(0, 2);
            const auto face = data.unsignedAt(2, 2);
            const auto size = data.unsignedAt(4, 2);
            if (font && face && size) {
                setAttribute(current, label ? "LabelFont" : "CaptionFont", QString::number(*font));
                setAttribute(current, label ? "LabelFace" : "CaptionFace", QString::number(*face));
                setAttribute(current, label ? "LabelSize" : "CaptionSize",
                             QString::number(*size / 20.0, 'g', 10));
            }
            return;
        }
        const Property* known = propertyOf(tag);
        if (!known)
            return;
        if (const auto text = attributeText(*known, data))
            setAttribute(current, known->name, *text);
    }

    // 0x0700: one `s` child per style run.
    void styledText(const Data& data)
    {
        const auto runs = data.unsignedAt(0, 2);
        if (!runs)
            return;
        // Each run takes ten bytes: start, font, face, size and colour, two bytes each. The text
        // begins after the last run.
        const std::size_t textStart = 2 + 10 * std::size_t(*runs);
        // Once this holds, all the run records lie within the data, which is what allows the loop
        // below to dereference its reads without testing them.
        if (textStart > data.size())
            return;
        const QByteArray text = data.bytes(textStart, data.size() - textStart);
        // Text without runs still gets one `s` child, with no style attributes.
        if (*runs == 0) {
            tree_.elements[addChild("s")].text = QString::fromLatin1(text);
            return;
        }
        for (std::size_t run = 0; run < *runs; ++run) {
            const std::size_t at = 2 + 10 * run;
            // A run reaches to the start of the next one, and the last to the end of the text. For
            // "CH3" with starts 0 and 2 the pieces are "CH" and "3". Starts beyond the text are
            // pulled back to its end.
            const std::size_t begin = std::min<std::size_t>(*data.unsignedAt(at, 2), text.size());
            const std::size_t end =
                run + 1 < *runs ? std::min<std::size_t>(*data.unsignedAt(at + 10, 2), text.size())
                                : std::size_t(text.size());
            const int s = addChild("s");
            setAttribute(s, "font", QString::number(*data.unsignedAt(at + 2, 2)));
            setAttribute(s, "face", QString::number(*data.unsignedAt(at + 4, 2)));
            setAttribute(s, "size", QString::number(*data.unsignedAt(at + 6, 2) / 20.0, 'g', 10));
            setAttribute(s, "color", QString::number(*data.unsignedAt(at + 8, 2)));
            // A run whose end is not after its start, as when starts are out of order, keeps its
            // styled element but gets no text.
            if (end > begin)
                tree_.elements[s].text = QString::fromLatin1(text.mid(int(begin), int(end - begin)));
        }
    }

    // 0x0300: a `colortable` with one `color` per entry, components from 0 to 1.
    void colourTable(const Data& data)
    {
        const auto count = data.unsignedAt(0, 2);
        if (!count)
            return;
        const int table = addChild("colortable");
        // Opened for the length of the loop so that addChild places the colours inside the table.
        open_.push_back(table);
        for (std::size_t i = 0; i < *count; ++i) {
            const auto r = data.unsignedAt(2 + 6 * i, 2);
            const auto g = data.unsignedAt(4 + 6 * i, 2);
            const auto b = data.unsignedAt(6 + 6 * i, 2);
            // Leaves the loop rather than the function, so that the table is still closed below.
            // Colours read before the short entry stay.
            if (!r || !g || !b)
                break;
            const int colour = addChild("color");
            // Scales 0 to 65535 onto 0 to 1, so 65535 is written as "1".
            setAttribute(colour, "r", QString::number(*r / 65535.0, 'g', 6));
            setAttribute(colour, "g", QString::number(*g / 65535.0, 'g', 6));
            setAttribute(colour, "b", QString::number(*b / 65535.0, 'g', 6));
        }
        // Must undo the push above, or the object's later properties would go to the table and its
        // closing tag would close the wrong element.
        open_.pop_back();
    }

    // 0x0100: a `fonttable` with one `font` per entry (the reader needs the names).
    void fontTable(const Data& data)
    {
        // The count is the second two-byte value; the first is not used.
        const auto count = data.unsignedAt(2, 2);
        if (!count)
            return;
        const int table = addChild("fonttable");
        open_.push_back(table);
        std::size_t at = 4;
        for (std::size_t i = 0; i < *count; ++i) {
            const auto id = data.unsignedAt(at, 2);
            const auto charset = data.unsignedAt(at + 2, 2);
            const auto length = data.unsignedAt(at + 4, 2);
            // An entry is six bytes followed by a name of the stated length. The name has to fit
            // as well, otherwise bytes() would quietly cut it short.
            if (!id || !charset || !length || at + 6 + *length > data.size())
                break;
            const int font = addChild("font");
            setAttribute(font, "id", QString::number(*id));
            setAttribute(font, "charset", QString::number(*charset));
            setAttribute(font, "name", QString::fromLatin1(data.bytes(at + 6, *length)));
            // Entries differ in size, so the position is carried along: a name of five letters
            // moves it by 11.
            at += 6 + *length;
        }
        open_.pop_back();
    }

    // A reference, not a copy: the caller's array must outlive the reader.
    const QByteArray& bytes_;
    CdxTree tree_;
    // Indices of the open elements from the root to the innermost. Its size is the nesting depth
    // that openObject limits, and its last entry receives properties and children.
    std::vector<int> open_;
    long skipping_ = 0; // depth inside a skipped object
};

} // namespace

bool isBinaryCdx(const QByteArray& bytes)
{
    // The array is compared with the characters of the magic text, without its terminating zero.
    return bytes.startsWith(kMagic);
}

CdxTree cdxTreeFromBinary(const QByteArray& bytes)
{
    // Another format or a header cut short gives an empty tree without even a root element. Data
    // that ends right after the header gives a tree holding only the root.
    if (!isBinaryCdx(bytes) || bytes.size() < kHeaderSize)
        return {};
    return BinaryReader(bytes).run();
}

} // namespace dravone
