#pragma once

#include "storefront/StorefrontUploadWindows.h"

namespace orvella {

// The storefront upload run's real windows: the untitled progress bar (ThreadDialog) of an event
// upload, the titled one with its message (ThreadDialogWithMessage) of a sample storefront, both
// at the top right of the owner's window, and the "Upload Complete!" dialog over the main window.
// The program's start-up installs them. GUI thread, as StorefrontUploadWindows says.
class QtStorefrontUploadWindows : public StorefrontUploadWindows
{
public:
    static constexpr int RIGHT_INSET = 30;
    static constexpr int TOP_INSET = 90;
    static constexpr int MESSAGE_WIDTH = 310;
    static constexpr int MESSAGE_HEIGHT = 135;
    static constexpr int MAC_MESSAGE_WIDTH = 375;
    static constexpr int MAC_MESSAGE_HEIGHT = 115;
    static constexpr char UPLOAD_COMPLETE_TITLE[] = "Upload Complete!";

    static void install();

    std::unique_ptr<StorefrontUploadProgress>
    showProgress(QWidget *owner, bool withMessage, std::function<void()> closeRequested) override;
    void showUploadComplete(const QString &address,
                            std::function<void()> linkFollowed,
                            std::function<void()> closed) override;
};

} // namespace orvella
