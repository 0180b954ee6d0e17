#pragma once

#include "proofing/ui/ProofLayoutDialogPane.h"

class QComboBox;
class QLineEdit;

namespace orvella {

// The portfolio wizard's "Drop Shipping Information": the portfolio's ship-to name, address, city,
// state and zip. The state combo begins with an empty entry, so a portfolio without a known state
// keeps an empty one.
//
// GUI thread only.
class ProofShipToDialogPane : public ProofLayoutDialogPane
{
    Q_OBJECT

public:
    ProofShipToDialogPane(WindowViewListener *parentListener, QWidget *owner, ProofLayout &layout);

    // Null until the forms are built and after they are dropped.
    QLineEdit *nameField() const { return mNameTxt; }
    QLineEdit *address1Field() const { return mAddress1Txt; }
    QLineEdit *address2Field() const { return mAddress2Txt; }
    QLineEdit *cityField() const { return mCityTxt; }
    QComboBox *stateBox() const { return mStateCbx; }
    QLineEdit *zipField() const { return mZipTxt; }

protected:
    void loadDialogPane(WindowForm *contentForm) override;
    void dropDialogPane() override;
    void fillFromLayout() override;
    void writeToLayout() override;

private:
    std::vector<LayoutTextField> textFields();

    // Children of the content form while it is built.
    QLineEdit *mNameTxt = nullptr;
    QLineEdit *mAddress1Txt = nullptr;
    QLineEdit *mAddress2Txt = nullptr;
    QLineEdit *mCityTxt = nullptr;
    QComboBox *mStateCbx = nullptr;
    QLineEdit *mZipTxt = nullptr;
};

} // namespace orvella
