// A small JSON tree for writing, and its text in the two layouts of Qt's QJsonDocument (compact,
// and indented by four spaces) byte for byte: the keys of each object in ascending order, whole
// numbers as integers, other numbers in their shortest exact form ('g' style, two-digit
// exponent), strings in UTF-8 with Qt's escapes. Qt's own writer converts every key to UTF-16,
// copies containers on insertion and formats each number through its locale code; this tree
// holds keys as the literals they are and writes the text in one pass.
#pragma once

#include "io/native_json.h"

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace dravone::json {

struct Member;
class Value;
class Object;
class Writer;
class Text;

// The members of one object, written out as they are added: no tree of values is built for
// them. Keys come in ascending order (the order Qt's writer sorts them into), each once; a key
// is a plain name, with nothing to escape.
class Members {
public:
    void add(QLatin1StringView key, bool value);
    void add(QLatin1StringView key, int value);
    void add(QLatin1StringView key, std::int64_t value);
    void add(QLatin1StringView key, double value);
    void add(QLatin1StringView key, const QString& value);
    void add(QLatin1StringView key, QLatin1StringView value);
    void add(QLatin1StringView key, const Value& value);
    void add(QLatin1StringView key, const char*) = delete; // would silently become a bool

private:
    friend class Writer;
    Members(Writer& writer, int indent) : writer_(writer), indent_(indent) {}
    Text& key(QLatin1StringView key); // writes what comes before the value

    Writer& writer_;
    int indent_;
    bool empty_ = true;
};

// An array of objects made one at a time while the text is written, so that a long list (the
// atoms of a large drawing) is never held whole as a tree of values: `element` writes the
// members of each element's object.
struct Generated {
    std::size_t count = 0;
    std::function<void(std::size_t, Members&)> element;
};

// One JSON value: true/false, a number, a string, an array or an object. Only the kind it is
// occupies its storage, so that the many small values of a drawing's objects stay small.
class Value {
public:
    // In the order of the storage's alternatives.
    enum class Kind : unsigned char { Bool, Integer, Double, String, Latin1, Array, Object, Generated };

    Value(bool value);
    Value(int value);
    Value(std::int64_t value);
    Value(double value);
    Value(const QString& value);
    Value(QLatin1StringView value);
    Value(const char*) = delete; // would silently become a bool
    Value(std::vector<Value> items);
    Value(std::vector<Member> members);
    Value(Generated generated);
    Value(const Value&);
    Value(Value&&) noexcept;
    Value& operator=(const Value&);
    Value& operator=(Value&&) noexcept;
    ~Value();

    Kind kind() const { return static_cast<Kind>(storage_.index()); }

private:
    friend class Writer;
    std::variant<bool, std::int64_t, double, QString, QLatin1StringView, std::vector<Value>,
                 std::vector<Member>, std::shared_ptr<const Generated>>
        storage_;
};

using Array = std::vector<Value>;

struct Member {
    QLatin1StringView key;
    Value value;
};

// An object whose members stay in ascending key order; inserting a key that is there already
// replaces its value, as QJsonObject does.
class Object {
public:
    Object() = default;
    Object(std::initializer_list<Member> members);

    void insert(QLatin1StringView key, Value value);
    const std::vector<Member>& members() const { return members_; }
    operator Value() const& { return Value(members_); }
    operator Value() && { return Value(std::move(members_)); }

private:
    std::vector<Member> members_;
};

// The object's JSON text in the given layout: what QJsonDocument(object).toJson(layout) gives.
QByteArray text(const Object& root, JsonLayout layout);

} // namespace dravone::json
