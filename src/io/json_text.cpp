#include "io/json_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace dravone::json {

Value::Value(bool value) : storage_(std::in_place_type<bool>, value) {}
Value::Value(int value) : storage_(std::in_place_type<std::int64_t>, value) {}
Value::Value(std::int64_t value) : storage_(std::in_place_type<std::int64_t>, value) {}
Value::Value(double value) : storage_(std::in_place_type<double>, value) {}
Value::Value(const QString& value) : storage_(std::in_place_type<QString>, value) {}
Value::Value(QLatin1StringView value) : storage_(std::in_place_type<QLatin1StringView>, value) {}
Value::Value(std::vector<Value> items) : storage_(std::in_place_type<Array>, std::move(items)) {}
Value::Value(std::vector<Member> members)
    : storage_(std::in_place_type<std::vector<Member>>, std::move(members))
{
}
Value::Value(Generated generated)
    : storage_(std::in_place_type<std::shared_ptr<const Generated>>,
               std::make_shared<const Generated>(std::move(generated)))
{
    // kind() reads the kind from the index of the alternative held.
    static_assert(std::is_same_v<std::variant_alternative_t<int(Kind::Latin1), decltype(storage_)>,
                                 QLatin1StringView>);
    static_assert(std::variant_size_v<decltype(storage_)> == int(Kind::Generated) + 1);
}
Value::Value(const Value&) = default;
Value::Value(Value&&) noexcept = default;
Value& Value::operator=(const Value&) = default;
Value& Value::operator=(Value&&) noexcept = default;
Value::~Value() = default;

namespace {

bool keyBefore(const Member& member, QLatin1StringView key)
{
    return member.key < key;
}

} // namespace

Object::Object(std::initializer_list<Member> members)
{
    members_.reserve(members.size() + 3); // room for a few optional members inserted after
    for (const Member& member : members)
        insert(member.key, member.value);
}

void Object::insert(QLatin1StringView key, Value value)
{
    if (members_.empty() || members_.back().key < key) { // keys given in order are appended
        members_.push_back(Member{key, std::move(value)});
        return;
    }
    const auto at = std::lower_bound(members_.begin(), members_.end(), key, keyBefore);
    if (at != members_.end() && at->key == key)
        at->value = std::move(value);
    else
        members_.insert(at, Member{key, std::move(value)});
}

// Room for the JSON of a drawing of a few dozen atoms before the text grows.
constexpr qsizetype kTextRoom = 4096;

// The text being written, in room kept ahead of it: a piece is a bounds check and a copy, not
// a call that checks a string's room and length and ends it again.
class Text {
public:
    explicit Text(qsizetype room) : bytes_(room, Qt::Uninitialized), begin_(bytes_.data()), end_(begin_) {}

    // Room for `count` more characters at the end of the text; `wrote` moves the end past them.
    char* room(std::size_t count)
    {
        if (static_cast<std::size_t>(bytes_.size() - (end_ - begin_)) < count)
            grow(count);
        return end_;
    }
    void wrote(char* end) { end_ = end; }

    void append(const char* text, std::size_t count)
    {
        std::memcpy(room(count), text, count);
        end_ += count;
    }
    void append(std::size_t count, char c)
    {
        std::memset(room(count), c, count);
        end_ += count;
    }
    Text& operator+=(char c)
    {
        *room(1) = c;
        ++end_;
        return *this;
    }
    Text& operator+=(std::string_view text)
    {
        append(text.data(), text.size());
        return *this;
    }

    // The text written, handed over whole.
    QByteArray take()
    {
        bytes_.truncate(end_ - begin_);
        return std::move(bytes_);
    }

private:
    void grow(std::size_t count)
    {
        const qsizetype used = end_ - begin_;
        bytes_.resize(std::max(2 * bytes_.size(), used + static_cast<qsizetype>(count)));
        begin_ = bytes_.data();
        end_ = begin_ + used;
    }

    QByteArray bytes_;
    char* begin_;
    char* end_;
};

namespace {

void appendInteger(Text& out, std::int64_t value)
{
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, static_cast<std::size_t>(end - digits)); // by length: the iterator form goes through replace
}

char hexDigit(unsigned value)
{
    return static_cast<char>(value < 10 ? '0' + value : 'a' + value - 10);
}

void appendUnicodeEscape(Text& out, char16_t unit)
{
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += hexDigit((unit >> shift) & 0xf);
}

void appendAscii(Text& out, char16_t unit)
{
    if (unit >= 0x20 && unit != '"' && unit != '\\') {
        out += static_cast<char>(unit);
        return;
    }
    switch (unit) {
    case '"': out += "\\\""; break;
    case '\\': out += "\\\\"; break;
    case '\b': out += "\\b"; break;
    case '\f': out += "\\f"; break;
    case '\n': out += "\\n"; break;
    case '\r': out += "\\r"; break;
    case '\t': out += "\\t"; break;
    default: appendUnicodeEscape(out, unit);
    }
}

void appendUtf8(Text& out, char32_t code)
{
    if (code < 0x800) {
        out += static_cast<char>(0xc0 | code >> 6);
    } else if (code < 0x10000) {
        out += static_cast<char>(0xe0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | code >> 18);
        out += static_cast<char>(0x80 | (code >> 12 & 0x3f));
        out += static_cast<char>(0x80 | (code >> 6 & 0x3f));
    }
    out += static_cast<char>(0x80 | (code & 0x3f));
}

// The string between quotes: control characters, quote and backslash escaped, the rest in
// UTF-8; a surrogate without its partner becomes a \u escape of itself.
void appendString(Text& out, const char16_t* unit, const char16_t* end)
{
    out += '"';
    while (unit != end) {
        const char16_t u = *unit++;
        if (u < 0x80) {
            appendAscii(out, u);
        } else if (!QChar::isSurrogate(u)) {
            appendUtf8(out, u);
        } else if (QChar::isHighSurrogate(u) && unit != end && QChar::isLowSurrogate(*unit)) {
            appendUtf8(out, QChar::surrogateToUcs4(u, *unit++));
        } else {
            appendUnicodeEscape(out, u);
        }
    }
    out += '"';
}

void appendString(Text& out, const QString& text)
{
    const auto* begin = reinterpret_cast<const char16_t*>(text.utf16());
    appendString(out, begin, begin + text.size());
}

inline bool isPlain(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x20 && u < 0x80 && c != '"' && c != '\\';
}

// Runs of characters that need no escape (every key, nearly every value) are copied whole.
void appendLatin1(Text& out, QLatin1StringView text)
{
    out += '"';
    const char* c = text.data();
    const char* const end = c + text.size();
    while (c != end) {
        const char* plainEnd = c;
        while (plainEnd != end && isPlain(*plainEnd))
            ++plainEnd;
        out.append(c, static_cast<std::size_t>(plainEnd - c));
        if (plainEnd == end)
            break;
        const auto u = static_cast<unsigned char>(*plainEnd);
        if (u < 0x80)
            appendAscii(out, u);
        else
            appendUtf8(out, u);
        c = plainEnd + 1;
    }
    out += '"';
}

// A finite number as Qt's JSON writer writes it: whole numbers up to 2^53 in magnitude as
// integers ("0" for -0), others in the shorter of decimal and exponent form ("1e-07", "1e+300").
// Non-finite numbers are "null".
void appendNumber(Text& out, double value)
{
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    constexpr double kExactWhole = 9007199254740992.0; // 2^53: every whole number up to it is exact
    if (std::abs(value) <= kExactWhole && value == std::trunc(value)) {
        appendInteger(out, static_cast<std::int64_t>(value));
        return;
    }
    // The shortest digits that read back as the value, and where the decimal point goes.
    char scientific[32];
    const char* end = std::to_chars(scientific, scientific + sizeof scientific, value,
                                    std::chars_format::scientific).ptr;
    // The number is put together here and handed to `out` whole: at most a sign, 17 digits, a
    // point and five zeros, or an exponent of "e-" and three digits.
    char text[48];
    char* at = text;
    const char* p = scientific;
    if (*p == '-') {
        *at++ = '-';
        ++p;
    }
    // "d.ddde+XX" or "de+XX": the first digit, then those after the point.
    const auto* e = static_cast<const char*>(std::memchr(p, 'e', static_cast<std::size_t>(end - p)));
    char digits[24];
    digits[0] = *p;
    int count = 1;
    if (e - p > 1) {
        std::memcpy(digits + 1, p + 2, static_cast<std::size_t>(e - p - 2));
        count += static_cast<int>(e - p - 2);
    }
    p = e;
    int exponent = 0;
    std::from_chars(*(p + 1) == '+' ? p + 2 : p + 1, end, exponent);
    const int decimalPoint = exponent + 1;
    const auto put = [&at](const char* from, int length) {
        std::memcpy(at, from, static_cast<std::size_t>(length));
        at += length;
    };
    const auto zeros = [&at](int length) {
        std::memset(at, '0', static_cast<std::size_t>(length));
        at += length;
    };

    // The shorter form; on a tie the decimal one. The exponent form adds "e", a sign and at
    // least two digits; the decimal form pads with zeros up to the point or after "0.".
    int bias = 4;
    if (count <= decimalPoint && count > 1)
        ++bias; // the exponent form has a point where the decimal form has none
    else if (count == 1 && decimalPoint <= 0)
        --bias; // the decimal form has a point where the exponent form has none
    const bool decimal = decimalPoint <= 0       ? 1 - decimalPoint <= bias
                         : decimalPoint <= count ? true
                                                 : decimalPoint <= count + bias;
    if (decimal) {
        if (decimalPoint <= 0) {
            put("0.", 2);
            zeros(-decimalPoint);
            put(digits, count);
        } else if (decimalPoint < count) {
            put(digits, decimalPoint);
            *at++ = '.';
            put(digits + decimalPoint, count - decimalPoint);
        } else {
            put(digits, count);
            zeros(decimalPoint - count);
        }
    } else {
        *at++ = digits[0];
        if (count > 1) {
            *at++ = '.';
            put(digits + 1, count - 1);
        }
        put(exponent < 0 ? "e-" : "e+", 2);
        const int magnitude = std::abs(exponent);
        if (magnitude < 10)
            *at++ = '0';
        at = std::to_chars(at, text + sizeof text, magnitude).ptr;
    }
    out.append(text, static_cast<std::size_t>(at - text));
}

} // namespace

// Writes values in Qt's layouts: compact has no white space; indented puts each member and
// element on its own line, four spaces deeper per level, and ends the document with a newline.
class Writer {
public:
    friend class Members;

    Writer(Text& out, bool compact) : out_(out), compact_(compact) {}

    void document(const Object& root)
    {
        object(root.members(), 0);
        if (!compact_)
            out_ += '\n';
    }

private:
    void value(const Value& v, int indent)
    {
        const auto& s = v.storage_;
        switch (v.kind()) {
        case Value::Kind::Bool: out_ += std::get<bool>(s) ? "true" : "false"; break;
        case Value::Kind::Integer: appendInteger(out_, std::get<std::int64_t>(s)); break;
        case Value::Kind::Double: appendNumber(out_, std::get<double>(s)); break;
        case Value::Kind::String: appendString(out_, std::get<QString>(s)); break;
        case Value::Kind::Latin1: appendLatin1(out_, std::get<QLatin1StringView>(s)); break;
        case Value::Kind::Array: array(std::get<std::vector<Value>>(s), indent); break;
        case Value::Kind::Object: object(std::get<std::vector<Member>>(s), indent); break;
        case Value::Kind::Generated:
            generated(*std::get<std::shared_ptr<const Generated>>(s), indent);
            break;
        }
    }

    void generated(const Generated& list, int indent)
    {
        open('[');
        for (std::size_t i = 0; i < list.count; ++i) {
            pad(indent + 1);
            open('{');
            Members members(*this, indent + 1);
            list.element(i, members);
            if (!members.empty_ && !compact_)
                out_ += '\n';
            close('}', indent + 1);
            separate(i + 1 == list.count);
        }
        close(']', indent);
    }

    void array(const std::vector<Value>& items, int indent)
    {
        open('[');
        for (std::size_t i = 0; i < items.size(); ++i) {
            pad(indent + 1);
            value(items[i], indent + 1);
            separate(i + 1 == items.size());
        }
        close(']', indent);
    }

    void object(const std::vector<Member>& members, int indent)
    {
        open('{');
        for (std::size_t i = 0; i < members.size(); ++i) {
            pad(indent + 1);
            appendLatin1(out_, members[i].key);
            out_ += compact_ ? ":" : ": ";
            value(members[i].value, indent + 1);
            separate(i + 1 == members.size());
        }
        close('}', indent);
    }

    void open(char bracket)
    {
        out_ += bracket;
        if (!compact_)
            out_ += '\n';
    }
    void separate(bool last)
    {
        if (!last)
            out_ += ',';
        if (!compact_)
            out_ += '\n';
    }
    void close(char bracket, int indent)
    {
        pad(indent);
        out_ += bracket;
    }
    void pad(int indent)
    {
        if (!compact_)
            out_.append(static_cast<std::size_t>(4 * indent), ' ');
    }

    Text& out_;
    bool compact_;
};

// The separator, padding, key and colon go into the text in one piece, a character at a time
// but for the key and the padding.
Text& Members::key(QLatin1StringView key)
{
    Text& out = writer_.out_;
    const bool compact = writer_.compact_;
    const std::size_t padding = compact ? 0 : static_cast<std::size_t>(4 * (indent_ + 1));
    const auto length = static_cast<std::size_t>(key.size());
    char* at = out.room(2 + padding + length + 4); // ",\n", padding, '"', key, "\": "
    if (!empty_) {
        *at++ = ',';
        if (!compact)
            *at++ = '\n';
    }
    if (padding > 0) {
        std::memset(at, ' ', padding);
        at += padding;
    }
    *at++ = '"';
    std::memcpy(at, key.data(), length);
    at += length;
    *at++ = '"';
    *at++ = ':';
    if (!compact)
        *at++ = ' ';
    out.wrote(at);
    empty_ = false;
    return out;
}

void Members::add(QLatin1StringView name, bool value)
{
    key(name) += value ? "true" : "false";
}

void Members::add(QLatin1StringView name, int value)
{
    appendInteger(key(name), value);
}

void Members::add(QLatin1StringView name, std::int64_t value)
{
    appendInteger(key(name), value);
}

void Members::add(QLatin1StringView name, double value)
{
    appendNumber(key(name), value);
}

void Members::add(QLatin1StringView name, const QString& value)
{
    appendString(key(name), value);
}

void Members::add(QLatin1StringView name, QLatin1StringView value)
{
    appendLatin1(key(name), value);
}

void Members::add(QLatin1StringView name, const Value& value)
{
    key(name);
    writer_.value(value, indent_ + 1);
}

QByteArray text(const Object& root, JsonLayout layout)
{
    Text out(kTextRoom);
    Writer(out, layout == JsonLayout::Compact).document(root);
    return out.take();
}

} // namespace dravone::json
