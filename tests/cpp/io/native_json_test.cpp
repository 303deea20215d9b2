/*
 * Pins the native document format from both sides: the exact text the writer gives, and what the
 * reader corrects, ignores or refuses. The writer is checked first, against literal text and a
 * stored sample. Reader cases then go in as JSON text and are judged by writing the resulting
 * document again, so those checks rely on the writer being right. Broken or random input may be
 * refused, but a document that is returned must pass invariantViolation. The last tests close the
 * circle: write, read and write again must give the same bytes.
 */
#include "io/native_json.h"
#include "model/invariants.h"
#include "sample_documents.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <variant>

#include "../test_paths.h"

using namespace dravone;

namespace {

// The path is relative to the source directory. A file that cannot be opened gives an empty array,
// so a caller must check for that before comparing.
QByteArray sourceFile(const char* path)
{
    QFile file(test::sourceDir() + "/" + QLatin1String(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A native root object with the given members after the format tag and version.
QByteArray native(const char* members)
{
    // The separating comma is added only when there are members, so native("") is still a valid
    // root object. Members are pasted in as raw text and may be broken JSON or repeat a key, even
    // "version"; the reader then sees both.
    const QByteArray rest(members);
    return R"({"format": "dravone", "version": 1)" + (rest.isEmpty() ? "" : ", " + rest) + "}";
}

// Text that does not parse, or whose root is no object, gives an empty object here, so a
// comparison with a filled object fails instead of crashing.
QJsonObject parsed(const QByteArray& json)
{
    return QJsonDocument::fromJson(json).object();
}

// The keys of the object that starts on `line` of an indented text, in text order.
QStringList keysOfObjectAt(const QStringList& lines, int line)
{
    // Keys sit four spaces deeper than the line that opens their object. The root's "{" at column
    // 0 gives 4, and an atom's "{" at column 8 gives 12.
    const int indent = int(lines[line].indexOf(QRegularExpression(QStringLiteral("[^ ]")))) + 4;
    // The anchored, exact indent leaves out the keys of nested objects: a deeper line still has a
    // space where this pattern wants the quote.
    const QRegularExpression key(QStringLiteral("^ {%1}\"(\\w+)\":").arg(indent));
    QStringList keys;
    // The object ends at the first brace back at the opening line's indent. Testing only the start
    // of the line lets "}," end it as well as "}".
    for (int i = line + 1; i < lines.size() && !lines[i].startsWith(QString(indent - 4, ' ') + '}'); ++i)
        if (const auto match = key.match(lines[i]); match.hasMatch())
            keys << match.captured(1);
    return keys;
}

// Where a value sits in a JSON tree: object keys and array indices from the root.
using JsonPath = std::vector<std::variant<QString, qsizetype>>;

// Walks the tree depth first and records a parent before its children. The one path is a shared
// stack: each step pushes a key or index, recurses and pops it again, so it is back to its old
// state on return, while paths receives copies. The root, with its empty path, is not recorded.
void collectPaths(const QJsonValue& value, JsonPath& path, std::vector<JsonPath>& paths)
{
    if (!path.empty())
        paths.push_back(path);
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            path.emplace_back(it.key());
            collectPaths(it.value(), path, paths);
            path.pop_back();
        }
    } else if (value.isArray()) {
        const QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i) {
            path.emplace_back(i);
            collectPaths(array[i], path, paths);
            path.pop_back();
        }
    }
}

// Returns a copy of the tree with the value at path exchanged; the tree passed in stays as it was.
// Each level copies its container, replaces one child by the result of the next level and hands
// the copy up. For the path "atoms", 0, "x", depth 0 copies the root, depth 1 the array, depth 2
// the atom, and depth 3 returns the new value.
QJsonValue replaced(const QJsonValue& value, const JsonPath& path, size_t depth, const QJsonValue& by)
{
    // The whole path has been followed, so this is the value to exchange. An empty path would
    // exchange the root itself.
    if (depth == path.size())
        return by;
    if (const QString* key = std::get_if<QString>(&path[depth])) {
        QJsonObject object = value.toObject();
        object[*key] = replaced(object[*key], path, depth + 1, by);
        return object;
    }
    QJsonArray array = value.toArray();
    // A step that is no key must be an index, and it must exist in this array. Both hold for paths
    // that collectPaths took from the same tree.
    const qsizetype index = std::get<qsizetype>(path[depth]);
    array[index] = replaced(array[index], path, depth + 1, by);
    return array;
}

} // namespace

// A default atom shows which keys are unconditional: x, y and z for the atom, and atoms, bonds,
// format and version for the root. An empty array still takes two lines, and the text ends with a
// newline; both are part of the expected bytes.
TEST(NativeJsonWriter, SingleCarbonHasOnlyTheAlwaysWrittenKeys)
{
    Document doc;
    doc.atoms.push_back(Atom{});
    EXPECT_EQ(writeDocumentJson(doc), QByteArray("{\n"
                                                 "    \"atoms\": [\n"
                                                 "        {\n"
                                                 "            \"x\": 0,\n"
                                                 "            \"y\": 0,\n"
                                                 "            \"z\": 6\n"
                                                 "        }\n"
                                                 "    ],\n"
                                                 "    \"bonds\": [\n"
                                                 "    ],\n"
                                                 "    \"format\": \"dravone\",\n"
                                                 "    \"version\": 1\n"
                                                 "}\n"));
}

// Compares with a stored sample, so a change to spacing, number form or key order shows up even if
// the reader would accept it. A wanted change to the format has to change that sample too.
TEST(NativeJsonWriter, EveryKindAndSettingIsWrittenByteForByte)
{
    const QByteArray expected = sourceFile("tests/data/native/rich.drav");
    // Stops here if the sample could not be read, which would otherwise look like a difference in
    // the writer's output.
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(writeDocumentJson(samples::richDocument()), expected);
}

// Reads the key order from the text itself, because parsing into a QJsonObject would sort the keys
// and hide a wrong order.
TEST(NativeJsonWriter, KeysFollowQtsSortedOrder)
{
    const QStringList lines = QString::fromUtf8(writeDocumentJson(samples::richDocument())).split('\n');
    // The opening is escaped because a brace has a meaning of its own in a pattern. An opening
    // that is not found gives an empty list, so the check fails instead of reading line -1.
    const auto keysAfter = [&](const char* opening) {
        const int at = lines.indexOf(QRegularExpression(QRegularExpression::escape(opening) + "$"));
        return at < 0 ? QStringList() : keysOfObjectAt(lines, at);
    };
    // The order goes by character code: aromaticCircleOverrides and aromaticCircles agree up to
    // the "O" and the "s", and the capital has the lower code.
    EXPECT_EQ(keysAfter("{").join(','),
              "aromaticCircleOverrides,aromaticCircles,arrows,atoms,bonds,brackets,carbonLabels,fills,"
              "format,hideImplicitH,page,showAtomNumbers,showStereo,style,texts,version");
    // The second atom, second arrow, fourth bond... carry every optional key of their kind.
    const auto nth = [&](const char* array, int index) {
        // The four spaces select the root's array. Fills and brackets have an "atoms" array of
        // their own, but it is indented deeper and so is not equal to this line.
        int at = lines.indexOf(QStringLiteral("    \"%1\": [").arg(array));
        // Counts the lines that open an element, which are exactly eight spaces and a brace.
        // Starting at -1 makes the index count from zero: for index 1 the first brace raises seen
        // to 0 and the second to 1, which matches. The scan does not stop at the array's end, so
        // the index must be one the array holds.
        for (int seen = -1; at >= 0 && at + 1 < lines.size(); ++at)
            if (lines[at + 1] == "        {" && ++seen == index)
                return keysOfObjectAt(lines, at + 1).join(',');
        return QString();
    };
    EXPECT_EQ(nth("atoms", 1), "charge,color,label,lonePairs,map,partial,radicals,x,y,z");
    EXPECT_EQ(nth("bonds", 1), "a,b,color,order,stereo");
    EXPECT_EQ(nth("bonds", 3), "a,b,order,position,stereo");
    EXPECT_EQ(nth("arrows", 1), "bend,color,dashed,kind,x1,x2,y1,y2");
    EXPECT_EQ(nth("texts", 1), "color,scale,text,x,y");
    EXPECT_EQ(nth("brackets", 0), "atoms,label");
    EXPECT_EQ(nth("brackets", 1), "atoms,round");
    EXPECT_EQ(nth("fills", 0), "atoms,color");
    EXPECT_EQ(keysAfter("    \"page\": {").join(','), "name,x,y");
}

TEST(NativeJsonWriter, ColoursAreOpaqueSixDigitHex)
{
    Document doc;
    doc.atoms.push_back(Atom{});
    // Half transparent on purpose: the alpha of 128 must be missing from the text and come back as
    // 255, while the red stays as it was.
    doc.atoms[0].color = QColor(255, 0, 0, 128);
    const QJsonObject atom = parsed(writeDocumentJson(doc))["atoms"].toArray()[0].toObject();
    EXPECT_EQ(atom["color"].toString(), "#ff0000");
    const std::optional<Document> back = readDocumentJson(writeDocumentJson(doc));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->atoms[0].color, QColor(255, 0, 0));
    EXPECT_EQ(back->atoms[0].color.alpha(), 255);
}

// Values out of range or of the wrong type are corrected to what the model allows.
TEST(NativeJsonReader, CorrectsValues)
{
    // In the first case 9 lone pairs are clamped to 4 and a partial charge of 5 to 1. The radicals
    // of -3 and the map number of -2 fall to values the writer leaves out, so the expected text
    // does not name them. A case thus states both the corrected value and whether its key is
    // written at all.
    const struct {
        const char* name;
        // Kept as raw text because a QJsonObject could not hold a repeated key or the spelling
        // 8.0. The last case uses this to give version a second time, after the one native() has
        // put in.
        const char* input;    // members of the root besides format and version
        // Key order and spacing do not matter here, since both sides are parsed before they are
        // compared. Empty text stands for a document with nothing beyond the unconditional keys.
        const char* expected; // the same document as the writer states it
    } cases[] = {
        {"atom ranges clamped", R"("atoms": [{"lonePairs": 9, "radicals": -3, "partial": 5, "map": -2}])",
         R"("atoms": [{"x": 0, "y": 0, "z": 6, "lonePairs": 4, "partial": 1}])"},
        {"lower clamps", R"("atoms": [{"lonePairs": -1, "radicals": 7, "partial": -9, "map": 12}])",
         R"("atoms": [{"x": 0, "y": 0, "z": 6, "radicals": 2, "partial": -1, "map": 12}])"},
        {"z and charge taken as they are", R"("atoms": [{"z": -3, "charge": -2147483648}])",
         R"("atoms": [{"x": 0, "y": 0, "z": -3, "charge": -2147483648}])"},
        {"missing z is carbon", R"("atoms": [{"x": 1.5}])", R"("atoms": [{"x": 1.5, "y": 0, "z": 6}])"},
        {"atom that is not an object is a default atom", R"("atoms": [3, "x", null, []])",
         R"("atoms": [{"x":0,"y":0,"z":6}, {"x":0,"y":0,"z":6}, {"x":0,"y":0,"z":6}, {"x":0,"y":0,"z":6}])"},
        {"wrong types give defaults",
         R"("atoms": [{"x": "1", "y": true, "z": "8", "charge": 1.5, "label": 7, "color": 255, "map": [1], "lonePairs": {}}])",
         R"("atoms": [{"x": 0, "y": 0, "z": 6}])"},
        {"integers beyond 32 bits give defaults", R"("atoms": [{"z": 4294967302, "charge": 1e30, "map": 123456789012345678901234567890}])",
         R"("atoms": [{"x": 0, "y": 0, "z": 6}])"},
        {"whole doubles are integers", R"("atoms": [{"z": 8.0, "charge": -1e0}])",
         R"("atoms": [{"x": 0, "y": 0, "z": 8, "charge": -1}])"},
        {"colour names and short hex", R"("atoms": [{"color": "red"}, {"color": "#0f0"}, {"color": "#80ff0000"}, {"color": "nope"}, {"color": "#12"}])",
         R"("atoms": [{"x":0,"y":0,"z":6,"color":"#ff0000"}, {"x":0,"y":0,"z":6,"color":"#00ff00"}, {"x":0,"y":0,"z":6,"color":"#ff0000"}, {"x":0,"y":0,"z":6}, {"x":0,"y":0,"z":6}])"},
        {"bond order above 3 is triple", R"("atoms": [{}, {}], "bonds": [{"a": 0, "b": 1, "order": 7}])",
         R"("atoms": [{"x":0,"y":0,"z":6}, {"x":0,"y":0,"z":6}], "bonds": [{"a": 0, "b": 1, "order": 3}])"},
        {"bond order 0 or missing is single", R"("atoms": [{}, {}], "bonds": [{"a": 0, "b": 1, "order": 0}, {"a": 1, "b": 0}])",
         R"("atoms": [{"x":0,"y":0,"z":6}, {"x":0,"y":0,"z":6}], "bonds": [{"a": 0, "b": 1, "order": 1}, {"a": 1, "b": 0, "order": 1}])"},
        {"stereo and position names are exact", R"("atoms": [{}, {}], "bonds": [{"a": 0, "b": 1, "stereo": "Wedge", "position": "center"}, {"a": 0, "b": 1, "stereo": "hash", "position": "centre"}])",
         R"("atoms": [{"x":0,"y":0,"z":6}, {"x":0,"y":0,"z":6}], "bonds": [{"a": 0, "b": 1, "order": 1}, {"a": 0, "b": 1, "order": 1, "stereo": "hash", "position": "centre"}])"},
        {"arrow without kind is a reaction arrow", R"("arrows": [{"x2": 10, "dashed": 1}])",
         R"("arrows": [{"x1": 0, "y1": 0, "x2": 10, "y2": 0, "kind": "reaction"}])"},
        {"arrow kind of the wrong type is the default", R"("arrows": [{"kind": 3, "bend": "2", "dashed": true}])",
         R"("arrows": [{"x1": 0, "y1": 0, "x2": 0, "y2": 0, "kind": "reaction", "dashed": true}])"},
        {"text without scale has scale 1", R"("texts": [{"text": "hi"}, {"scale": 2, "text": 5}])",
         R"("texts": [{"x": 0, "y": 0, "text": "hi"}, {"x": 0, "y": 0, "text": "", "scale": 2}])"},
        {"fill keeps order and repeats", R"("atoms": [{}, {}, {}], "fills": [{"atoms": [2, 0, 2, 1], "color": "blue"}])",
         R"("atoms": [{"x":0,"y":0,"z":6}, {"x":0,"y":0,"z":6}, {"x":0,"y":0,"z":6}], "fills": [{"atoms": [2, 0, 2, 1], "color": "#0000ff"}])"},
        {"bracket round only when true", R"("atoms": [{}], "brackets": [{"atoms": [0], "round": true}, {"atoms": [0], "round": "yes", "label": "n"}])",
         R"("atoms": [{"x":0,"y":0,"z":6}], "brackets": [{"atoms": [0], "round": true}, {"atoms": [0], "label": "n"}])"},
        {"override is sorted", R"("atoms": [{}, {}, {}, {}, {}, {}], "aromaticCircleOverrides": [[5, 3, 4]])",
         R"("atoms": [{"x":0,"y":0,"z":6}, {"x":0,"y":0,"z":6}, {"x":0,"y":0,"z":6}, {"x":0,"y":0,"z":6}, {"x":0,"y":0,"z":6}, {"x":0,"y":0,"z":6}], "aromaticCircleOverrides": [[3, 4, 5]])"},
        {"carbon labels are exact", R"("carbonLabels": "All")", ""},
        {"carbon labels all", R"("carbonLabels": "all")", R"("carbonLabels": "all")"},
        {"flags only by literal true", R"("hideImplicitH": 1, "showStereo": "true", "showAtomNumbers": true, "aromaticCircles": false)",
         R"("showAtomNumbers": true)"},
        {"style of the wrong type is empty", R"("style": 5)", ""},
        {"any style name is kept", R"("style": "rsc")", R"("style": "rsc")"},
        {"page that is not an object is no page", R"("page": "A4")", ""},
        {"page name alone", R"("page": {"name": "A4"})", R"("page": {"name": "A4", "x": 0, "y": 0})"},
        {"item arrays of the wrong type are empty", R"("atoms": {}, "bonds": 3, "arrows": "x", "texts": null, "fills": {}, "brackets": true, "aromaticCircleOverrides": 1)", ""},
        {"unknown keys are ignored", R"("colour": "red", "atoms": [{"spin": 13}], "extra": {"a": [1, 2]})",
         R"("atoms": [{"x": 0, "y": 0, "z": 6}])"},
        {"mass number kept, clamped to what an atom holds", R"("atoms": [{"isotope": 13, "laidOut": true}, {"isotope": -2}, {"isotope": 5000}])",
         R"("atoms": [{"x":0,"y":0,"z":6,"isotope":13,"laidOut":true}, {"x":0,"y":0,"z":6}, {"x":0,"y":0,"z":6,"isotope":999}])"},
        {"dative only on single bonds, configuration only on double bonds",
         R"("atoms": [{}, {}], "bonds": [{"a": 0, "b": 1, "dative": true}, {"a": 0, "b": 1, "order": 2, "dative": true, "config": "open"}, {"a": 0, "b": 1, "config": "trans"}, {"a": 0, "b": 1, "order": 2, "config": "Cis"}])",
         R"("atoms": [{"x":0,"y":0,"z":6}, {"x":0,"y":0,"z":6}], "bonds": [{"a": 0, "b": 1, "order": 1, "dative": true}, {"a": 0, "b": 1, "order": 2, "config": "open"}, {"a": 0, "b": 1, "order": 1}, {"a": 0, "b": 1, "order": 2}])"},
        {"a query keeps its bond's order open: counted single, nothing that needs one order",
         R"("atoms": [{}, {}], "bonds": [{"a": 0, "b": 1, "query": "any", "order": 3}, {"a": 0, "b": 1, "query": "double or aromatic", "dative": true}, {"a": 0, "b": 1, "query": "single or double", "order": 2, "config": "open"}, {"a": 0, "b": 1, "query": "single or aromatic", "stereo": "wedge"}])",
         R"("atoms": [{"x":0,"y":0,"z":6}, {"x":0,"y":0,"z":6}], "bonds": [{"a": 0, "b": 1, "order": 1, "query": "any"}, {"a": 0, "b": 1, "order": 1, "query": "double or aromatic"}, {"a": 0, "b": 1, "order": 1, "query": "single or double"}, {"a": 0, "b": 1, "order": 1, "query": "single or aromatic", "stereo": "wedge"}])"},
        {"fixed hydrogens kept, clamped; a label's group kept", R"("atoms": [{"hydrogens": 0, "group": "OC"}, {"hydrogens": 30}, {"hydrogens": -1}])",
         R"("atoms": [{"x":0,"y":0,"z":6,"hydrogens":0,"group":"OC"}, {"x":0,"y":0,"z":6,"hydrogens":8}, {"x":0,"y":0,"z":6,"hydrogens":0}])"},
        {"shape fill and shadow, typeset text only by literal true",
         R"("arrows": [{"kind": "box", "filled": true, "shadow": true}, {"kind": "ellipse", "filled": 1}], "texts": [{"text": "x", "typeset": true, "align": "centre"}, {"text": "y", "typeset": "yes", "align": "middle"}])",
         R"("arrows": [{"x1": 0, "y1": 0, "x2": 0, "y2": 0, "kind": "box", "filled": true, "shadow": true}, {"x1": 0, "y1": 0, "x2": 0, "y2": 0, "kind": "ellipse"}], "texts": [{"x": 0, "y": 0, "text": "x", "typeset": true, "align": "centre"}, {"x": 0, "y": 0, "text": "y"}])"},
        {"label size only when positive; braces, heavy and wavy lines; faces inside the text only",
         R"("atoms": [{"label": "Ph", "labelSize": 9.6}, {"labelSize": -1}], "brackets": [{"atoms": [0], "curly": true}], "arrows": [{"kind": "line", "bold": true, "wavy": true}], "texts": [{"text": "n-BuLi", "faces": [{"start": 0, "length": 1, "italic": true}, {"start": 2, "length": 9, "bold": true}, {"start": 2, "length": 4, "bold": true}]}])",
         R"("atoms": [{"x": 0, "y": 0, "z": 6, "label": "Ph", "labelSize": 9.6}, {"x": 0, "y": 0, "z": 6}], "brackets": [{"atoms": [0], "curly": true}], "arrows": [{"x1": 0, "y1": 0, "x2": 0, "y2": 0, "kind": "line", "bold": true, "wavy": true}], "texts": [{"x": 0, "y": 0, "text": "n-BuLi", "faces": [{"start": 0, "length": 1, "italic": true}, {"start": 2, "length": 4, "bold": true}]}])"},
        {"label faces inside the label (an element's inside its symbol); hollow arrows and braces",
         R"("atoms": [{"label": "OiPr", "labelFaces": [{"start": 1, "length": 1, "italic": true}, {"start": 3, "length": 2, "bold": true}]}, {"z": 5, "labelFaces": [{"start": 0, "length": 1, "bold": true}, {"start": 0, "length": 4, "bold": true}]}], "arrows": [{"kind": "reaction", "hollow": true}, {"kind": "brace"}])",
         R"("atoms": [{"x": 0, "y": 0, "z": 6, "label": "OiPr", "labelFaces": [{"start": 1, "length": 1, "italic": true}]}, {"x": 0, "y": 0, "z": 5, "labelFaces": [{"start": 0, "length": 1, "bold": true}]}], "arrows": [{"x1": 0, "y1": 0, "x2": 0, "y2": 0, "kind": "reaction", "hollow": true}, {"x1": 0, "y1": 0, "x2": 0, "y2": 0, "kind": "brace"}])"},
        {"open heads, dipoles and failed-reaction marks; an unknown mark is none",
         R"("arrows": [{"kind": "reaction", "openHead": true, "dipole": true, "noGo": "hash"}, {"kind": "resonance", "noGo": "cross", "headHalf": "right", "tailHalf": "left"}, {"noGo": "Cross", "openHead": 1, "headHalf": "full", "tailHalf": "up"}])",
         R"("arrows": [{"x1": 0, "y1": 0, "x2": 0, "y2": 0, "kind": "reaction", "openHead": true, "dipole": true, "noGo": "hash"}, {"x1": 0, "y1": 0, "x2": 0, "y2": 0, "kind": "resonance", "noGo": "cross", "headHalf": "right", "tailHalf": "left"}, {"x1": 0, "y1": 0, "x2": 0, "y2": 0, "kind": "reaction"}])"},
        {"duplicate keys: the last wins", R"("atoms": [{"z": 8}, {"z": 7}], "atoms": [{"z": 9, "z": 16}])",
         R"("atoms": [{"x": 0, "y": 0, "z": 16}])"},
        {"version as a whole double", R"("version": 1.0)", ""},
    };
    for (const auto& c : cases) {
        const std::optional<Document> doc = readDocumentJson(native(c.input));
        ASSERT_TRUE(doc) << c.name;
        // Checked apart from the text below, because a broken promise of the model need not show
        // in what the writer gives.
        EXPECT_EQ(invariantViolation(*doc), QString()) << c.name;
        QJsonObject expected = parsed(native(c.expected));
        // The writer gives these two arrays even when they are empty, so they are filled in here
        // and the cases can leave them out. The carbonLabels "All" case expects no members and so
        // becomes a root with two empty arrays.
        for (const char* key : {"atoms", "bonds"})
            if (!expected.contains(QLatin1String(key)))
                expected.insert(QLatin1String(key), QJsonArray());
        // Whole objects are compared, so a key too many fails as surely as a wrong value. A
        // default that the writer began to state would break many cases at once.
        EXPECT_EQ(parsed(writeDocumentJson(*doc)), expected)
            << c.name << "\n" << writeDocumentJson(*doc).toStdString();
    }
}

// Looks at the fields directly, without the writer, so that an error mirrored in reader and writer
// cannot cancel out.
TEST(NativeJsonReader, AtomFieldsReadIntoTheModel)
{
    const std::optional<Document> doc = readDocumentJson(native(
        R"("atoms": [{"x": -1.25, "y": 3e2, "z": 0, "label": "R¹", "charge": 2, "map": 4, "color": "#102030"}])"));
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->atoms.size(), 1u);
    const Atom& atom = doc->atoms[0];
    // Plain equality is right here: -1.25 and 300 have exact binary forms, so no rounding is
    // involved.
    EXPECT_EQ(atom.x, -1.25);
    EXPECT_EQ(atom.y, 300.0);
    // A z of 0 that is given stays 0; only a missing or unusable z turns into carbon's 6.
    EXPECT_EQ(atom.z, 0);
    EXPECT_EQ(atom.label, QString::fromUtf8("R¹"));
    EXPECT_EQ(atom.charge, 2);
    EXPECT_EQ(atom.map, 4);
    EXPECT_EQ(atom.color, QColor(0x10, 0x20, 0x30));
    // Without a page name the origin is not kept: it is written only inside "page".
    EXPECT_EQ(readDocumentJson(native(R"("page": {"x": 5, "y": 6})"))->pageOrigin, QPointF(5, 6));
}

// Marks the line between correcting and refusing. A bad property of an atom gets a default, but a
// wrong format or version, an index that points nowhere, or an unknown arrow kind or bond query
// refuses the whole text.
TEST(NativeJsonReader, RefusesBrokenStructure)
{
    // Makes 0 and 1 the only valid indices, so 2 is the first one out of range. The trailing comma
    // lets a case append its members directly.
    const QByteArray twoAtoms = R"("atoms": [{}, {}], )";
    // The input is the whole text here, since several cases break the root itself. Most others aim
    // at one rule: the fill [0, 1, 0] has its three entries, as a fill may repeat an atom, so only
    // its colour is wrong. The override [-1, 0, 1, 2] has three good indices besides the negative
    // one, so it is not refused for being too short.
    const struct {
        const char* name;
        QByteArray input;
    } cases[] = {
        {"empty", ""},
        {"not JSON", "hello"},
        {"JSON array", "[]"},
        {"JSON string", R"("dravone")"},
        {"truncated", native(R"("atoms": [{}])").chopped(3)},
        {"trailing garbage", native("") + "x"},
        {"not UTF-8", "\xff\xfe{\x00\"\x00"},
        {"invalid UTF-8 inside a string", native("\"atoms\": [{\"label\": \"a\xc3\x28\"}]")},
        {"number too large for a double", native(R"("atoms": [{"x": 1e999}])")},
        {"object without format", R"({"version": 1, "atoms": []})"},
        {"format in another case", R"({"format": "Dravone", "version": 1})"},
        {"format of the wrong type", R"({"format": ["dravone"], "version": 1})"},
        {"version 2", R"({"format": "dravone", "version": 2})"},
        {"version as a string", R"({"format": "dravone", "version": "1"})"},
        {"version 1.5", R"({"format": "dravone", "version": 1.5})"},
        {"no version", R"({"format": "dravone"})"},
        {"bond to itself", native(twoAtoms + R"("bonds": [{"a": 1, "b": 1}])")},
        {"bond to atom n", native(twoAtoms + R"("bonds": [{"a": 0, "b": 2}])")},
        {"bond without a", native(twoAtoms + R"("bonds": [{"b": 1}])")},
        {"bond with a negative index", native(twoAtoms + R"("bonds": [{"a": -1, "b": 1}])")},
        {"bond index as a string", native(twoAtoms + R"("bonds": [{"a": "0", "b": 1}])")},
        {"bond index not whole", native(twoAtoms + R"("bonds": [{"a": 0.5, "b": 1}])")},
        {"bond that is not an object", native(twoAtoms + R"("bonds": [7])")},
        {"bond without atoms", native(R"("bonds": [{"a": 0, "b": 1}])")},
        {"unknown bond query", native(twoAtoms + R"("bonds": [{"a": 0, "b": 1, "query": "single or triple"}])")},
        {"bond query in another case", native(twoAtoms + R"("bonds": [{"a": 0, "b": 1, "query": "Any"}])")},
        {"bond query that is not a name", native(twoAtoms + R"("bonds": [{"a": 0, "b": 1, "query": 8}])")},
        {"unknown arrow kind", native(R"("arrows": [{"kind": "curly"}])")},
        {"arrow kind in another case", native(R"("arrows": [{"kind": "Reaction"}])")},
        {"text scale 0", native(R"("texts": [{"scale": 0}])")},
        {"negative text scale", native(R"("texts": [{"scale": -1}])")},
        {"fill with two atoms", native(twoAtoms + R"("fills": [{"atoms": [0, 1], "color": "#ff0000"}])")},
        {"fill colour not a name", native(twoAtoms + R"("fills": [{"atoms": [0, 1, 0], "color": "sparkly"}])")},
        {"fill without colour", native(twoAtoms + R"("fills": [{"atoms": [0, 1, 0]}])")},
        {"fill index out of range", native(twoAtoms + R"("fills": [{"atoms": [0, 1, 2], "color": "red"}])")},
        {"fill index of the wrong type", native(twoAtoms + R"("fills": [{"atoms": [0, 1, "0"], "color": "red"}])")},
        {"bracket without atoms", native(twoAtoms + R"("brackets": [{"atoms": []}])")},
        {"bracket atoms not an array", native(twoAtoms + R"("brackets": [{"atoms": 0}])")},
        {"bracket index out of range", native(twoAtoms + R"("brackets": [{"atoms": [0, 2]}])")},
        {"override with a repeat", native(R"("atoms": [{}, {}, {}, {}, {}], "aromaticCircleOverrides": [[3, 3, 4]])")},
        {"override of two atoms", native(twoAtoms + R"("aromaticCircleOverrides": [[0, 1]])")},
        {"override reaching atom n", native(twoAtoms + R"("aromaticCircleOverrides": [[0, 1, 2]])")},
        {"override with a negative index", native(R"("atoms": [{}, {}, {}], "aromaticCircleOverrides": [[-1, 0, 1, 2]])")},
        {"override that is not an array", native(R"("atoms": [{}, {}, {}], "aromaticCircleOverrides": [{"atoms": [0, 1, 2]}])")},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(readDocumentJson(c.input)) << c.name;
}

TEST(NativeJsonReader, SurvivesHostileInput)
{
    // Nesting beyond what Qt's parser accepts, and deep but accepted nesting where an atom is due.
    const int depth = 100000;
    // Brackets that match, so the depth is the only reason to refuse this text; the braces in the
    // next check are not even closed.
    EXPECT_FALSE(readDocumentJson(QByteArray(depth, '[') + QByteArray(depth, ']')));
    EXPECT_FALSE(readDocumentJson(QByteArray(depth, '{')));
    // The 500 arrays are nested in one another, so the atoms array has a single element. That
    // element is an array where an object is due, and the reader makes it a default atom.
    const std::optional<Document> nested =
        readDocumentJson(native(QByteArray("\"atoms\": [" + QByteArray(500, '[') + QByteArray(500, ']') + "]")));
    ASSERT_TRUE(nested);
    EXPECT_EQ(nested->atoms.size(), 1u);

    // Every prefix of a valid document short of its closing brace is refused.
    const QByteArray full = writeDocumentJson(samples::richDocument());
    // The loop below relies on this ending: the brace is the last byte but one.
    ASSERT_TRUE(full.endsWith("}\n"));
    // For a text of N bytes the longest prefix tried has N - 2, which lacks the brace and the
    // newline. One byte more would lack only the newline and be valid JSON. Length 0 tries the
    // empty text.
    for (int length = 0; length < full.size() - 1; ++length)
        EXPECT_FALSE(readDocumentJson(full.left(length))) << length;

    // Many elements of the wrong kind.
    QByteArray manyBonds = "\"atoms\": [{}, {}], \"bonds\": [";
    // All these bonds join the same two atoms and have an order of the wrong type. Neither drops a
    // bond: the order gets its default and repeated pairs are kept.
    for (int i = 0; i < 20000; ++i)
        manyBonds += R"({"a": 0, "b": 1, "order": "x"},)";
    // The last bond carries no comma and closes the array, which brings the count to 20001.
    manyBonds += R"({"a": 0, "b": 1}])";
    const std::optional<Document> bonds = readDocumentJson(native(manyBonds));
    ASSERT_TRUE(bonds);
    EXPECT_EQ(bonds->bonds.size(), 20001u);

    // Random bytes of JSON punctuation: whatever is read keeps the model's promises.
    std::mt19937 rng(7);
    // The letters can spell true, false and null, and the byte 0xff is not valid anywhere in
    // UTF-8.
    const char alphabet[] = "{}[]\":,0123456789-+.eE truefalsnul\\\xff";
    for (int round = 0; round < 2000; ++round) {
        // Cutting off the closing brace and adding a comma puts the noise inside a root whose
        // format and version are already right. Noise from the first byte on would hardly get past
        // the parser or those two checks. To be read at all, it has to supply the closing brace
        // itself.
        QByteArray noise = native("").chopped(1) + ", ";
        // The upper bound of the inner draw is inclusive and sizeof counts the terminating NUL, so
        // subtracting 2 gives the index of the last real character. The length runs from 0 to 60
        // bytes.
        for (int i = std::uniform_int_distribution<int>(0, 60)(rng); i > 0; --i)
            noise += alphabet[std::uniform_int_distribution<int>(0, sizeof alphabet - 2)(rng)];
        // A refusal is a good result here, so only a document that was returned is checked.
        if (const std::optional<Document> doc = readDocumentJson(noise))
            EXPECT_EQ(invariantViolation(*doc), QString()) << noise.toStdString();
    }
}

// Every value of a full document swapped for a value of every JSON type, in turn: the reader
// either refuses the text or returns a document that keeps the model's promises.
TEST(NativeJsonReader, WrongTypesForEveryKey)
{
    const QJsonObject rich = parsed(writeDocumentJson(samples::richDocument()));
    JsonPath path;
    std::vector<JsonPath> paths;
    collectPaths(rich, path, paths);
    ASSERT_GT(paths.size(), 100u); // the walk reached every level
    // The numbers probe the edges of a 32-bit integer: 4294967296 is 2 to the 32nd, and
    // -2147483649 is one below the least value. The containers include lists that could pass for
    // atom indices and an object with only an "a", which as a bond lacks its other end.
    const QJsonValue replacements[] = {
        QJsonValue(), true, false, 0, -1, 1, 2.5, 1e300, -1e300, 4294967296.0, -2147483649.0, 99,
        QString(), QStringLiteral("x"), QStringLiteral("red"), QJsonArray(), QJsonArray{0, 1, 2},
        QJsonArray{QJsonObject()}, QJsonObject(), QJsonObject{{QStringLiteral("a"), 1}},
    };
    int read = 0;
    for (const JsonPath& at : paths)
        for (const QJsonValue& by : replacements) {
            // Starts from the untouched tree each time, so exactly one value differs from the full
            // document. No collected path is empty, so the root stays an object.
            const QJsonObject root = replaced(rich, at, 0, by).toObject();
            const std::optional<Document> doc = readDocumentJson(QJsonDocument(root).toJson());
            if (doc) {
                ++read;
                EXPECT_EQ(invariantViolation(*doc), QString()) << QJsonDocument(root).toJson().toStdString();
            }
        }
    // Without this, a reader that refused everything would pass, as the check inside the loop
    // would not run once.
    EXPECT_GT(read, 0);
}

// Covers the empty, the full and the odd sample and 300 generated ones. The seed is part of the
// name, so a failing document can be generated again.
TEST(NativeJsonRoundTrip, WriteReadWriteGivesTheSameBytes)
{
    std::vector<std::pair<std::string, Document>> docs{
        {"empty", Document{}},
        {"rich", samples::richDocument()},
        {"odd", samples::oddDocument()},
    };
    for (unsigned seed = 1; seed <= 300; ++seed)
        docs.emplace_back("random " + std::to_string(seed), samples::randomDocument(seed));
    for (const auto& [name, doc] : docs) {
        const QByteArray first = writeDocumentJson(doc);
        const std::optional<Document> back = readDocumentJson(first);
        ASSERT_TRUE(back) << name << "\n" << first.toStdString();
        // Compared with asStored(doc) and not with doc, because writing can drop what the format
        // does not hold: a colour with an alpha of 128 comes back opaque.
        EXPECT_TRUE(*back == samples::asStored(doc)) << name;
        // Catches what equality of documents may miss, such as a number that is written in another
        // form the second time.
        EXPECT_EQ(writeDocumentJson(*back), first) << name;
    }
}

// Checks single values against the sample or a literal, without asStored, so a mistake in that
// helper cannot hide a loss here.
TEST(NativeJsonRoundTrip, OddValuesComeBackExactly)
{
    const Document doc = samples::oddDocument();
    const std::optional<Document> back = readDocumentJson(writeDocumentJson(doc));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->atoms[0].label, doc.atoms[0].label);
    EXPECT_EQ(back->atoms[3].label, doc.atoms[3].label); // a lone surrogate survives as \ud800
    // The smallest positive double; a writer with a fixed number of decimals would turn it into 0.
    EXPECT_EQ(back->atoms[1].y, std::numeric_limits<double>::denorm_min());
    // The sum is 0.30000000000000004 and not 0.3, so it survives only if all 17 significant digits
    // are written.
    EXPECT_EQ(back->atoms[1].x, 0.1 + 0.2);
    // The least 32-bit value is still in range for the reader; one less would give the default
    // charge.
    EXPECT_EQ(back->atoms[2].charge, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(back->texts[1].text, doc.texts[1].text);
    EXPECT_EQ(back->style, "no such style");
    // A fill is an ordered list and not a set: atom 0 must come back three times, in its place
    // before atom 3.
    EXPECT_EQ(back->fills[0].atoms, (std::vector<std::int32_t>{0, 0, 0, 3}));
}
