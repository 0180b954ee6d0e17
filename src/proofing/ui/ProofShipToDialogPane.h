#pragma once

#include "framework/DialogPane.h"

class QComboBox;
class QLineEdit;

namespace orvella {

class ProofLayout;

// The portfolio wizard's "Drop Shipping Information": the portfolio's ship-to name, address, city,
// state and zip. Every show starts from the portfolio's values; OK writes every field back and
// sets the pass code, Cancel and the close box leave the portfolio as it was. The state combo
// begins with an empty entry, so a portfolio without a known state keeps an empty one.
//
// GUI thread only. The portfolio (not owned) outlives the dialog.
class ProofShipToDialogPane : public DialogPane
{
    Q_OBJECT

public:
    ProofShipToDialogPane(WindowViewListener *parentListener, QWidget *owner, ProofLayout &layout);

    void showDialogPane() override;
    void handleActionEvent(const WindowEvent &event) override;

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

private:
    void fillFromLayout();

    ProofLayout &mLayout;
    // Children of the content form while it is built.
    QLineEdit *mNameTxt = nullptr;
    QLineEdit *mAddress1Txt = nullptr;
    QLineEdit *mAddress2Txt = nullptr;
    QLineEdit *mCityTxt = nullptr;
    QComboBox *mStateCbx = nullptr;
    QLineEdit *mZipTxt = nullptr;
};

} // namespace orvella
