#include "project/LocateImageQuestion.h"

#include "base/AppState.h"
#include "project/ui/LocateImage.h"
#include "base/UiUtils.h"

#include <QPointer>

#include <iostream>

namespace orvella {

std::optional<LocateImageQuestion::Answer> LocateImageQuestion::askAndWait(QWidget *parent,
                                                                          const QString &originalFile,
                                                                          std::shared_ptr<ImageData> image,
                                                                          const QImage &thumbnail,
                                                                          const LocateCancelDialogText *text)
{
    auto answer = std::make_shared<std::optional<Answer>>();
    const QPointer<QWidget> owner = parent;
    const bool hadParent = parent != nullptr;
    const IoStatus waited = UiUtils::invokeAndWait([=] {
        QWidget *window = hadParent && owner ? owner.data() : AppState::getDialogParent();
        std::unique_ptr<LocateImage> dialog = image
                                                  ? LocateImage::create(window, originalFile, image, text, false)
                                                  : LocateImage::create(window, originalFile, thumbnail, text);
        if (!dialog)
            return;
        dialog->runNow(nullptr);
        *answer = Answer{dialog->getLocatedFile(), dialog->getLookInFolder(), dialog->getCancelChoice()};
    });
    if (!waited) {
        std::cout << " COULD NOT WAIT " << waited.errorMessage().toStdString() << std::endl;
        return std::nullopt;
    }
    return *answer;
}

} // namespace orvella
