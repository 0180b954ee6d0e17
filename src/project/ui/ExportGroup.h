#pragma once

#include <QObject>

#include <memory>

class QCheckBox;
class QDialog;
class QWidget;

namespace orvella {

class ImageGroup;
class ImageProject;
class OvComboBox;
class ProgressBarDialog;
struct ExportGroupOptions;

// "Export Image Group": copies the images of a chosen group into a folder the photographer picks,
// as low-resolution proxies or originals, optionally cropped by each image's first crop mask and
// renamed in sequence. The copying runs on a worker with a progress dialog; it never writes onto a
// project image's original. Opened from the Project menu (the light table's group) and from the
// filing column (the clicked group). GUI thread; the controller deletes itself when its dialog
// closes and no export runs.
class ExportGroup : public QObject
{
    Q_OBJECT

public:
    // Builds the dialog over the main window and shows it, the group preselected.
    ExportGroup(QWidget *mainWindow, ImageGroup *group, ImageProject *project);
    ~ExportGroup() override;

private:
    void buildDisplay(ImageGroup *group);
    // The buttons' commands: "exportto", "close".
    void actionPerformed(const QString &command);
    void exportTo();
    // The dialog's window was closed: a running export stops before its next image.
    void windowClosed();
    void exportEnded();
    void deleteWhenIdle();

    QWidget *m_mainWindow; // not owned
    ImageProject *m_project; // not owned
    QDialog *m_dialog = nullptr; // owned
    OvComboBox *m_groupCombo = nullptr; // owned by the dialog
    QCheckBox *m_renameBox = nullptr; // owned by the dialog
    QCheckBox *m_cropBox = nullptr; // owned by the dialog
    QCheckBox *m_highResBox = nullptr; // owned by the dialog
    // Shared with the running export, which reads it before each image.
    std::shared_ptr<ExportGroupOptions> m_options;
    std::unique_ptr<ProgressBarDialog> m_progress;
    bool m_running = false;
};

} // namespace orvella
