#pragma once

#include <QWidget>

#include <functional>

namespace orvella {

class ImageProject;

// The lab's digital-products designer container, the Digital Products tab. So far it holds no
// designer: closing it always succeeds unless a close guard says otherwise, which is what a
// designer with unsaved work will install. GUI thread.
class LabTemplateDesignerContainer : public QWidget
{
    Q_OBJECT

public:
    explicit LabTemplateDesignerContainer(QWidget *mainWindow);
    ~LabTemplateDesignerContainer() override;

    // Not owned; none closes it.
    void setProject(ImageProject *project) { m_project = project; }
    ImageProject *project() const { return m_project; }

    // Asks the designer to close; false when it refuses (the user kept unsaved work).
    bool closeDesigner();
    // Answers closeDesigner; none lets every close through.
    void setCloseGuard(std::function<bool()> guard);

private:
    ImageProject *m_project = nullptr;
    std::function<bool()> m_closeGuard;
};

} // namespace orvella
