#pragma once

#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QToolBar;
class QToolButton;
class QWidget;

namespace orvella {

class EditedImage;
class ImageEditor;
class ImageNavigation;

// The tool-bar controls the image editor shares with the views derived from it: each is made on a
// bar that the editor or the view lays out, and runs the editor's command it was made with, or
// its own for the external editor and the trash. The editor owns this and keeps the
// external-editor button through it; the controls belong to their bars. GUI thread.
class ImageEditorToolBar
{
public:
    // The main window (may be null) stands behind the messages and the external edit; edited
    // takes the image of an external edit.
    ImageEditorToolBar(ImageEditor &editor, QWidget *mainWindow, std::shared_ptr<EditedImage> edited);

    // The zoom chooser's steps: label and the display pane's zoom factor (-1 fits).
    struct ZoomStep
    {
        const char *label;
        float zoom;
    };
    static const std::vector<ZoomStep> &zoomSteps();

    // A tool bar that neither moves nor floats nor takes the focus.
    static QToolBar *makeToolBar(QWidget *parent);
    // The navigation bar's previous button, a separator, its next button, a separator.
    static void addNavigationSteps(QToolBar *bar, ImageNavigation &navigation);
    // The navigation bar's image selector, sized for a tool bar (55 x 20 to 450 x 25).
    static QComboBox *sizeImageSelector(ImageNavigation &navigation);
    // A fixed empty space on a tool bar.
    static QWidget *makeToolBarGap(QWidget *parent, int width, int height);

    // Starts at "Zoom To Fit"; a step chosen gives its zoom factor to zoomTo.
    static QComboBox *makeZoomChooser(QToolBar *bar, const std::function<void(float zoom)> &zoomTo);
    // Runs openInExternalEditor.
    QToolButton *makeExternalEditorButton(QToolBar *bar);
    static QToolButton *makeRotateButton(QToolBar *bar, bool clockwise, const std::function<void()> &rotate);
    // Runs trashPressed.
    QToolButton *makeTrashButton(QToolBar *bar);
    static QToolButton *makeCompareButton(QToolBar *bar, const std::function<void()> &compare);

    // Null until made; the editor switches it off for a composite image.
    QToolButton *externalEditorButton() const { return m_externalEditorButton; }

    // The external-editor button and F6: the round trip for the editor's current image, unless it
    // is a composite.
    void openInExternalEditor() const;
    // The trash button: the current image goes to the Trash, unless the trash group is shown.
    void trashPressed() const;

private:
    ImageEditor &m_editor;
    QWidget *m_mainWindow; // not owned; may be null
    std::shared_ptr<EditedImage> m_edited;
    QPointer<QToolButton> m_externalEditorButton;
};

} // namespace orvella
