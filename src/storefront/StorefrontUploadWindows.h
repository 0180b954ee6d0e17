#pragma once

#include "base/WorkProgress.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace orvella {

// The progress window of a storefront upload run; its window owns the stop question.
using StorefrontUploadProgress = WorkProgress;

// The windows of a storefront upload run besides its messages and questions: the progress window
// (an untitled bar for an event upload, a titled one with a message for a sample storefront) and
// the non-modal "Upload Complete!" dialog with the sample storefront's link. The windows level
// installs the real ones; the test kit a scripted stand-in. Without one installed, a run shows no
// progress window and no dialog.
//
// Threads: the calls are made on the GUI thread only (the run hands them there).
class StorefrontUploadWindows
{
public:
    virtual ~StorefrontUploadWindows() = default;

    // Made over the owner's top-level window at its top right and shown, not modal, a bar from 0
    // to 100; closeRequested runs on the GUI thread each time the person closes it.
    virtual std::unique_ptr<StorefrontUploadProgress>
    showProgress(QWidget *owner, bool withMessage, std::function<void()> closeRequested) = 0;
    // Shown without waiting. linkFollowed runs after the link has opened the address, closed runs
    // when the dialog is closed by its window control; the dialog is gone after either.
    virtual void showUploadComplete(const QString &address,
                                    std::function<void()> linkFollowed,
                                    std::function<void()> closed)
        = 0;

    // Any thread.
    static std::shared_ptr<StorefrontUploadWindows> installed();
    static void install(std::shared_ptr<StorefrontUploadWindows> windows);
};

} // namespace orvella
