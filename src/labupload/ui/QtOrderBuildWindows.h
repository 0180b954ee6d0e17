#pragma once

#include "labupload/OrderBuildWindows.h"

namespace orvella {

// The order build's real windows: the untitled progress bar dialog (ThreadDialog), the "Lab login"
// prompt (PromptUserAccountInfo) and the program's folder chooser. The program's start-up installs
// them. GUI thread, as OrderBuildWindows says.
class QtOrderBuildWindows : public OrderBuildWindows
{
public:
    static void install();

    std::unique_ptr<OrderBuildProgress>
    showProgress(QWidget *owner, int maximum, std::function<void()> closeRequested) override;
    std::optional<Login> askLogin(QWidget *owner,
                                  const std::shared_ptr<OrvelLab> &lab,
                                  const QString &accountNumber,
                                  const QString &message,
                                  bool remember,
                                  bool showContactButton,
                                  bool accountVariant) override;
    QString chooseFolder(QWidget *owner, const QString &startFolder) override;
};

} // namespace orvella
