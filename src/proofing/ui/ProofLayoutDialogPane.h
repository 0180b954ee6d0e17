#pragma once

#include "framework/DialogPane.h"

#include <QString>

#include <vector>

class QLineEdit;

namespace orvella {

class ProofLayout;
class WindowForm;

// A fixed-size modal OK/Cancel dialog over fields of one portfolio: every show starts from the
// portfolio's values (the fields still hold what a cancelled show left in them), OK writes every
// field back and sets the pass code, Cancel and the close box leave the portfolio as it was.
//
// GUI thread only. The portfolio (not owned) outlives the dialog.
class ProofLayoutDialogPane : public DialogPane
{
    Q_OBJECT

public:
    void showDialogPane() override;
    void handleActionEvent(const WindowEvent &event) override;

protected:
    ProofLayoutDialogPane(WindowViewListener *parentListener, QWidget *owner, const QString &title,
                          ProofLayout &layout);

    ProofLayout &layout() const { return mLayout; }
    // The fields from the portfolio and back into it; called only while the forms are built.
    virtual void fillFromLayout() = 0;
    virtual void writeToLayout() = 0;

    // A line edit over one text of the portfolio, its caption above it.
    struct LayoutTextField
    {
        QLineEdit **field; // the subclass's member that holds the built line edit
        const char *caption;
        const char *name; // the object name
        QString cell;
        QString captionCell;
        const QString &(ProofLayout::*get)() const;
        void (ProofLayout::*set)(const QString &);
    };
    static void loadTextField(WindowForm *form, const LayoutTextField &text);
    void fillTextFields(const std::vector<LayoutTextField> &texts) const;
    // With nullAsEmpty an empty field is written as "", not as a null text.
    void writeTextFields(const std::vector<LayoutTextField> &texts, bool nullAsEmpty) const;

private:
    ProofLayout &mLayout;
};

} // namespace orvella
