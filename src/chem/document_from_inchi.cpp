#include "chem/document_from_inchi.h"

#include "chem/inchi.h"
#include "chem/molecule_to_document.h"

#include <GraphMol/Depictor/RDDepictor.h>
#include <GraphMol/FileParsers/MolFileStereochem.h>
#include <GraphMol/RWMol.h>

namespace dravone {

std::optional<Document> documentFromInchi(const std::string& inchi)
{
    const std::unique_ptr<RDKit::RWMol> mol = inchiToMol(inchi);
    if (!mol)
        return std::nullopt;
    try {
        RDDepict::compute2DCoords(*mol, nullptr, true, true, 0, 0, 0, false, false);
        RDKit::WedgeMolBonds(*mol, &mol->getConformer());
        return moleculeToDocument(*mol, 0.0);
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace dravone
