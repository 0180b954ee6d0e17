#pragma once

#include "framework/DialogPane.h"

class QLineEdit;
class QPlainTextEdit;

namespace orvella {

class ProofLayout;

// The portfolio wizard's "Contact Information & Notes": the studio's contact name, lab account and
// order numbers, phone, e-mail and the notes to the lab that the portfolio carries into its order.
// Every show starts from the portfolio's values; OK writes every field back (an empty field as an
// empty text) and sets the pass code, Cancel and the close box leave the portfolio as it was.
//
// GUI thread only. The portfolio (not owned) outlives the dialog.
class ProofStudioDialogPane : public DialogPane
{
    Q_OBJECT

public:
    ProofStudioDialogPane(WindowViewListener *parentListener, QWidget *owner, ProofLayout &layout);

    void showDialogPane() override;
    void handleActionEvent(const WindowEvent &event) override;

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

private:
    void fillFromLayout();

    ProofLayout &mLayout;
    // Children of the content form while it is built.
    QLineEdit *mContactNameTxt = nullptr;
    QLineEdit *mAccountTxt = nullptr;
    QLineEdit *mOrderNumberTxt = nullptr;
    QLineEdit *mPhoneTxt = nullptr;
    QLineEdit *mEmailTxt = nullptr;
    QPlainTextEdit *mNotesTxa = nullptr;
};

} // namespace orvella
