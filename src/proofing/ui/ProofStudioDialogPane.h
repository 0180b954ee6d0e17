#pragma once

#include "proofing/ui/ProofLayoutDialogPane.h"

class QLineEdit;
class QPlainTextEdit;

namespace orvella {

// The portfolio wizard's "Contact Information & Notes": the studio's contact name, lab account and
// order numbers, phone, e-mail and the notes to the lab that the portfolio carries into its order.
// OK writes an empty field as an empty text.
//
// GUI thread only.
class ProofStudioDialogPane : public ProofLayoutDialogPane
{
    Q_OBJECT

public:
    ProofStudioDialogPane(WindowViewListener *parentListener, QWidget *owner, ProofLayout &layout);

    // Null until the forms are built and after they are dropped.
    QLineEdit *contactNameField() const { return mContactNameTxt; }
    QLineEdit *accountField() const { return mAccountTxt; }
    QLineEdit *orderNumberField() const { return mOrderNumberTxt; }
    QLineEdit *phoneField() const { return mPhoneTxt; }
    QLineEdit *emailField() const { return mEmailTxt; }
    QPlainTextEdit *notesArea() const { return mNotesTxa; }

protected:
    void loadDialogPane(WindowForm *contentForm) override;
    void dropDialogPane() override;
    void fillFromLayout() override;
    void writeToLayout() override;

private:
    std::vector<LayoutTextField> textFields();

    // Children of the content form while it is built.
    QLineEdit *mContactNameTxt = nullptr;
    QLineEdit *mAccountTxt = nullptr;
    QLineEdit *mOrderNumberTxt = nullptr;
    QLineEdit *mPhoneTxt = nullptr;
    QLineEdit *mEmailTxt = nullptr;
    QPlainTextEdit *mNotesTxa = nullptr;
};

} // namespace orvella
