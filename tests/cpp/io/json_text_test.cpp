// The JSON text writer must give exactly the bytes of Qt's QJsonDocument: pictures and files
// written before it came must read and compare as before. Qt itself is the reference here.
#include "chem/molecule_to_document.h"
#include "io/json_text.h"
#include "io/native_json.h"
#include "sample_documents.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace dravone;

namespace {

constexpr JsonLayout kLayouts[] = {JsonLayout::Compact, JsonLayout::Indented};

QByteArray qtText(const QJsonObject& object, JsonLayout layout)
{
    return QJsonDocument(object).toJson(layout == JsonLayout::Compact ? QJsonDocument::Compact
                                                                       : QJsonDocument::Indented);
}

// What Qt writes for the document our writer wrote: the same bytes when the keys are in Qt's
// order, the numbers in Qt's form and the strings escaped as Qt escapes them.
QByteArray qtRewrite(const QByteArray& json, JsonLayout layout)
{
    return qtText(QJsonDocument::fromJson(json).object(), layout);
}

} // namespace

TEST(JsonText, NumbersAreWrittenAsQtWritesThem)
{
    const double cases[] = {
        0.0, -0.0, 1.0, -7.2, 12.47, 0.1 + 0.2, 1.0 / 3.0, 2.5e-3, 1e-3, 1.5e-4, 1e-4, 1e-7,
        123456.789, 1e15, 9007199254740992.0, 9007199254740994.0, 1e16, 2.5849e16, 9.2e18,
        9223372036854775807.0, 1e20, 1.25e21, 1e300, -1e-300,
        std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::max(),
        std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
    };
    for (const double value : cases) {
        for (const double signedValue : {value, -value}) {
            json::Object ours;
            ours.insert(QLatin1StringView("v"), signedValue);
            EXPECT_EQ(json::text(ours, JsonLayout::Compact),
                      qtText(QJsonObject{{QLatin1StringView("v"), signedValue}}, JsonLayout::Compact))
                << signedValue;
        }
    }
}

TEST(JsonText, StringsAreEscapedAsQtEscapesThem)
{
    const QString cases[] = {
        QString(),
        QStringLiteral("plain OMe"),
        QStringLiteral("\"quoted\" \\ back/slash"),
        QStringLiteral("\b\f\n\r\t") + QChar(0) + QChar(0x01) + QChar(0x1f) + QChar(0x7f),
        QString::fromUtf8("é ≥ δ+ ⁺ 😀"),
        QString(QChar(0xD800)),                               // high surrogate alone
        QString(QChar(0xDC00)) + QStringLiteral("x"),         // low surrogate alone
        QString(QChar(0xD83D)) + QChar(0xD83D) + QChar(0xDE00), // high, then a whole pair
        QStringLiteral("x") + QChar(0xDBFF),                  // high surrogate at the end
    };
    for (const QString& value : cases) {
        json::Object ours;
        ours.insert(QLatin1StringView("s"), value);
        EXPECT_EQ(json::text(ours, JsonLayout::Compact),
                  qtText(QJsonObject{{QLatin1StringView("s"), value}}, JsonLayout::Compact))
            << value.toStdString();
    }
}

// Latin-1 text (names from tables, and keys) is copied in runs between the characters that need
// an escape or two UTF-8 bytes: every run boundary must still come out as Qt writes it.
TEST(JsonText, Latin1TextIsEscapedAsQtEscapesIt)
{
    const char* const cases[] = {"", "wedge", "\"a\"", "a\\b\\", "\tx\ny\x01", "\xe9t\xe9", "\xff", "caf\xe9\"\x7f"};
    for (const char* value : cases) {
        json::Object ours;
        ours.insert(QLatin1StringView(value), QLatin1StringView(value));
        const QString asText = QString::fromLatin1(value);
        EXPECT_EQ(json::text(ours, JsonLayout::Compact),
                  qtText(QJsonObject{{asText, asText}}, JsonLayout::Compact))
            << value;
    }
}

// Keys inserted out of order or twice, and empty and nested containers, in both layouts.
TEST(JsonText, TreesAreLaidOutAsQtLaysThemOut)
{
    json::Object ours;
    ours.insert(QLatin1StringView("zeta"), json::Array{});
    ours.insert(QLatin1StringView("alpha"), json::Object{});
    ours.insert(QLatin1StringView("Beta"), 1);
    ours.insert(QLatin1StringView("alpha"), json::Array{json::Array{}, json::Object{}, false});
    ours.insert(QLatin1StringView("mid"),
                json::Object{{QLatin1StringView("y"), true}, {QLatin1StringView("x"), QLatin1StringView("a")}});
    ours.insert(QLatin1StringView("list"), json::Array{1, 2.5, json::Array{QStringLiteral("é")}});

    QJsonObject qt;
    qt.insert(QLatin1StringView("zeta"), QJsonArray{});
    qt.insert(QLatin1StringView("alpha"), QJsonObject{});
    qt.insert(QLatin1StringView("Beta"), 1);
    qt.insert(QLatin1StringView("alpha"), QJsonArray{QJsonArray{}, QJsonObject{}, false});
    qt.insert(QLatin1StringView("mid"), QJsonObject{{QLatin1StringView("y"), true}, {QLatin1StringView("x"), "a"}});
    qt.insert(QLatin1StringView("list"), QJsonArray{1, 2.5, QJsonArray{QStringLiteral("é")}});

    for (const JsonLayout layout : kLayouts)
        EXPECT_EQ(json::text(ours, layout), qtText(qt, layout)) << int(layout);
}

TEST(JsonText, DocumentsAreWrittenAsQtWritesThem)
{
    std::vector<std::pair<std::string, Document>> docs{
        {"empty", Document{}}, {"rich", samples::richDocument()}, {"odd", samples::oddDocument()}};
    for (unsigned seed = 1; seed <= 200; ++seed)
        docs.emplace_back("random " + std::to_string(seed), samples::randomDocument(seed));
    // Long enough for the text to outgrow its first room many times over.
    Document chain;
    for (int i = 0; i < 3000; ++i) {
        Atom atom;
        atom.x = i * 0.866;
        atom.y = (i % 2) * 0.5 - 1.0 / 3.0;
        atom.z = 6 + i % 3;
        atom.label = i % 7 == 0 ? QStringLiteral("OMe δ+") : QString();
        chain.atoms.push_back(atom);
        if (i > 0)
            chain.bonds.push_back(Bond{i - 1, i, 1 + i % 3});
    }
    docs.emplace_back("chain", chain);
    for (const auto& [name, doc] : docs)
        for (const JsonLayout layout : kLayouts) {
            const QByteArray ours = writeDocumentJson(doc, layout);
            EXPECT_EQ(ours, qtRewrite(ours, layout)) << name << " layout " << int(layout);
        }
}

// Structures as SMILES gives them: coordinates from the layout, charges, isotopes, hydrogens.
TEST(JsonText, NciStructuresAreWrittenAsQtWritesThem)
{
    QFile list(QStringLiteral("/usr/share/RDKit/Data/NCI/first_5K.smi"));
    if (!list.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "RDKit's NCI sample is not installed";
    int written = 0;
    for (int line = 0; written < 150 && !list.atEnd(); ++line) {
        const QByteArray smiles = list.readLine().split(' ').value(0).split('\t').value(0).trimmed();
        const std::optional<Document> doc = line % 7 == 0 ? documentFromSmiles(smiles.toStdString()) : std::nullopt;
        if (!doc)
            continue;
        ++written;
        const QByteArray compact = writeDocumentJson(*doc, JsonLayout::Compact);
        EXPECT_EQ(compact, qtRewrite(compact, JsonLayout::Compact)) << smiles.toStdString();
    }
    EXPECT_EQ(written, 150);
}
