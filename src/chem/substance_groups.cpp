/*
 * Copies each S-group RDKit holds for a molecule into a plain record of Qt strings and integer
 * indices. The group's type decides which property becomes the label, and text is trimmed on the
 * way.
 */
#include "chem/substance_groups.h"

#include <GraphMol/ROMol.h>
#include <GraphMol/SubstanceGroup.h>

#include <QStringList>

namespace dravone {

namespace {

QString stringProp(const RDKit::SubstanceGroup& group, const char* name)
{
    // Stays empty when the group lacks the property, so an absent value and a blank one look the
    // same to callers.
    std::string value;
    group.getPropIfPresent(name, value);
    return QString::fromStdString(value).trimmed();
}

// A DAT group's value: its data lines joined by spaces.
QString dataValue(const RDKit::SubstanceGroup& group)
{
    std::vector<std::string> fields;
    group.getPropIfPresent("DATAFIELDS", fields);
    QStringList lines;
    for (const std::string& field : fields)
        lines.push_back(QString::fromStdString(field).trimmed());
    // The lines " 5 " and "mg" become "5 mg"; the outer trim drops the spaces that blank first or
    // last lines leave.
    return lines.join(QLatin1Char(' ')).trimmed();
}

} // namespace

std::vector<SubstanceGroupRecord> substanceGroupsOf(const RDKit::ROMol& mol)
{
    std::vector<SubstanceGroupRecord> records;
    for (const RDKit::SubstanceGroup& group : RDKit::getSubstanceGroups(mol)) {
        SubstanceGroupRecord record;
        record.type = stringProp(group, "TYPE");
        for (unsigned atom : group.getAtoms())
            record.atoms.push_back(static_cast<int>(atom));
        for (unsigned atom : group.getParentAtoms())
            record.parentAtoms.push_back(static_cast<int>(atom));
        if (record.type == QLatin1String("MUL"))
            record.label = stringProp(group, "MULT");
        else if (record.type == QLatin1String("DAT")) {
            record.label = dataValue(group);
            record.fieldName = stringProp(group, "FIELDNAME");
        } else {
            // Types other than MUL and DAT, an empty one included, take this branch.
            record.label = stringProp(group, "LABEL");
        }
        // A group without a bracket type compares unequal and so counts as not round.
        record.parentheses = stringProp(group, "BRKTYP") == QLatin1String("PAREN");
        records.push_back(std::move(record));
    }
    return records;
}

} // namespace dravone
