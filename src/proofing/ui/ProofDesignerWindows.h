#pragma once

#include <QPointer>
#include <QString>

namespace orvella {

class CoverDesigner;
class ProofTabbedForm;
class StudioProject;

// The portfolio wizard's cover and sheet designer windows: opening one over the current design
// (raising it when it is open already), and closing it, the cover saved back into the design and
// the portfolio's canvases first when asked. While one is open the wizard is disabled; the cover
// designer also puts the wizard in its design-editing mode until it closes.
//
// Owned by its wizard form (ProofTabbedForm::designers). GUI thread only; each window deletes
// itself later once closed, so the pointers clear themselves.
class ProofDesignerWindows
{
public:
    ProofDesignerWindows(ProofTabbedForm &form, StudioProject &project); // neither owned
    ~ProofDesignerWindows();
    ProofDesignerWindows(const ProofDesignerWindows &) = delete;
    ProofDesignerWindows &operator=(const ProofDesignerWindows &) = delete;

    // Null while closed.
    CoverDesigner *cover() const;
    CoverDesigner *sheet() const;

    // Each answers whether the wizard's state changed.
    bool loadCover();
    bool closeCover(bool save);
    bool loadSheet();
    bool closeSheet();
    // Both windows are hidden and go once control returns to the event loop, unsaved.
    void dropAll();

private:
    CoverDesigner *makeWindow(const QString &saveTag, const QString &backTag);
    static void showWindow(CoverDesigner *designer);

    ProofTabbedForm &m_form;
    StudioProject &m_project;
    QPointer<CoverDesigner> m_cover;
    QPointer<CoverDesigner> m_sheet;
};

} // namespace orvella
