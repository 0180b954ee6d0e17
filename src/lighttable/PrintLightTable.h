#pragma once

#include <QWidget>

namespace orvella {

class LightTablePanel;

// Starts contact sheets of the group chosen on the light table: "Print Preview", "Print",
// "Close". A dialog of its own ("Print Reference Images") from the panel's print command, or a
// panel embedded in the Tool Box's Print tab. GUI thread.
class PrintLightTable : public QWidget
{
    Q_OBJECT

public:
    // Owner none: a modal dialog of its own over the main window, shown at once; the Tool Box
    // passes itself and gets an embedded panel. A group without images is answered with "There
    // are no images to print!" and nothing else.
    PrintLightTable(LightTablePanel *panel, QWidget *owner);
    ~PrintLightTable() override;

private:
    LightTablePanel *m_panel;
};

} // namespace orvella
