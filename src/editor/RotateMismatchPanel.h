#pragma once

#include <QString>
#include <QWidget>

#include <memory>

namespace orvella {

class ImageData;

// "Image Sizes Do Not Match": the photographer turns the picture of the image as it was recorded
// until it looks like its original file, turned outside the program, and the record (editor mode)
// or a turned-back copy of the file (order mode) is repaired to match.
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
};

} // namespace orvella
