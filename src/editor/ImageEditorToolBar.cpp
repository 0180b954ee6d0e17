/*
 * Builds the image editor's tool-bar controls and carries out two commands of its own, the
 * external edit and the move to the trash. The make functions create a control on the bar they are
 * given and wire it to a callback or to a method here; the caller still has to place it, since
 * apart from the navigation steps nothing is added to a bar. A control made here ends with its
 * bar, while the two buttons that call back into this object need it to live as long as they do.
 */
#include "editor/ImageEditorToolBar.h"

#include "base/SystemResources.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/settings/SystemPlatform.h"
#include "editor/ImageDisplayPane.h"
#include "editor/ImageEditor.h"
#include "editor/ImageNavigation.h"
#include "editor/OpenImageInEditor.h"
#include "image/ImageData.h"
#include "project/ImageProject.h"
#include "project/group/TrashGroup.h"

#include <QComboBox>
#include <QIcon>
#include <QPixmap>
#include <QToolBar>
#include <QToolButton>

namespace orvella {

namespace {

QToolButton *
imageEditorToolButton(QWidget *parent, const QString &icon, const QString &toolTip, bool focusable)
{
    auto *button = new QToolButton(parent);
    button->setIcon(QIcon(QPixmap::fromImage(SystemResources::getImageIcon(icon))));
    button->setToolTip(toolTip);
    // NoFocus keeps a click on the button from taking the keyboard focus; a focusable button keeps
    // Qt's own default policy.
    if (!focusable)
        button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

ImageEditorToolBar::ImageEditorToolBar(ImageEditor &editor,
                                       QWidget *mainWindow,
                                       std::shared_ptr<EditedImage> edited)
    : m_editor(editor)
    , m_mainWindow(mainWindow)
    , m_edited(std::move(edited))
{}

const std::vector<ImageEditorToolBar::ZoomStep> &ImageEditorToolBar::zoomSteps()
{
    // The position in this list is the chooser's index: makeZoomChooser fills its rows from it and
    // looks the factor up in it again, so a new or moved step needs a change only here.
    static const std::vector<ZoomStep> steps
        = {{"Zoom To Fit", -1.0f}, {"50%", 0.5f}, {"100%", 1.0f}, {"200%", 2.0f}, {"400%", 4.0f}};
    return steps;
}

QToolBar *ImageEditorToolBar::makeToolBar(QWidget *parent)
{
    auto *bar = new QToolBar(parent);
    bar->setObjectName(QStringLiteral("editorToolBar"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setFocusPolicy(Qt::NoFocus);
    return bar;
}

void ImageEditorToolBar::addNavigationSteps(QToolBar *bar, ImageNavigation &navigation)
{
    navigation.getPreviousButton()->setFocusPolicy(Qt::NoFocus);
    navigation.getNextButton()->setFocusPolicy(Qt::NoFocus);
    // addWidget hands each button over to the bar, so from here on the bar's life bounds theirs.
    bar->addWidget(navigation.getPreviousButton());
    bar->addSeparator();
    bar->addWidget(navigation.getNextButton());
    bar->addSeparator();
}

QComboBox *ImageEditorToolBar::sizeImageSelector(ImageNavigation &navigation)
{
    QComboBox *selector = navigation.getImageSelector();
    selector->setMinimumSize(55, 20);
    selector->setMaximumSize(450, 25);
    selector->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return selector;
}

QWidget *ImageEditorToolBar::makeToolBarGap(QWidget *parent, int width, int height)
{
    auto *gap = new QWidget(parent);
    gap->setFixedSize(width, height);
    return gap;
}

QComboBox *ImageEditorToolBar::makeZoomChooser(QToolBar *bar, const std::function<void(float zoom)> &zoomTo)
{
    auto *chooser = new QComboBox(bar);
    chooser->setObjectName(QStringLiteral("zoomChooser"));
    for (const ZoomStep &step : zoomSteps())
        chooser->addItem(QString::fromLatin1(step.label));
    chooser->setToolTip(QStringLiteral("Image display size"));
    chooser->setFocusPolicy(Qt::NoFocus);
    // activated reports a choice made by the user and not setCurrentIndex, so code can move the
    // chooser without zooming. Index 3, for example, hands 2.0 to zoomTo, which is held as a copy
    // because the caller's function may be gone by then.
    QObject::connect(chooser, &QComboBox::activated, bar, [zoomTo](int index) {
        const std::vector<ZoomStep> &steps = zoomSteps();
        // The index is checked before the cast, as a negative one would turn into a huge unsigned
        // position.
        if (index >= 0 && std::size_t(index) < steps.size())
            zoomTo(steps[std::size_t(index)].zoom);
    });
    return chooser;
}

QToolButton *ImageEditorToolBar::makeExternalEditorButton(QToolBar *bar)
{
    // Held in a QPointer, so externalEditorButton gives null again once the bar has deleted the
    // button.
    m_externalEditorButton = imageEditorToolButton(bar,
                                                   SystemPlatform::isMac() ? QStringLiteral("Editor_mac.gif")
                                                                           : QStringLiteral("Editor.gif"),
                                                   QStringLiteral("Open Image In External Editor"),
                                                   true);
    m_externalEditorButton->setObjectName(QStringLiteral("externalEditorButton"));
    QObject::connect(m_externalEditorButton, &QToolButton::clicked, bar, [this] { openInExternalEditor(); });
    return m_externalEditorButton;
}

QToolButton *
ImageEditorToolBar::makeRotateButton(QToolBar *bar, bool clockwise, const std::function<void()> &rotate)
{
    QToolButton *button = imageEditorToolButton(
        bar,
        clockwise ? QStringLiteral("Redo16.gif") : QStringLiteral("Undo16.gif"),
        clockwise ? QStringLiteral("Rotate image right") : QStringLiteral("Rotate image left"),
        false);
    QObject::connect(button, &QToolButton::clicked, bar, rotate);
    return button;
}

QToolButton *ImageEditorToolBar::makeTrashButton(QToolBar *bar)
{
    QToolButton *button = imageEditorToolButton(
        bar, QStringLiteral("Remove16.gif"), QStringLiteral("Move image to trash group"), false);
    QObject::connect(button, &QToolButton::clicked, bar, [this] { trashPressed(); });
    button->setObjectName(QStringLiteral("trashButton"));
    return button;
}

QToolButton *ImageEditorToolBar::makeCompareButton(QToolBar *bar, const std::function<void()> &compare)
{
    auto *button = new QToolButton(bar);
    button->setObjectName(QStringLiteral("compareButton"));
    button->setText(QStringLiteral("Compare"));
    button->setToolTip(QStringLiteral("Compare images full screen"));
    QObject::connect(button, &QToolButton::clicked, bar, compare);
    return button;
}

void ImageEditorToolBar::openInExternalEditor() const
{
    const std::shared_ptr<ImageData> &image = m_editor.getImageData();
    if (!image || image->isCompositeImage())
        return;
    // The editor's own window stands in as the parent when no main window was given.
    OpenImageInEditor(m_mainWindow ? m_mainWindow : m_editor.window(), m_edited, image);
}

void ImageEditorToolBar::trashPressed() const
{
    ImageProject *project = m_editor.getProject();
    // The trash group is recognised by its address, not its name; without a project the check is
    // passed over and the editor is asked directly.
    if (project && project->getCurrentGroup() == &project->getTrash()) {
        UiUtils::showMessageLater(
            m_mainWindow,
            QStringLiteral("<html>This image has already been deleted.<p>You are currently "
                           "in the trash group.<p>Pressing the trash button while in<p>the "
                           "trash group will produce no<p>change.</html>"),
            QStringLiteral("Image already deleted"),
            UserDialogs::INFORMATION_MESSAGE);
        return;
    }
    m_editor.putImageInTrash();
    m_editor.getImagePane()->repaint();
}

} // namespace orvella
