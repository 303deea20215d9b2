// Regression: a MOL block's atom-map column may hold a negative number, which once reached the
// drawing as a negative map (found by fuzzing the RXN reader).
#include "chem/molecule_to_document.h"

#include "model/invariants.h"

#include <gtest/gtest.h>

using namespace dravone;

TEST(NegativeMap, MapColumnBelowZeroReadsAsNoMap)
{
    const std::string block = "\n  handmade\n\n"
                              "  2  1  0  0  0  0  0  0  0  0999 V2000\n"
                              "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0 -7  0  0\n"
                              "    1.5000    0.0000    0.0000 O   0  0  0  0  0  0  0  0  0  3  0  0\n"
                              "  1  2  1  0\n"
                              "M  END\n";
    const std::optional<Document> doc = documentFromMolBlock(block);
    ASSERT_TRUE(doc.has_value());
    ASSERT_EQ(doc->atoms.size(), 2u);
    EXPECT_EQ(doc->atoms[0].map, 0);
    EXPECT_EQ(doc->atoms[1].map, 3);
    EXPECT_EQ(invariantViolation(*doc), QString());
}
