/*
 * Hands the question to the GUI thread and blocks the calling worker until the dialog has answered
 * or the wait has failed.
 */
#include "project/LocateImageQuestion.h"

#include "base/Console.h"
#include "project/ImportViews.h"
#include "base/UiUtils.h"


namespace orvella {

std::optional<LocateImageQuestion::Answer> LocateImageQuestion::askAndWait(const QString &originalFile,
                                                                          std::shared_ptr<ImageData> image,
                                                                          const QImage &thumbnail,
                                                                          const LocateCancelDialogText *text)
{
    // Held by the closure as well, so the slot lives as long as either side needs it. It starts
    // empty and stays so when no views are installed.
    auto answer = std::make_shared<std::optional<Answer>>();
    const IoStatus waited = UiUtils::invokeAndWait([=] {
        if (ImportViews *views = ImportViews::get())
            *answer = views->locateImage(originalFile, image, thumbnail, text);
    });
    if (!waited) {
        Console::log(QStringLiteral(" COULD NOT WAIT ") + waited.errorMessage());
        return std::nullopt;
    }
    return *answer;
}

} // namespace orvella
