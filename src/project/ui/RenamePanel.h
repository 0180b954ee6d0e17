#pragma once

#include <QWidget>

#include <memory>
#include <vector>

class QDialog;

namespace orvella {

class ImageData;
class ImageProject;

// Renames project images: one image to a typed name (mode 0, "Rename Image"), or a list to names
// built from a base name, a running number and each image's own name (mode 1, "Rename Images";
// mode 2, embedded in the light table's Tool Box for the viewed group). Optionally the original
// files are renamed too, never onto an existing file. GUI thread; the renaming runs on a worker.
class RenamePanel : public QWidget
{
    Q_OBJECT

public:
    using ImagePtr = std::shared_ptr<ImageData>;
    using ImageList = std::vector<ImagePtr>;

    static constexpr int SINGLE = 0;
    static constexpr int MULTIPLE = 1;
    static constexpr int EMBEDDED = 2;

    // The dialog that holds the panel (modes 0 and 1), closed when the rename is done; none for
    // the embedded panel.
    RenamePanel(const ImageList &images, int mode, ImageProject *project, QDialog *dialog = nullptr,
                QWidget *parent = nullptr);
    ~RenamePanel() override;

    // The modal dialogs, owned by and placed over the owner (the main window), shown at once.
    static void spawnSingleRenameDialog(QWidget *owner, ImageProject *project, const ImagePtr &image);
    static void spawnMultipleRenameDialog(QWidget *owner, ImageProject *project, const ImageList &images);

    // The images to rename from now on; the end number and the example follow.
    void setImageList(const ImageList &images);
    // Base name "Image", start number 1 with its leading zeros.
    void resetDefaults();
    // Tells the photographer that a project made before file version 1.3 cannot rename images.
    void versionRenameConflict();

private:
    ImageList m_images;
    int m_mode;
    ImageProject *m_project;
    QDialog *m_dialog;
};

} // namespace orvella
