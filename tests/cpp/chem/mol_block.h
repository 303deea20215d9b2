// Builds small V2000 MOL blocks for the chemistry tests.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace dravone::test {

struct BlockAtom {
    double x;
    double y;
    const char* symbol;
};

struct BlockBond {
    int a; // 1-based, as in the file
    int b;
    int order;
    int stereo; // 0 none, 1 wedge, 6 hash, 4 wavy
};

// A V2000 block with the given atoms (molecule units) and bonds; `extra` lines (property
// lines such as "M  RGP ...") go right before "M  END".
inline std::string molBlock(const std::vector<BlockAtom>& atoms,
                            const std::vector<BlockBond>& bonds, const std::string& extra = {})
{
    char line[128];
    std::string block = "\n  test\n\n";
    std::snprintf(line, sizeof line, "%3zu%3zu  0  0  0  0  0  0  0  0999 V2000\n", atoms.size(),
                  bonds.size());
    block += line;
    for (const BlockAtom& atom : atoms) {
        std::snprintf(line, sizeof line,
                      "%10.4f%10.4f%10.4f %-3s 0  0  0  0  0  0  0  0  0  0  0  0\n", atom.x,
                      atom.y, 0.0, atom.symbol);
        block += line;
    }
    for (const BlockBond& bond : bonds) {
        std::snprintf(line, sizeof line, "%3d%3d%3d%3d\n", bond.a, bond.b, bond.order,
                      bond.stereo);
        block += line;
    }
    return block + extra + "M  END\n";
}

} // namespace dravone::test
