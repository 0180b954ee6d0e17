#pragma once

#include "widgets/OvFileChooser.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QWidget>

class QCheckBox;

namespace orvella {

// The preview beside the toolkit chooser's file list: the thumbnail embedded in the selected JPEG or
// TIFF file (by name, any case), scaled to 100 pixels wide. It never decodes the picture itself, so
// any other file, or one without an embedded thumbnail, shows an empty preview. It follows the
// chooser's current file and folder and the "Show Preview" check box.
//
// GUI thread only.
class OvFileChooser::ImagePreview : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kPreviewWidth = 100;

    // The chooser and the check box are not owned and outlive the preview.
    ImagePreview(MyFileChooser *chooser, QCheckBox *showPreview, QWidget *parent = nullptr);

    // Null when no file is set.
    const QString &file() const { return m_file; }
    // Null when nothing is loaded.
    const QImage &thumbnail() const { return m_thumbnail; }
    // Loads the file's embedded thumbnail while the check box is ticked; otherwise drops it.
    void loadImage();

    QSize sizeHint() const override { return m_preferredSize; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showFile(const QString &file);

    MyFileChooser *m_chooser; // not owned
    QCheckBox *m_showPreview; // not owned
    QString m_file;
    QImage m_thumbnail;
    QSize m_preferredSize{kPreviewWidth, kPreviewWidth};
};

} // namespace orvella
