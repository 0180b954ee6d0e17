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

void ProofShipToDialogPane::loadDialogPane(WindowForm *contentForm)
{
    GuiThreadCheck::assertGuiThread("ProofShipToDialogPane::loadDialogPane");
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

    const int caption = WindowForm::ComponentHeadCaption;
    const auto field = [caption](WindowForm *form, const char *text, const char *name, const QString &cell,
                                 const QString &captionCell) {
        QLineEdit *input = form->loadTxtComponent(QString::fromLatin1(text), QString(), cell, captionCell, caption);
        input->setObjectName(QString::fromLatin1(name));
        return input;
    };
    mNameTxt = field(contentForm, "Name:", "shipToName", QStringLiteral("3,1"), QStringLiteral("1,1"));
    mAddress1Txt = field(contentForm, "Address 1:", "shipToAddress1", QStringLiteral("3,3"), QStringLiteral("1,3"));
    mAddress2Txt = field(contentForm, "Address 2:", "shipToAddress2", QStringLiteral("3,5"), QStringLiteral("1,5"));

    // City, state and zip side by side, each caption above its input.
    WindowForm *place = contentForm->loadWindowForm();
    for (const double row : {TableLayout::PREFERRED, double(WindowForm::kCaptionsBorder()), TableLayout::PREFERRED})
        place->addLayoutRow(row);
    for (const double column : {TableLayout::FILL, internal, TableLayout::PREFERRED, internal, 80.0})
        place->addLayoutColumn(column);
    mCityTxt = field(place, "City:", "shipToCity", QStringLiteral("0,2"), QStringLiteral("0,0"));
    mStateCbx = place->loadCbxComponent(
        QStringLiteral("State:"), QString(), QStringLiteral("2,2"), QStringLiteral("2,0"), caption);
    mStateCbx->setObjectName(QStringLiteral("shipToState"));
    mStateCbx->addItems(QStringList{QString("")} + SystemUtils::getStateAbbreviations());
    mZipTxt = field(place, "Zip:", "shipToZip", QStringLiteral("4,2"), QStringLiteral("4,0"));
    contentForm->addComponent(place, QStringLiteral("1,7,3,7"));
}

void ProofShipToDialogPane::fillFromLayout()
{
    mNameTxt->setText(layout().getShipToName());
    mAddress1Txt->setText(layout().getShipToAddress1());
    mAddress2Txt->setText(layout().getShipToAddress2());
    mCityTxt->setText(layout().getShipToCity());
    mZipTxt->setText(layout().getShipToZip());
    // An empty or unknown state selects the empty entry.
    const QString &state = layout().getShipToState();
    mStateCbx->setCurrentIndex(state.isEmpty() ? 0 : std::max(0, mStateCbx->findText(state)));
}

void ProofShipToDialogPane::dropDialogPane()
{
    mNameTxt = nullptr;
    mAddress1Txt = nullptr;
    mAddress2Txt = nullptr;
    mCityTxt = nullptr;
    mStateCbx = nullptr;
    mZipTxt = nullptr;
}

void ProofShipToDialogPane::writeToLayout()
{
    layout().setShipToName(mNameTxt->text());
    layout().setShipToAddress1(mAddress1Txt->text());
    layout().setShipToAddress2(mAddress2Txt->text());
    layout().setShipToCity(mCityTxt->text());
    layout().setShipToState(mStateCbx->currentText());
    layout().setShipToZip(mZipTxt->text());
}

} // namespace orvella
