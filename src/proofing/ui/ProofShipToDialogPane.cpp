/*
 * Builds the drop shipping dialog's form and moves its texts between the controls and the
 * portfolio layout. One table, textFields, ties each line edit to its caption, cells, getter and
 * setter; loading, filling and writing back all go through it. The state is a combo box outside
 * that table, so each of those steps handles it separately. The controls must be loaded before
 * they are filled or written, because the combo is used without a null check.
 */
#include "proofing/ui/ProofShipToDialogPane.h"

#include "base/SystemUtils.h"
#include "framework/GuiThreadCheck.h"
#include "framework/TableLayout.h"
#include "framework/WindowForm.h"
#include "proofing/ProofLayout.h"

#include <QComboBox>
#include <QLineEdit>

#include <algorithm>

namespace orvella {

ProofShipToDialogPane::ProofShipToDialogPane(WindowViewListener *parentListener, QWidget *owner, ProofLayout &layout)
    : ProofLayoutDialogPane(parentListener, owner, QStringLiteral("Drop Shipping Information"), layout)
{}

// The line edits in the order they are built: name and addresses, then city and zip beside the state.
std::vector<ProofLayoutDialogPane::LayoutTextField> ProofShipToDialogPane::textFields()
{
    // Cells are given as column,row, the input first and its caption second: "3,1" puts the name
    // edit in column 3 of row 1, beside its caption in column 1. The table holds the addresses of
    // the members, not their values, so it can be made while the edits are still null.
    const auto cell = [](const char *text) { return QString::fromLatin1(text); };
    return {{&mNameTxt, "Name:", "shipToName", cell("3,1"), cell("1,1"), &ProofLayout::getShipToName,
             &ProofLayout::setShipToName},
            {&mAddress1Txt, "Address 1:", "shipToAddress1", cell("3,3"), cell("1,3"),
             &ProofLayout::getShipToAddress1, &ProofLayout::setShipToAddress1},
            {&mAddress2Txt, "Address 2:", "shipToAddress2", cell("3,5"), cell("1,5"),
             &ProofLayout::getShipToAddress2, &ProofLayout::setShipToAddress2},
            {&mCityTxt, "City:", "shipToCity", cell("0,2"), cell("0,0"), &ProofLayout::getShipToCity,
             &ProofLayout::setShipToCity},
            {&mZipTxt, "Zip:", "shipToZip", cell("4,2"), cell("4,0"), &ProofLayout::getShipToZip,
             &ProofLayout::setShipToZip}};
}

void ProofShipToDialogPane::loadDialogPane(WindowForm *contentForm)
{
    GuiThreadCheck::assertGuiThread("ProofShipToDialogPane::loadDialogPane");
    // Rows 1, 3, 5 and 7 hold content and the even ones are borders or gaps, which is why the
    // cells in textFields use odd row numbers. A row added here shifts the cells below it.
    const double external = WindowForm::kExternalBorder;
    const double internal = WindowForm::kInternalBorder();
    for (const double row : {external,
                             TableLayout::PREFERRED,
                             internal,
                             TableLayout::PREFERRED,
                             internal,
                             TableLayout::PREFERRED,
                             internal,
                             TableLayout::PREFERRED,
                             external})
        contentForm->addLayoutRow(row);
    for (const double column : {external, TableLayout::PREFERRED, internal, 240.0, external})
        contentForm->addLayoutColumn(column);

    const std::vector<LayoutTextField> texts = textFields();
    // The first three entries go on the main grid and entries 3 and 4 on the nested one, so this
    // method depends on the order of textFields.
    for (int index = 0; index < 3; ++index)
        loadTextField(contentForm, texts[index]);

    // City, state and zip side by side, each caption above its input.
    WindowForm *place = contentForm->loadWindowForm();
    // Row 0 takes the captions and row 2 the inputs. City fills the spare width in column 0, state
    // sits in column 2 and zip in column 4.
    for (const double row : {TableLayout::PREFERRED, double(WindowForm::kCaptionsBorder()), TableLayout::PREFERRED})
        place->addLayoutRow(row);
    for (const double column : {TableLayout::FILL, internal, TableLayout::PREFERRED, internal, 80.0})
        place->addLayoutColumn(column);
    loadTextField(place, texts[3]);
    mStateCbx = place->loadCbxComponent(QStringLiteral("State:"),
                                        QString(),
                                        QStringLiteral("2,2"),
                                        QStringLiteral("2,0"),
                                        WindowForm::ComponentHeadCaption);
    mStateCbx->setObjectName(QStringLiteral("shipToState"));
    mStateCbx->addItems(QStringList{QString("")} + SystemUtils::getStateAbbreviations());
    loadTextField(place, texts[4]);
    // Spans columns 1 to 3 of row 7, so the nested form is as wide as caption and input together.
    contentForm->grid().addComponent(place, QStringLiteral("1,7,3,7"));
}

void ProofShipToDialogPane::fillFromLayout()
{
    fillTextFields(textFields());
    // An empty or unknown state selects the empty entry.
    const QString &state = layout().getShipToState();
    // findText gives -1 for a text that is not in the list, and max turns that into 0, the empty
    // entry.
    mStateCbx->setCurrentIndex(state.isEmpty() ? 0 : std::max(0, mStateCbx->findText(state)));
}

void ProofShipToDialogPane::dropDialogPane()
{
    // Only the pointers are cleared here, since the widgets are children of the content form. The
    // accessors return null from now on.
    mNameTxt = nullptr;
    mAddress1Txt = nullptr;
    mAddress2Txt = nullptr;
    mCityTxt = nullptr;
    mStateCbx = nullptr;
    mZipTxt = nullptr;
}

void ProofShipToDialogPane::writeToLayout()
{
    writeTextFields(textFields(), false);
    layout().setShipToState(mStateCbx->currentText());
}

} // namespace orvella
