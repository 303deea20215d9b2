/*
 * Turns the styled text runs of a ChemDraw page into plain Unicode strings plus lists of bold and
 * italic spans. The font table is read first, because label and caption reading both need the set
 * of Symbol font ids to know which runs to map to Greek. Captions pass through typesetting, line
 * breaking, trimming and placement, while labels get only the Symbol mapping and a separate pass
 * for their faces. Caption text and its vector of per-character faces must keep the same length
 * throughout, so a step that adds or drops a character does so in both.
 */
#include "formats/cdxml_text.h"

#include <algorithm>
#include <cmath>

namespace dravone {

namespace {

constexpr int kSubscript = 0x20;
constexpr int kSuperscript = 0x40;
// Both bits together are a third style, not subscript plus superscript, so code must test for the
// full mask before testing either bit alone.
constexpr int kFormula = kSubscript | kSuperscript;
constexpr int kBold = 0x01;
constexpr int kItalic = 0x02;
constexpr int kBoldItalic = kBold | kItalic;

// Latin letters of the Symbol font to the Greek letters it draws for them, and its few other
// characters that captions use.
QChar symbolCharacter(QChar c)
{
    // Indexed by distance from 'a', so the order is that of the Latin keys, not of the Greek
    // alphabet: 'c' is entry 2, chi. Each of the two tables needs exactly 26 entries.
    static const char16_t lower[] = u"\u03b1\u03b2\u03c7\u03b4\u03b5\u03c6\u03b3\u03b7\u03b9\u03d5"
                                    u"\u03ba\u03bb\u03bc\u03bd\u03bf\u03c0\u03b8\u03c1\u03c3\u03c4"
                                    u"\u03c5\u03d6\u03c9\u03be\u03c8\u03b6";
    static const char16_t upper[] = u"\u0391\u0392\u03a7\u0394\u0395\u03a6\u0393\u0397\u0399\u03d1"
                                    u"\u039a\u039b\u039c\u039d\u039f\u03a0\u0398\u03a1\u03a3\u03a4"
                                    u"\u03a5\u03c2\u03a9\u039e\u03a8\u0396";
    const char16_t u = c.unicode();
    if (u >= 'a' && u <= 'z')
        return QChar(lower[u - 'a']);
    if (u >= 'A' && u <= 'Z')
        return QChar(upper[u - 'A']);
    switch (u) {
    case 0xA2: return QChar(0x2032); // prime
    case 0xB2: return QChar(0x2033); // double prime
    case 0xAE: return QChar(0x2192); // arrow right
    case 0xB4: return QChar(0x00D7); // times
    case 0xB7: return QChar(0x2022); // bullet
    case 0xB9: return QChar(0x2260); // not equal
    case 0xBB: return QChar(0x2248); // almost equal
    default: return c;
    }
}

// Characters without a case here come back unchanged, so the result is still one character for
// one.
QChar subscript(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return QChar(char16_t(0x2080 + (u - '0')));
    switch (u) {
    case '+': return QChar(0x208A);
    case '-': return QChar(0x208B);
    case '(': return QChar(0x208D);
    case ')': return QChar(0x208E);
    default: return c;
    }
}

QChar superscript(QChar c)
{
    // A table is needed because superscript 1, 2 and 3 lie in Latin-1, apart from the other
    // digits, so adding an offset as subscript() does would fail.
    static const char16_t digits[] = u"\u2070\u00b9\u00b2\u00b3\u2074\u2075\u2076\u2077\u2078\u2079";
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return QChar(digits[u - '0']);
    switch (u) {
    case '+': return QChar(0x207A);
    case '-': case 0x2212: return QChar(0x207B);
    case '(': return QChar(0x207D);
    case ')': return QChar(0x207E);
    default: return c;
    }
}

// The line breaks of a caption: carriage returns become line feeds and each index of
// LineStarts (a line ChemDraw wrapped at the caption's width) starts a new line. `faces` holds
// one entry per character and gets a plain entry for each line feed inserted.
QString withLineBreaks(QString text, std::vector<int>& faces, const std::vector<double>& lineStarts)
{
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    std::vector<int> starts;
    for (double start : lineStarts) {
        const int index = int(start);
        // Index 0 already starts a line and has no character before it to inspect; indices at or
        // past the end have no text to break.
        if (index > 0 && index < text.size())
            starts.push_back(index);
    }
    std::sort(starts.begin(), starts.end());
    // A repeated index would otherwise insert two line feeds at the same place and leave a blank
    // line.
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    // Working from the back keeps the smaller indices valid after an insertion. With "ab cdef" and
    // starts 3 and 5, a line feed goes in before 'e', then the space before 'c' becomes one,
    // giving "ab", "cd" and "ef".
    for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
        const QChar before = text[*it - 1];
        if (before == QLatin1Char('\n'))
            continue;
        if (before == QLatin1Char(' ')) {
            text[*it - 1] = QLatin1Char('\n');
        } else {
            text.insert(*it, QLatin1Char('\n'));
            faces.insert(faces.begin() + *it, 0);
        }
    }
    return text;
}

// The bold and italic runs of per-character faces.
std::vector<TextFace> faceRuns(const std::vector<int>& faces)
{
    std::vector<TextFace> runs;
    for (std::size_t i = 0; i < faces.size();) {
        std::size_t end = i;
        // Only the bold and italic bits are compared, so a change of subscript alone does not
        // split a run: faces 0x01, 0x21, 0x00 give one bold run of length 2. The first comparison
        // is of an entry with itself, so the loop always advances.
        while (end < faces.size() && (faces[end] & kBoldItalic) == (faces[i] & kBoldItalic))
            ++end;
        if (faces[i] & kBoldItalic)
            runs.push_back({std::int32_t(i), std::int32_t(end - i), bool(faces[i] & kBold), bool(faces[i] & kItalic)});
        i = end;
    }
    return runs;
}

} // namespace

std::unordered_set<std::int64_t> cdxSymbolFonts(const CdxPage& page)
{
    // Font entries without an integer id are left out, as no run could refer to them. An empty
    // result simply means that no text is mapped to Greek.
    std::unordered_set<std::int64_t> fonts;
    if (page.tree.elements.empty())
        return fonts;
    for (int child : page.element(0).children) {
        if (page.element(child).name != QLatin1String("fonttable"))
            continue;
        for (int font : page.element(child).children) {
            if (page.value(font, "name").compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0)
                if (const auto id = page.integer(font, "id"))
                    fonts.insert(*id);
        }
    }
    return fonts;
}

// Emits exactly one character per input character, which lets callers use positions in the result
// as positions in the file's text.
QString typesetRun(const QString& text, int face, bool symbol)
{
    QString result;
    result.reserve(text.size());
    QChar previous;
    for (QChar c : text) {
        if (symbol)
            c = symbolCharacter(c);
        if ((face & kFormula) == kFormula) {
            // A formula lowers the digits that count the atom or group before them.
            const bool counts = previous.isLetter() || previous == QLatin1Char(')') ||
                                previous == QLatin1Char(']') ||
                                (previous.unicode() >= 0x2080 && previous.unicode() <= 0x2089);
            // In "2H2O" the first 2 has nothing before it and stays full size, while the second
            // follows a letter and is lowered. In "C12" the 2 follows an already lowered 1, so it
            // is lowered too. The context starts afresh with each run.
            result += c.isDigit() && counts ? subscript(c) : c;
        } else if (face & kSubscript) {
            result += subscript(c);
        } else if (face & kSuperscript) {
            result += superscript(c);
        } else {
            result += c;
        }
        previous = result.back();
    }
    return result;
}

QString cdxLabelText(const CdxPage& page, int t, const std::unordered_set<std::int64_t>& symbolFonts)
{
    QString text;
    for (int child : page.element(t).children) {
        if (page.element(child).name != QLatin1String("s"))
            continue;
        QString run = page.element(child).text;
        if (symbolFonts.count(page.integer(child, "font").value_or(-1)) > 0)
            for (QChar& c : run)
                c = symbolCharacter(c);
        text += run;
    }
    return text;
}

std::vector<TextFace> cdxLabelFaces(const CdxPage& page, int t, qsizetype room)
{
    QString text;
    std::vector<int> faces; // the face of each character of `text`
    for (int child : page.element(t).children) {
        if (page.element(child).name != QLatin1String("s"))
            continue;
        text += page.element(child).text;
        // Growing to the new text length gives only the characters just added this run's face;
        // earlier entries keep theirs.
        faces.resize(std::size_t(text.size()), int(page.integer(child, "face").value_or(0)));
    }
    // Trailing space goes first, so a label of nothing but space ends with both containers empty
    // and the leading count at 0. Run positions therefore count from the first character that is
    // not a space.
    while (!faces.empty() && text.back().isSpace()) {
        text.chop(1);
        faces.pop_back();
    }
    qsizetype leading = 0;
    while (leading < text.size() && text[leading].isSpace())
        ++leading;
    faces.erase(faces.begin(), faces.begin() + leading);
    // Faces beyond what the atom draws (a long text on an element node) have nothing to mark.
    if (qsizetype(faces.size()) > room)
        faces.resize(std::size_t(room));
    return faceRuns(faces);
}

std::optional<TextNote> cdxCaption(const CdxPage& page, int t,
                                   const std::unordered_set<std::int64_t>& symbolFonts)
{
    TextNote note;
    note.typeset = true;
    QString text;
    std::vector<int> faces; // the face of each character of `text`
    bool sized = false;
    for (int child : page.element(t).children) {
        if (page.element(child).name != QLatin1String("s"))
            continue;
        const int face = int(page.integer(child, "face").value_or(0));
        const bool symbol = symbolFonts.count(page.integer(child, "font").value_or(-1)) > 0;
        text += typesetRun(page.element(child).text, face, symbol);
        faces.resize(std::size_t(text.size()), face);
        // A size of 10 on a page with scale 1 gives a note scale of 1.0. The first run with a
        // usable size sets both scale and colour for the whole note.
        const double scale = page.number(child, "size") * page.scale / 10.0;
        // A size of 0 or less has no text to show; such a run keeps the size before it.
        if (!sized && scale > 0.0 && std::isfinite(scale)) {
            note.scale = scale;
            note.color = page.colour(child, "color");
            sized = true;
        }
    }
    // Must follow the joining of all runs, since the line starts are applied as indices into the
    // whole caption.
    text = withLineBreaks(text, faces, page.numbers(t, "LineStarts"));
    if (text.trimmed().isEmpty())
        return std::nullopt;
    // Leading blank lines would move the text down from where the file starts it.
    while (!text.isEmpty() && text.front().isSpace() && text.front() != QLatin1Char(' ')) {
        // The blank check above guarantees a visible character, so this loop stops before the text
        // runs out. Ordinary spaces are kept as indentation.
        text.remove(0, 1);
        faces.erase(faces.begin());
    }
    note.text = text;
    note.faces = faceRuns(faces);
    // The caption's own attribute wins whenever it is present; a value other than Center or Right
    // leaves the note's default alignment.
    const QStringView justification = page.has(t, "CaptionJustification")
                                          ? page.value(t, "CaptionJustification")
                                          : page.value(t, "Justification");
    if (justification == QLatin1String("Center"))
        note.align = TextAlign::Centre;
    else if (justification == QLatin1String("Right"))
        note.align = TextAlign::Right;
    QPointF start = page.point(t, "p").value_or(QPointF());
    const std::vector<double> box = page.numbers(t, "BoundingBox");
    if (box.size() == 4) {
        // The smaller x is taken because the corners may come in either order. The box replaces
        // only x; y still comes from the point, or is 0 when there is none.
        const double left = std::min(box[0], box[2]) * page.scale;
        if (std::isfinite(left))
            start.setX(left);
    }
    note.x = start.x();
    note.y = start.y();
    return note;
}

} // namespace dravone
