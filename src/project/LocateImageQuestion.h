#pragma once

#include "project/LocateCancelDialogText.h"

#include <QImage>
#include <QString>

#include <memory>
#include <optional>

namespace orvella {

class ImageData;

// The "Locate Image" question asked from a worker, for callers that build no widget (the
// project): the installed import views run the dialog on the GUI thread while the worker waits.
class LocateImageQuestion
{
public:
    // What the dialog answered.
    struct Answer
    {
        QString located;       // the located file
        QString lookIn;        // the folder the photographer agreed to have searched
        int cancelChoice = -1; // the option chosen in the cancel question
    };

    // Over the main window, for the record, or for the thumbnail when there is no record. None
    // when no views are installed, there is no window to show it over, or the wait failed
    // (" COULD NOT WAIT " is printed). The text provider is not owned and must outlive the call.
    static std::optional<Answer> askAndWait(const QString &originalFile,
                                            std::shared_ptr<ImageData> image,
                                            const QImage &thumbnail,
                                            const LocateCancelDialogText *text);
};

} // namespace orvella
