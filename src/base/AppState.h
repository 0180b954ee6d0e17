#pragma once

#include <QString>

#include <memory>

class QWidget;

namespace orvella {

class ImageData;
class ImageProject;
class OrvelLab;

// What model code reads program-wide: the current project and lab, the image open in the image
// editor, the projection and production-edition flags, the program's name and version, and the
// window that dialogs take as their parent when a caller names none. The main window forwards its static calls here, so
// nothing below the windows needs it.
//
// Every call is thread-safe. The dialog parent is only stored and handed on here; it is touched
// on the GUI thread by the framework.
class AppState
{
public:
    static constexpr char PROGRAM_NAME[] = "Ov Photaria";
    static constexpr char VERSION[] = "5.7";

    AppState() = delete;

    // The current lab catalogue; none until a lab is loaded.
    static std::shared_ptr<OrvelLab> getLab();
    // The lab's id and name come with it as text, so the settings store can name the lab's folders
    // without reading the catalogue. A lab's id and name never change once it is loaded.
    static void setLab(std::shared_ptr<OrvelLab> lab, const QString &labID, const QString &labName);
    // Null without a lab.
    static QString getLabID();
    static QString getLabName();

    // The project open in the main window, or none; not owned.
    static ImageProject *getProject();
    static void setProject(ImageProject *project);

    // The image open in the image editor, or none. The editor sets it; held weakly, so a record
    // gone meanwhile reads as none.
    static std::shared_ptr<ImageData> getEditorImage();
    static void setEditorImage(const std::shared_ptr<ImageData> &image);

    // Whether projection sales are integrated: fixed at the first call from the projection
    // settings, and unchanged by later changes of those settings.
    static bool isProjectionIntegrated();

    // Whether the program runs as the production edition: false in this program; only the test
    // kit and the screenshot driver set it, before the main window is made.
    static bool isProductionEdition();
    static void setProductionEditionForTests(bool production);

    // The main window while it lives, else null; not owned.
    static QWidget *getDialogParent();
    static void setDialogParent(QWidget *window);

    // For the test kit: drops the current lab, the project, the editor's image and the projection
    // flag, and leaves the production edition.
    static void resetForTests();
};

} // namespace orvella
