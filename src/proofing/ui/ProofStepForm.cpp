/*
 * Stores the catalogue pointer for the wizard's step forms and adds a step's columns, then its
 * rows, to the layout grid.
 */
#include "proofing/ui/ProofStepForm.h"

namespace orvella {

ProofStepForm::ProofStepForm(WindowViewListener *listener, const QString &title, const FolioProofCatalog *catalog)
    : WindowForm(listener, title)
    , m_catalog(catalog)
{}

void ProofStepForm::addStepLayout(std::initializer_list<double> columns, std::initializer_list<double> rows)
{
    // The order given fixes the indexes by which cells are addressed.
    for (const double column : columns)
        addLayoutColumn(column);
    for (const double row : rows)
        addLayoutRow(row);
}

} // namespace orvella
