#pragma once

#include "image/ImageResult.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QAbstractButton;
class QLabel;

namespace orvella {

class ImageData;

// "Image Sizes Do Not Match": the photographer turns the picture of the image as it was recorded
// until it looks like its original file, turned outside the program, and the record (editor mode)
// or a turned-back copy of the file (order mode) is repaired to match.
//
// Threads: repair may be called from any thread; the dialog and its panel live on the GUI thread
// only. The full decode of the original and, in order mode, the turning and writing of the copy
// run on workers that get the file's path and the pixels, never a widget; their results come back
// to the GUI thread, and OK and the turn buttons wait for the decode. The record's event and size
// change under its lock.
class RotateMismatchPanel : public QWidget
{
    Q_OBJECT

public:
    enum Mode { EDITOR_MODE = 0, ORDER_MODE = 1 };

    // What the photographer's answer came to.
    struct Outcome
    {
        bool result = false; // OK pressed
        QString rotatedCopy; // order mode: the written copy; empty when there is none
    };

    // Any thread: the dialog is built, shown modal over the owner (the main window when null) and
    // answered on the GUI thread while the caller waits; returns when it has closed.
    static Outcome repair(QWidget *owner, const std::shared_ptr<ImageData> &image, Mode mode);
    // Makes this dialog, in order mode, the re-orientation the order-file builder asks for
    // (OriginalReorientation).
    static void installForOrders();

    // For tests: the full decode of the original, which runs on a worker; empty restores
    // ImageUtils::getImage.
    using Decoder = std::function<ImageResult<QImage>(const QString &file)>;
    static void setDecoderForTests(Decoder decoder);

    // Draws one picture fitted into 110 x 110 pixels, centred, or "Preview" without one.
    class ImagePanel : public QWidget
    {
    public:
        ImagePanel(const QImage &image, RotateMismatchPanel *panel);

        const QImage &getImage() const { return m_image; }
        void setImage(const QImage &image);
        // A quarter turn of the picture.
        void rotate90(bool clockwise);

    protected:
        void paintEvent(QPaintEvent *event) override;

    private:
        QImage m_image;
    };

    ~RotateMismatchPanel() override;

private:
    class Dialog;
    class CopyWriter;
    class CurrentImageReader;
    struct CurrentImage;

    RotateMismatchPanel(const std::shared_ptr<ImageData> &image, Mode mode);

    static Outcome repairOnGuiThread(QWidget *owner, const std::shared_ptr<ImageData> &image, Mode mode);
    void buildDisplay(QWidget *owner);
    QImage recordedPicture();
    void startReadingCurrentImage();
    void currentImageRead(const CurrentImage &read);
    void enableChoice(bool enabled);

    void turn(bool clockwise);
    void cancel();
    void ok();
    void writeRotatedCopy();
    void copyWritten(const QString &copy, const QString &failure);
    void finish(bool result);

    // Adjusts the record by one quarter turn of its original.
    void rotate90(bool clockwise);
    void showOutOfMemoryError();
    void showLoadError();

    std::shared_ptr<ImageData> m_image;
    Mode m_mode;
    QString m_originalFile;     // read when the dialog opens, for the workers
    Dialog *m_dialog = nullptr; // owns the panel
    ImagePanel *m_recordedPicture = nullptr;
    ImagePanel *m_currentPicture = nullptr;
    QLabel *m_recordedSizeLabel = nullptr;
    QLabel *m_currentSizeLabel = nullptr;
    QAbstractButton *m_turnLeft = nullptr;
    QAbstractButton *m_turnRight = nullptr;
    QAbstractButton *m_cancel = nullptr;
    QAbstractButton *m_ok = nullptr;
    QSize m_recordedSize;
    QImage m_currentImage; // the original in full while the dialog holds it
    int m_rotation = 0;    // degrees, clockwise positive, in -90..180
    bool m_writing = false;
    Outcome m_outcome;
};

} // namespace orvella
