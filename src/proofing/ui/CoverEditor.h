#pragma once

#include "designer/StandaloneTemplateDesigner.h"

namespace orvella {

// The designer panel of the cover designer: a standalone designer whose window is always titled
// "Edit Cover Page", whatever canvas it shows, drawn on the portfolio designer's light grey.
//
// GUI thread.
class CoverEditor : public StandaloneTemplateDesigner
{
    Q_OBJECT

public:
    CoverEditor(FullScreenDesigner &container, QWidget *mainWindow, QWidget *parent);

    // The current lab's own template groups, as the lab products designer opens them.
    void openTemplateGroups() override;
    QString windowTitle(const QString &name) const override;
};

} // namespace orvella
