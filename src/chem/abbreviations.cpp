/*
 * Turns a group label into the atom that stands for it, and an element symbol into its atomic
 * number. A label is searched for in a fixed table, the SMILES found is converted to a document,
 * and that document's first atom is handed back as a copy. Element symbols go straight to RDKit
 * and never consult the table.
 */
#include "chem/abbreviations.h"

#include "chem/molecule_to_document.h"

#include <GraphMol/Atom.h>

#include <algorithm>

namespace dravone {

const std::vector<Abbreviation>& AbbreviationTable::rows()
{
    // The order of atoms in each SMILES matters: it must start at the atom that bonds to the rest
    // of the drawing. "OMe" is therefore "OC", oxygen first, and "CO2H" starts at its carbonyl
    // carbon.
    static const std::vector<Abbreviation> table = {
        {"Me", "C"},
        {"Et", "CC"},
        {"iPr", "C(C)C"},
        {"tBu", "C(C)(C)C"},
        {"Ph", "c1ccccc1"},
        {"OMe", "OC"},
        {"NO2", "[N+](=O)[O-]"},
        {"CF3", "C(F)(F)F"},
        {"CN", "C#N"},
        {"CO2Me", "C(=O)OC"},
        {"CO2Et", "C(=O)OCC"},
        {"CO2H", "C(=O)O"},
        {"CHO", "C=O"},
        {"CH2OH", "CO"},
        {"Ac", "C(C)=O"},
        {"OAc", "OC(C)=O"},
        {"N3", "N=[N+]=[N-]"},
        {"Boc", "C(=O)OC(C)(C)C"},
        {"Cbz", "C(=O)OCc1ccccc1"},
        {"Fmoc", "C(=O)OCC1c2ccccc2-c2ccccc21"},
        {"Bn", "Cc1ccccc1"},
        {"Bz", "C(=O)c1ccccc1"},
        {"MgBr", "[Mg]Br"},
        {"SO2Me", "S(=O)(=O)C"},
        {"Ts", "S(=O)(=O)c1ccc(C)cc1"},
        {"Ms", "S(=O)(=O)C"},
        {"Tf", "S(=O)(=O)C(F)(F)F"},
        {"OTf", "OS(=O)(=O)C(F)(F)F"},
        {"OTs", "OS(=O)(=O)c1ccc(C)cc1"},
        {"TMS", "[Si](C)(C)C"},
        {"TBS", "[Si](C)(C)C(C)(C)C"},
        {"OTBS", "O[Si](C)(C)C(C)(C)C"},
        {"PMB", "Cc1ccc(OC)cc1"},
        {"Bpin", "B1OC(C)(C)C(C)(C)O1"},
        {"nBu", "CCCC"},
        {"Pr", "CCC"},
        {"Cy", "C1CCCCC1"},
    };
    return table;
}

std::optional<QString> AbbreviationTable::smiles(const QString& label)
{
    const std::vector<Abbreviation>& table = rows();
    const auto row = std::find_if(table.begin(), table.end(),
                                  [&](const Abbreviation& entry) { return entry.label == label; });
    if (row == table.end())
        return std::nullopt;
    return row->smiles;
}

std::optional<Atom> abbreviationAtom(const QString& label)
{
    const std::optional<QString> smiles = AbbreviationTable::smiles(label);
    if (!smiles)
        return std::nullopt;
    const std::optional<Document> group = documentFromSmiles(smiles->toStdString());
    // Guards front() below, which is undefined on an empty atom list.
    if (!group || group->atoms.empty())
        return std::nullopt;
    return group->atoms.front();
}

int elementNumber(const QString& symbol)
{
    try {
        return static_cast<int>(RDKit::Atom(symbol.toStdString()).getAtomicNum());
    } catch (...) {
        return 0; // RDKit refuses unknown symbols with an invariant violation
    }
}

} // namespace dravone
