/*
 * Shows a small picture for the file currently selected in the file dialog. The dialog's signals
 * lead to showFile, which stores the path and drops the old thumbnail; loadImage then fills
 * m_thumbnail, and paintEvent draws it. Loading is put off while the widget is hidden, and
 * paintEvent makes up for it.
 */
#include "widgets/OvImagePreview.h"

#include "base/Console.h"
#include "framework/GuiThreadCheck.h"
#include "widgets/OvMyFileChooser.h"
#include "image/ImageUtils.h"

#include <QCheckBox>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace orvella {

// Leaving for another folder clears the file, since the old selection no longer applies. One slot
// serves both states of the check box, because loadImage drops the thumbnail before it looks at
// the tick.
OvFileChooser::ImagePreview::ImagePreview(MyFileChooser *chooser, QCheckBox *showPreview, QWidget *parent)
    : QWidget(parent)
    , m_chooser(chooser)
    , m_showPreview(showPreview)
{
    GuiThreadCheck::assertGuiThread("OvFileChooser::ImagePreview");
    connect(m_chooser, &QFileDialog::directoryEntered, this, [this] { showFile(QString()); });
    connect(m_chooser, &QFileDialog::currentChanged, this, [this](const QString &path) { showFile(path); });
    connect(m_showPreview, &QCheckBox::toggled, this, [this] {
        loadImage();
        update();
    });
}

void OvFileChooser::ImagePreview::showFile(const QString &file)
{
    m_file = file;
    m_thumbnail = QImage();
    if (isVisible())
        loadImage();
    updateGeometry();
    update();
}

void OvFileChooser::ImagePreview::loadImage()
{
    GuiThreadCheck::assertGuiThread("OvFileChooser::ImagePreview::loadImage");
    m_thumbnail = QImage();
    if (!m_showPreview->isChecked() || m_file.isEmpty() || !ImageUtils::isValidImageFormat(m_file))
        return;
    const ImageResult<QImage> embedded = ImageUtils::getEmbeddedThumb(m_file);
    if (!embedded.ok()) {
        Console::log(QStringLiteral("Preview of ") + m_file + QStringLiteral(": ") + embedded.errorMessage());
        return;
    }
    const QImage &thumb = embedded.value();
    if (thumb.isNull() || thumb.width() <= 0)
        return;
    const double scale = double(kPreviewWidth) / thumb.width();
    // A 160 x 120 thumbnail has scale 0.625 and becomes 100 x 75. The lower limit matters for very
    // flat ones: 400 x 1 would round to height 0 and give a null image.
    const int width = int(std::lround(thumb.width() * scale));
    const int height = std::max(1, int(std::lround(thumb.height() * scale)));
    // Smooth scaling may change the pixel format, so the thumbnail's own format is restored.
    m_thumbnail = thumb.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                      .convertToFormat(thumb.format());
    m_preferredSize = m_thumbnail.size();
    updateGeometry();
}

void OvFileChooser::ImagePreview::paintEvent(QPaintEvent *)
{
    // Catches a file chosen while the preview was hidden, for which showFile loaded nothing.
    if (m_thumbnail.isNull())
        loadImage();
    if (m_thumbnail.isNull())
        return;
    // Centred, but at least 5 pixels from the left: a 100-pixel thumbnail starts at 50 in a widget
    // 200 wide, and at 5 in one 100 wide.
    const int x = std::max(5, width() / 2 - m_thumbnail.width() / 2);
    const int y = std::max(0, height() / 2 - m_thumbnail.height() / 2);
    QPainter painter(this);
    painter.drawImage(x, y, m_thumbnail);
}

} // namespace orvella
