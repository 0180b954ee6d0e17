#pragma once

#include "templates/ui/DigitalTemplateThumbs.h"

#include <memory>
#include <vector>

namespace orvella {

class FullScreenProjection;
class ProjectionControlRow;
class ProjectionTemplateGroup;

// The frames browser of the projection's template panel: the frames of one group of the
// "Projection Templates" folder, loaded around the projected photo by a double click or the
// pop-up's "Load Frame", renamed, and taken off again with "Remove Frame from Picture" on the
// loaded frame. Above them the projection's control row.
//
// GUI thread.
class ProjectionTemplateThumbs : public DigitalTemplateThumbs
{
    Q_OBJECT

public:
    ProjectionTemplateThumbs(FullScreenProjection &window, QWidget *parent);
    ~ProjectionTemplateThumbs() override;

    // Reads the frame groups again and shows the group chosen before.
    void updateFrameGroups();
    void loadTemplate() override;
    void actionPerformed(const QString &command);
    // The frame shown around the photo, or null.
    const DigitalTemplateThumb *getLoadedTemplate() const { return m_loaded.get(); }
    // The window took its frame off.
    void clearLoadedTemplate() { m_loaded.reset(); }
    ProjectionControlRow &controls() const { return *m_controls; }

protected:
    std::vector<TemplateGroup *> templateGroups() const override;
    void showPopupMenu(const QPoint &at) override;
    void paintEvent(QPaintEvent *event) override;

private:
    FullScreenProjection &m_window;
    ProjectionControlRow *m_controls = nullptr; // child
    std::vector<std::shared_ptr<ProjectionTemplateGroup>> m_frameGroups;
    std::shared_ptr<DigitalTemplateThumb> m_loaded;
};

} // namespace orvella
