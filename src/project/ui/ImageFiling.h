#pragma once

#include <QWidget>

namespace orvella {

class ImageProject;

// The Filing / Grouping column of the main window. So far it offers what the main window asks
// of it: the open project. GUI thread.
class ImageFiling : public QWidget
{
    Q_OBJECT

public:
    explicit ImageFiling(QWidget *mainWindow);
    ~ImageFiling() override;

    // Not owned; none closes it.
    void setProject(ImageProject *project) { m_project = project; }
    ImageProject *project() const { return m_project; }

private:
    ImageProject *m_project = nullptr;
};

} // namespace orvella
