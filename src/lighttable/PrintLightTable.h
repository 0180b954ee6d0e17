#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

class QDialog;

namespace orvella {

class ImageGroup;
class LightTablePanel;
class PrintThumbnails;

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
    // The buttons' commands: "printpreview", "print", "close".
    void actionPerformed(const QString &command);
    void buildDisplay();
    ImageGroup *viewedGroup() const;

    LightTablePanel *m_panel;
    QPointer<QWidget> m_owner; // the Tool Box, or none
    QDialog *m_dialog = nullptr; // the dialog of its own; owns this panel
    // The job the preview shows, made with the display.
    std::shared_ptr<PrintThumbnails> m_job;
};

} // namespace orvella
