/*
 * Builds a row of two buttons around a read-only text field and keeps it in step with the editor's
 * current mask. A button press hands a signed step to the editor's rotateCropMask and does not
 * update the row itself; the text and the buttons' state change in refresh, which enable also runs
 * when switching on. Until makeRow has run the control pointers are null, so refresh and enable
 * test each one first.
 */
#include "editor/ImageEditorCropTilt.h"

#include "editor/ImageEditor.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "widgets/ResourcePack.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace orvella {

namespace {

QToolButton *cropTiltButton(QWidget *panel, const QString &name, const char *icon, const QString &toolTip)
{
    auto *button = new QToolButton(panel);
    button->setObjectName(name);
    button->setIcon(ResourcePack::getImageIcon(QString::fromLatin1(icon)));
    button->setToolTip(toolTip);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

ImageEditorCropTilt::ImageEditorCropTilt(ImageEditor &editor)
    : m_editor(editor)
{}

QHBoxLayout *ImageEditorCropTilt::makeRow(QWidget *panel)
{
    // Tilts the current mask of an image that is not a composite.
    const auto tilt = [this](double step) {
        const std::shared_ptr<ImageData> &image = m_editor.getImageData();
        if (image && !image->isCompositeImage() && m_editor.getCurrentCropSet())
            m_editor.rotateCropMask(step);
    };
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Crop Tilt"), panel));
    m_left = cropTiltButton(
        panel, QStringLiteral("rotateMaskLeft"), "RotateCropSetLeft.gif", QStringLiteral("Rotate mask left"));
    // Acts when the button goes down, not on release. The lambda holds its own copy of tilt,
    // because the local one is gone once makeRow returns.
    QObject::connect(m_left, &QAbstractButton::pressed, &m_editor, [tilt] { tilt(-0.01); });
    row->addWidget(m_left);
    m_field = new QLineEdit(panel);
    m_field->setObjectName(QStringLiteral("cropTilt"));
    m_field->setReadOnly(true);
    m_field->setAlignment(Qt::AlignCenter);
    m_field->setMaximumWidth(50);
    row->addWidget(m_field);
    m_right = cropTiltButton(panel,
                             QStringLiteral("rotateMaskRight"),
                             "RotateCropSetRight.gif",
                             QStringLiteral("Rotate mask right"));
    QObject::connect(m_right, &QAbstractButton::pressed, &m_editor, [tilt] { tilt(0.01); });
    row->addWidget(m_right);
    row->addStretch(1);
    return row;
}

void ImageEditorCropTilt::refresh()
{
    const std::shared_ptr<CropSet> crop = m_editor.getCurrentCropSet();
    const std::shared_ptr<ImageData> &image = m_editor.getImageData();
    // A false value also stops the crop dereferences below. The text depends on the mask alone, so
    // a composite image still shows its mask's rotation.
    const bool tiltable = crop && image && !image->isCompositeImage();
    if (m_left)
        m_left->setEnabled(tiltable && crop->canRotateLeft());
    if (m_right)
        m_right->setEnabled(tiltable && crop->canRotateRight());
    if (m_field)
        m_field->setText(crop ? crop->getCropSetRotationText() : QString());
}

void ImageEditorCropTilt::enable(bool enabled)
{
    if (!enabled) {
        if (m_left)
            m_left->setEnabled(false);
        if (m_right)
            m_right->setEnabled(false);
        return;
    }
    // Going through refresh keeps a button off when the mask cannot turn further that way.
    refresh();
}

} // namespace orvella
